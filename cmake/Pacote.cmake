# The Debian package of the programs, built by CPack from the install rules (scripts/package).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "mardeno-ferramentas")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Mardeno <suporte@mardeno.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ferramentas das instalações do Mardeno: backup Resgard e executor SQL Quadrel")
# Lines that fit the 80 columns of Debian's tools.
set(CPACK_PACKAGE_DESCRIPTION
    "Resgard faz o backup das bases Firebird e dos arquivos de uma instalação\ndo Mardeno, compacta, copia, envia por FTP e por e-mail, e pode rodar\ntodo dia pelo agendador do usuário. Quadrel executa comandos SQL numa base\ndo Mardeno, para os administradores e os usuários que eles autorizaram.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Binaries without their symbols (Debian's policy; the package is not for debugging).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The libraries (Qt, libcurl, OpenSSL, zlib, fbclient, libsystemd) come from the linked programs;
# the outside programs that a run starts are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-utils, 7zip | p7zip-full, qt6-qpa-plugins, cron | systemd, shared-mime-info")
# The embedded engine opens a database file of this machine without a server (gbak, Quadrel).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils, firebird3.0-server-core")
# The copyright file and the changelog (compressed, as Debian's policy asks) that every Debian package carries
# in its documentation folder.
set(pasta_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION ${pasta_doc})
# Made when the build is configured (a change of the changelog configures again), so that it is there whatever
# targets are built.
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/docs/changelog OUTPUT_FILE ${changelog_gz}
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/changelog)
install(FILES ${changelog_gz} DESTINATION ${pasta_doc})
include(CPack)
