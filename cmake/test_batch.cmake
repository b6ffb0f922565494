# test_batch runs terrix-data find --batch and near on the real data files and
# reads their JSON Lines back with nlohmann-json.
add_dependencies(test_batch terrix-data terrix_data_files)
target_compile_definitions(test_batch PRIVATE TERRIX_DATA_TOOL="$<TARGET_FILE:terrix-data>")
target_link_libraries(test_batch PRIVATE nlohmann_json::nlohmann_json)
