# bench_nearest searches the real record files of the build tree.
if(TARGET terrix_data_files)
  add_dependencies(bench_nearest terrix_data_files)
endif()
