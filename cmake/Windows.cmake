# What every Windows program of ours carries: the application manifest (UTF-8 code page, long paths).
if(WIN32)
    enable_language(RC)
endif()

function(mardeno_programa_windows alvo)
    if(WIN32)
        target_sources(${alvo} PRIVATE ${PROJECT_SOURCE_DIR}/platform/windows/recursos/aplicacao.rc)
    endif()
endfunction()
