# bench_lookup: the real record files, and a synthetic table made with
# tools/make_synthetic_table.py at the first run.
target_compile_definitions(bench_lookup PRIVATE TERRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(TARGET terrix_data_files)
  add_dependencies(bench_lookup terrix_data_files)
endif()
