# test_programs: the three programs run as a user runs them, with pipes and on
# a pseudo-terminal; they, and the record files, must be built first.
add_dependencies(test_programs terrix terrix-data)
if(TARGET terrix-window)
  add_dependencies(test_programs terrix-window)
endif()
if(TARGET terrix_data_files)
  add_dependencies(test_programs terrix_data_files)
endif()
target_link_libraries(test_programs PRIVATE terrix_terminal)
# The command table of terrix-data, which the command-line test reads.
target_link_libraries(test_programs PRIVATE terrix_data_commands)
