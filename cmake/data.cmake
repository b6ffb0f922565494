# terrix-data and the record files built from data/comuni.tsv.
file(GLOB terrix_data_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/terrix-data/*.cpp)
add_executable(terrix-data ${terrix_data_sources})
target_include_directories(terrix-data PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(terrix-data PRIVATE ${TERRIX_WARNINGS})
target_compile_definitions(terrix-data PRIVATE TERRIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(terrix-data PRIVATE terrix_memory terrix_core)
install(TARGETS terrix-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
