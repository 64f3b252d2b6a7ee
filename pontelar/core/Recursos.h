#pragma once

// The files that the program carries inside itself, put there at build time.

#include <optional>
#include <string_view>

// The bytes of the named resource (the name compared without regard to case), or nothing.
std::optional<std::string_view> LerRecurso(std::string_view _ANome);
