#pragma once

#include <string>
#include <string_view>

// What a log shows of a secret (a key): one "*" per character, so that an empty or a cut value still shows.
std::string OcultarSegredo(std::string_view _ASegredo);
