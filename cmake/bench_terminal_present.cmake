# bench_terminal_present: encoding one map frame for the terminal.
target_link_libraries(bench_terminal_present PRIVATE terrix_terminal)
