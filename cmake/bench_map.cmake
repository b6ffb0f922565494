# bench_map redraws the map on the real record files of the build tree.
if(TARGET terrix_data_files)
  add_dependencies(bench_map terrix_data_files)
endif()
