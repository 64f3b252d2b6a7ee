# Warnings for every target of the project and the optional sanitizer build.
option(RESGARD_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra)
if(RESGARD_SANITIZERS)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# One test executable per test file, linked with what it tests and GoogleTest. Each test case is a test of
# its own for CTest ("<program>.<Suite>.<Case>"), so that a failure names its case in the closing summary;
# the cases are listed when CTest runs (not at build time, so a build never runs a test program). The cases
# of one program share its folder (marker files, the temporary folder, the default job), so they take turns,
# as they did in one process; different programs run side by side.
include(GoogleTest)
function(resgard_teste nome)
    cmake_parse_arguments(T "" "" "LIBS;SOURCES" ${ARGN})
    add_executable(${nome} ${T_SOURCES})
    mardeno_programa_windows(${nome})
    target_link_libraries(${nome} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${nome} TEST_PREFIX "${nome}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES RESOURCE_LOCK ${nome})
endfunction()

# Every tests/test_<name>.cpp of a folder becomes the test executable <prefix>_<name>.
function(resgard_testes_da_pasta prefixo)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    file(GLOB arquivos CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(arquivo ${arquivos})
        get_filename_component(nome ${arquivo} NAME_WE)
        string(REPLACE "test_" "" nome ${nome})
        resgard_teste(${prefixo}_${nome} SOURCES ${arquivo} LIBS ${T_LIBS})
    endforeach()
endfunction()
