# bench_data_files opens the real record files of the build tree.
if(TARGET terrix_data_files)
  add_dependencies(bench_data_files terrix_data_files)
endif()
