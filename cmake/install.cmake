# Installation: programs (their own rules), data files, man pages, notices.
install(FILES ${CMAKE_SOURCE_DIR}/docs/terrix.1 ${CMAKE_SOURCE_DIR}/docs/terrix-data.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
