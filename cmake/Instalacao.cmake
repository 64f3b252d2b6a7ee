# Where "cmake --install" puts the programs and what the desktop needs of each: a program line per program.
include(GNUInstallDirs)

# mardeno_instalar_programa(<target> [DESKTOP <file.desktop>] [ICONE <file.svg|file.png> [TAMANHO_ICONE <NxN>]]
#                           [MANUAL <file.1> | MANUAL_DE <other target>])
# Installs the program into bin/, its desktop entry into share/applications/, its icon into the hicolor
# theme under the program's name (an SVG as scalable, a PNG in the folder of its size) and its manual page
# into share/man/man1/ (MANUAL_DE: a link to the page of a program that takes the same arguments).
function(mardeno_instalar_programa alvo)
    cmake_parse_arguments(P "" "DESKTOP;ICONE;TAMANHO_ICONE;MANUAL;MANUAL_DE" "" ${ARGN})
    install(TARGETS ${alvo} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(P_DESKTOP)
        install(FILES ${P_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    endif()
    if(P_ICONE)
        get_filename_component(extensao ${P_ICONE} LAST_EXT)
        if(extensao STREQUAL ".svg")
            set(pasta_icone scalable)
        elseif(P_TAMANHO_ICONE)
            set(pasta_icone ${P_TAMANHO_ICONE})
        else()
            message(FATAL_ERROR "mardeno_instalar_programa(${alvo}): um ícone ${extensao} precisa de TAMANHO_ICONE")
        endif()
        install(FILES ${P_ICONE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${pasta_icone}/apps
                RENAME ${alvo}${extensao})
    endif()
    if(P_MANUAL)
        # Debian's policy: manual pages compressed with gzip -9, without a name or a time in the header (-n), so
        # that the same source always gives the same bytes.
        get_filename_component(nome_manual ${P_MANUAL} NAME)
        set(manual_gz ${CMAKE_CURRENT_BINARY_DIR}/${nome_manual}.gz)
        add_custom_command(OUTPUT ${manual_gz} COMMAND gzip -9 -n -c ${P_MANUAL} > ${manual_gz}
                           DEPENDS ${P_MANUAL} VERBATIM)
        add_custom_target(manual_${alvo} ALL DEPENDS ${manual_gz})
        add_dependencies(${alvo} manual_${alvo})
        install(FILES ${manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    if(P_MANUAL_DE)
        set(link_manual ${CMAKE_CURRENT_BINARY_DIR}/${alvo}.1.gz)
        file(CREATE_LINK ${P_MANUAL_DE}.1.gz ${link_manual} SYMBOLIC)
        install(FILES ${link_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endfunction()

# A shared-mime-info package: the file type of a program's documents.
function(mardeno_instalar_tipo_arquivo arquivo)
    install(FILES ${arquivo} DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endfunction()
