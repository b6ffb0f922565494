# The stored main form: make_main_form turns src/commands/main_form.fields into
# the scrambled FormDefinition block that terrix_commands compiles in.
add_executable(make_main_form ${CMAKE_SOURCE_DIR}/tools/make_main_form.cpp)
target_compile_options(make_main_form PRIVATE ${TERRIX_WARNINGS})
target_link_libraries(make_main_form PRIVATE terrix_forms)
# The tool reads the stored form's size from the main form's header.
target_include_directories(make_main_form PRIVATE ${CMAKE_BINARY_DIR}/layers/terrix_commands)
set_target_properties(make_main_form PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(main_form_source ${CMAKE_SOURCE_DIR}/src/commands/main_form.fields)
set(main_form_block ${CMAKE_BINARY_DIR}/generated/commands/main_form_block.cpp)
add_custom_command(
  OUTPUT ${main_form_block}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/commands
  COMMAND make_main_form ${main_form_source} ${main_form_block}
  DEPENDS make_main_form ${main_form_source}
  COMMENT "Storing the main form from main_form.fields"
  VERBATIM)
target_sources(terrix_commands PRIVATE ${main_form_block})
