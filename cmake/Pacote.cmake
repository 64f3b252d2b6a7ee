# The Debian package of the programs, built by CPack from the install rules (scripts/package).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "mardeno-ferramentas")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Mardeno <suporte@mardeno.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ferramentas das instalações do Mardeno: backup Resgard e executor SQL Quadrel")
set(CPACK_PACKAGE_DESCRIPTION
    "Resgard faz o backup das bases Firebird e dos arquivos de uma instalação do Mardeno, compacta, copia,\nenvia por FTP e por e-mail, e pode rodar todo dia pelo agendador do usuário.\nQuadrel executa comandos SQL numa base do Mardeno, para os administradores e os usuários que eles\nautorizaram.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# The libraries (Qt, libcurl, OpenSSL, zlib, fbclient, libsystemd) come from the linked programs;
# the outside programs that a run starts are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-utils, 7zip | p7zip-full, qt6-qpa-plugins, cron | systemd, shared-mime-info")
# The embedded engine opens a database file of this machine without a server (gbak, Quadrel).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils, firebird3.0-server-core")
include(CPack)
