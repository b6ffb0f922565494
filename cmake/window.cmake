# The SDL2 window platform and the terrix-window program.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

terrix_library(terrix_window src/platform/window)
target_link_libraries(terrix_window PUBLIC terrix_map PkgConfig::SDL2)

add_executable(terrix-window ${CMAKE_SOURCE_DIR}/apps/terrix-window/main.cpp)
target_compile_options(terrix-window PRIVATE ${TERRIX_WARNINGS})
target_compile_definitions(terrix-window PRIVATE TERRIX_VERSION="${PROJECT_VERSION}")
target_link_libraries(terrix-window PRIVATE terrix_cli terrix_window terrix_shell)
install(TARGETS terrix-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# terrix-window under Xvfb, compared with what terrix-data draws.
if(BUILD_TESTING)
  add_test(NAME window_xvfb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/window/window_xvfb.sh $<TARGET_FILE:terrix-window>
                   $<TARGET_FILE:terrix-data> ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(window_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
