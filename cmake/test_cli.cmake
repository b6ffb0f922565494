# test_cli: the command-line declarations on their own.
target_link_libraries(test_cli PRIVATE terrix_cli)
