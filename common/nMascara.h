#pragma once

// Wildcard tests of file names: "*" any run of characters, "?" exactly one character, a leading ">" inverts
// the mask, an empty mask matches nothing. Characters are compared, not bytes, without regard to case
// unless asked.

#include <string>

bool ConfereMascara(const std::string& _ANome, const std::string& _AMascara, bool _ACaseSensitive = false);
// The masks of _AMascaras are separated by _ASeparador and trimmed; true at the first one that matches.
bool ConfereListaMascaras(const std::string& _ANome, const std::string& _AMascaras, char _ASeparador = ';',
                          bool _ACaseSensitive = false);
