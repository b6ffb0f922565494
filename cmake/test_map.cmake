# test_map: the map's pixel tests use the real data files for the golden
# images, and run terrix-data map end to end.
if(TARGET terrix_data_files)
  add_dependencies(test_map terrix_data_files)
endif()
if(TARGET terrix-data)
  add_dependencies(test_map terrix-data)
endif()
