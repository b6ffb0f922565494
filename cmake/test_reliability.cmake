# test_reliability: damaged and synthetic record files run through the real
# binary and the real data files, so both must be built first.
add_dependencies(test_reliability terrix-data terrix_data_files)
# The UTF-8 regression tests read terminal keys through the key decoder.
if(TARGET terrix_terminal)
  target_link_libraries(test_reliability PRIVATE terrix_terminal)
endif()
