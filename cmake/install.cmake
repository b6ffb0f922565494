# Installation: programs (their own rules), data files, man pages, notices.
install(FILES ${CMAKE_SOURCE_DIR}/docs/terrix.1 ${CMAKE_SOURCE_DIR}/docs/terrix-data.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(BUILD_TESTING)
  add_test(NAME install_prefix COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh
                                       ${CMAKE_BINARY_DIR})
  set_tests_properties(install_prefix PROPERTIES TIMEOUT 120)
endif()
