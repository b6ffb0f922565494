# test_window: key table, rendering and scaling, and the platform on SDL's
# offscreen video driver, up to whole runs of the program on the built data.
target_link_libraries(test_window PRIVATE terrix_window)
if(TARGET terrix_data_files)
  add_dependencies(test_window terrix_data_files)
endif()
