# bench_terminal_present: encoding one map frame for the terminal, on the
# real map of the build tree's record files when they are built.
target_link_libraries(bench_terminal_present PRIVATE terrix_terminal)
if(TARGET terrix_data_files)
  add_dependencies(bench_terminal_present terrix_data_files)
endif()
