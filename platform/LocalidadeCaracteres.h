#pragma once

// The character-type category of the C library's locale. The Firebird client converts file names and other
// texts through it, so with the bare "C" locale an accented database path cannot be handed on. Every program
// sets it once at start, before any other thread exists.

#include <string>

namespace plataforma {

// Takes the character type from the environment (LC_ALL, LC_CTYPE, LANG); when that gives nothing usable (a
// scheduled run has no locale in its environment), from the system's default locale file, else a UTF-8 one.
// Only LC_CTYPE changes: dates, numbers and messages never depend on the C library's locale here.
// Returns the name that was set ("C" when nothing could be loaded).
std::string DefinirLocalidadeCaracteres();

// Puts every category but the character type back to "C": a toolkit that loads the whole locale on its own
// (the window library does) would otherwise change how numbers are read and written.
void RestaurarCategoriasNaoCaracteres();

} // namespace plataforma
