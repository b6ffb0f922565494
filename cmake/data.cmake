# terrix-data and the record files built from data/comuni.tsv, with the keys
# file of the name matching and its common names from data/aliases.tsv.
file(GLOB terrix_data_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/terrix-data/*.cpp)
add_executable(terrix-data ${terrix_data_sources})
target_include_directories(terrix-data PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(terrix-data PRIVATE ${TERRIX_WARNINGS})
target_compile_definitions(terrix-data PRIVATE TERRIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(terrix-data PRIVATE terrix_memory terrix_core)
install(TARGETS terrix-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The record files, rebuilt whenever the table or the builder changes.
set(TERRIX_DATA_FILES ${CMAKE_BINARY_DIR}/data/terrix.nom ${CMAKE_BINARY_DIR}/data/terrix.coo
                      ${CMAKE_BINARY_DIR}/data/terrix.key ${CMAKE_BINARY_DIR}/data/terrix.set)
add_custom_command(
  OUTPUT ${TERRIX_DATA_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND $<TARGET_FILE:terrix-data> build ${CMAKE_SOURCE_DIR}/data/comuni.tsv
          -d ${CMAKE_BINARY_DIR}/data --aliases ${CMAKE_SOURCE_DIR}/data/aliases.tsv
  DEPENDS terrix-data ${CMAKE_SOURCE_DIR}/data/comuni.tsv ${CMAKE_SOURCE_DIR}/data/aliases.tsv
  COMMENT "Building terrix.nom, terrix.coo, terrix.key and terrix.set from data/comuni.tsv and data/aliases.tsv"
  VERBATIM)
add_custom_target(terrix_data_files ALL DEPENDS ${TERRIX_DATA_FILES})
install(FILES ${TERRIX_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/terrix)
