# terrix-data, the record files built from data/comuni.tsv with the keys
# file of the name matching and its common names from data/aliases.tsv, and
# the coast file built from data/coast/coast.txt.
# The commands and their table are a library of their own, which the tests
# of the command lines read too; the program is main.cpp over it.
file(GLOB terrix_data_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/terrix-data/*.cpp)
list(REMOVE_ITEM terrix_data_sources ${CMAKE_SOURCE_DIR}/apps/terrix-data/main.cpp)
add_library(terrix_data_commands STATIC ${terrix_data_sources})
target_include_directories(terrix_data_commands PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(terrix_data_commands PRIVATE ${TERRIX_WARNINGS})
target_link_libraries(terrix_data_commands PUBLIC terrix_cli terrix_memory terrix_core)
add_executable(terrix-data ${CMAKE_SOURCE_DIR}/apps/terrix-data/main.cpp)
target_compile_options(terrix-data PRIVATE ${TERRIX_WARNINGS})
target_compile_definitions(terrix-data PRIVATE TERRIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(terrix-data PRIVATE terrix_data_commands)
install(TARGETS terrix-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The record files, rebuilt whenever the table or the builder changes. The
# rule's output is a stamp outside the data directory and the files are its
# byproducts: the Makefile generator touches every further output of a rule,
# and a touched file no longer has the identity its set file records (it is
# then proved by its CRC-32 at every start); build-coast rewrites the set
# file after the coast file, so neither may be what make compares.
set(TERRIX_DATA_FILES ${CMAKE_BINARY_DIR}/data/terrix.nom ${CMAKE_BINARY_DIR}/data/terrix.coo
                      ${CMAKE_BINARY_DIR}/data/terrix.ext ${CMAKE_BINARY_DIR}/data/terrix.key
                      ${CMAKE_BINARY_DIR}/data/terrix.set)
set(TERRIX_DATA_STAMP ${CMAKE_BINARY_DIR}/terrix-data-files.stamp)
add_custom_command(
  OUTPUT ${TERRIX_DATA_STAMP}
  BYPRODUCTS ${TERRIX_DATA_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND $<TARGET_FILE:terrix-data> build ${CMAKE_SOURCE_DIR}/data/comuni.tsv
          -d ${CMAKE_BINARY_DIR}/data --aliases ${CMAKE_SOURCE_DIR}/data/aliases.tsv
  COMMAND ${CMAKE_COMMAND} -E touch ${TERRIX_DATA_STAMP}
  DEPENDS terrix-data ${CMAKE_SOURCE_DIR}/data/comuni.tsv ${CMAKE_SOURCE_DIR}/data/aliases.tsv
          ${CMAKE_SOURCE_DIR}/data/former.tsv
  COMMENT "Building terrix.nom, terrix.coo, terrix.ext, terrix.key and terrix.set from data/comuni.tsv and data/aliases.tsv"
  VERBATIM)

# The map's coast layer, from its own committed text: the record files above
# do not depend on it, and the build needs nothing but that text. It joins
# their set file, so it is made after them (one writer of the set at a time).
set(TERRIX_COAST_FILE ${CMAKE_BINARY_DIR}/data/terrix.cst)
add_custom_command(
  OUTPUT ${TERRIX_COAST_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND $<TARGET_FILE:terrix-data> build-coast ${CMAKE_SOURCE_DIR}/data/coast/coast.txt
          -d ${CMAKE_BINARY_DIR}/data
  DEPENDS terrix-data ${CMAKE_SOURCE_DIR}/data/coast/coast.txt ${TERRIX_DATA_STAMP}
  COMMENT "Building terrix.cst from data/coast/coast.txt"
  VERBATIM)
list(APPEND TERRIX_DATA_FILES ${TERRIX_COAST_FILE})

add_custom_target(terrix_data_files ALL DEPENDS ${TERRIX_DATA_STAMP} ${TERRIX_COAST_FILE})
install(FILES ${TERRIX_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/terrix)

# terrix-data find --batch in a terminal: the progress line, typed names.
if(BUILD_TESTING)
  add_test(NAME e2e_batch_progress
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/batch_progress.sh $<TARGET_FILE:terrix-data>
                   ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(e2e_batch_progress PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()

# The committed tables against each other, and every name of today against
# ANPR's capitals when the raw archive is at hand (it lives outside the
# repository; skipped without it).
set(TERRIX_ANPR_ARCHIVE "${CMAKE_SOURCE_DIR}/../shared/data/anpr-archivio-comuni.csv"
    CACHE FILEPATH "ANPR's archive of the comuni, for the table_names_anpr test")
if(BUILD_TESTING)
  add_test(NAME table_facts COMMAND Python3::Interpreter
                                    ${CMAKE_SOURCE_DIR}/tests/data/table_facts_test.py
                                    ${CMAKE_SOURCE_DIR}/data)
  add_test(NAME table_names_anpr
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/data/table_facts_test.py
                   ${CMAKE_SOURCE_DIR}/data ${TERRIX_ANPR_ARCHIVE})
  set_tests_properties(table_names_anpr PROPERTIES SKIP_RETURN_CODE 77)
endif()
