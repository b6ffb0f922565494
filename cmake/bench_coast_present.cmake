# bench_coast_present: terminal frames of real maps with and without the
# coast layer, from the build tree's data files.
target_link_libraries(bench_coast_present PRIVATE terrix_terminal)
if(TARGET terrix_data_files)
  add_dependencies(bench_coast_present terrix_data_files)
endif()
