# bench_lookup runs on the real record files of the build tree.
if(TARGET terrix_data_files)
  add_dependencies(bench_lookup terrix_data_files)
endif()
