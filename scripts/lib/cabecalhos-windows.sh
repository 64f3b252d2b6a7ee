# Headers that MinGW-w64 lacks and Debian's Linux packages hold, lent to a Windows build (sourced by
# scripts/build-windows and scripts/verificar-windows). Only these folders are copied: /usr/include as a
# whole would hand Linux headers to MinGW. Copies, not links, so the lent tree stays whole when Debian's
# packages change or go.

# emprestar_cabecalhos DEPS: nlohmann's headers and CMake package, Firebird's client headers.
emprestar_cabecalhos() {
    local deps=$1
    mkdir -p "$deps/include" "$deps/share/cmake"
    rm -rf "$deps/include/nlohmann" "$deps/include/firebird" "$deps/share/cmake/nlohmann_json"
    cp -a /usr/include/nlohmann "$deps/include/"
    # nlohmann's CMake package finds its headers relative to itself (share/cmake/nlohmann_json -> include).
    cp -a /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
    cp -a /usr/include/ibase.h /usr/include/iberror.h "$deps/include/"
    mkdir -p "$deps/include/firebird"
    cp -a /usr/include/firebird/*.h "$deps/include/firebird/"
}

# emprestar_cabecalhos_curl DEPS: Debian's libcurl headers (they hold nothing of Linux) and a CMake package
# that gives CURL::libcurl with those headers and no library, for a build that compiles and never links.
emprestar_cabecalhos_curl() {
    local deps=$1
    rm -rf "$deps/include/curl" "$deps/lib/cmake/CURL"
    mkdir -p "$deps/include" "$deps/lib/cmake/CURL"
    cp -a /usr/include/x86_64-linux-gnu/curl "$deps/include/"
    cat >"$deps/lib/cmake/CURL/CURLConfig.cmake" <<'FIM'
# Written by scripts/lib/cabecalhos-windows.sh: libcurl's headers only (no library), for a compile check.
get_filename_component(_curl_prefixo "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET CURL::libcurl)
    add_library(CURL::libcurl INTERFACE IMPORTED)
    set_target_properties(CURL::libcurl PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_curl_prefixo}/include"
        INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
endif()
FIM
}
