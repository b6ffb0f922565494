# test_lookup: the lookup, search and language tests; the command-line runs
# of terrix-data find and search need the program built.
if(TARGET terrix-data)
  add_dependencies(test_lookup terrix-data)
  target_compile_definitions(test_lookup PRIVATE TERRIX_DATA_TOOL="$<TARGET_FILE:terrix-data>")
endif()
# The nearest-comune tests compare with a brute force over the real files.
if(TARGET terrix_data_files)
  add_dependencies(test_lookup terrix_data_files)
endif()
