#pragma once

// Reading rows out of isql-fb's text output. isql prints one "NAME<padding>value" line per column
// ("set list on"); text values may span lines and BLOBs print their id before the content, so the
// column names and types are taken from its description of the statement ("set sqlda_display on") and
// a closing statement marks where the rows end.

#include <string>
#include <vector>

using TLinhasIsql = std::vector<std::vector<std::string>>;

// How isql shows NULL.
inline constexpr const char* cNuloIsql = "<null>";

// The isql commands that run one SELECT (a closing ";" is added when missing) in the readable form.
std::string MontarConsultaIsql(const std::string& _ASelect);

// The rows of the SELECT, each column as text (BLOBs by their content, NULL as cNuloIsql). Throws
// std::runtime_error when the output does not have the expected form.
TLinhasIsql LerConsultaIsql(const std::string& _ASaida);
