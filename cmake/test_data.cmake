# test_data reads the record files built from the real table.
add_dependencies(test_data terrix_data_files)
