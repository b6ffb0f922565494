# The terminal platform (ncurses output, our own key decoder, libchafa for the
# map) and the terrix program built on it.
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
pkg_check_modules(CHAFA REQUIRED IMPORTED_TARGET chafa)

terrix_library(terrix_terminal src/platform/terminal)
target_link_libraries(terrix_terminal PUBLIC terrix_map PkgConfig::NCURSESW PkgConfig::CHAFA)

add_executable(terrix ${CMAKE_SOURCE_DIR}/apps/terrix/main.cpp)
target_compile_options(terrix PRIVATE ${TERRIX_WARNINGS})
target_compile_definitions(terrix PRIVATE
  TERRIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(terrix PRIVATE terrix_cli terrix_terminal terrix_shell)
install(TARGETS terrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# End-to-end runs of the real binary inside tmux.
if(BUILD_TESTING)
  add_test(NAME e2e_terrix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/terrix_e2e.sh $<TARGET_FILE:terrix>
                   ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(e2e_terrix PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  add_test(NAME e2e_data_files
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/data_files_e2e.sh $<TARGET_FILE:terrix>
                   ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(e2e_data_files PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
