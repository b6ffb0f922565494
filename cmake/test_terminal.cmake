# test_terminal: the key decoder, cell styles and map frames of the terminal platform.
target_link_libraries(test_terminal PRIVATE terrix_terminal)
