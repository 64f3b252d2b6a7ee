#pragma once

// The character-type category of the C library's locale. The Firebird client converts file names and other
// texts through it, so with the bare "C" locale an accented database path cannot be handed on. Every program
// sets it once at start, before any other thread exists.

#include <string>

namespace plataforma {

// Takes the character type from the environment (LC_ALL, LC_CTYPE, LANG) when it is a UTF-8 one (the
// program's texts are UTF-8); else (a scheduled run has no locale in its environment) from the system's
// default locale file when that one is UTF-8, else C.UTF-8. A character type that did not come from the
// environment is also put there (LC_CTYPE, LC_ALL moved into the other categories), so that the tools the
// program starts read file names the same way. Only LC_CTYPE changes: dates, numbers and messages never
// depend on the C library's locale here. Returns the name that was set ("C" when nothing could be loaded).
std::string DefinirLocalidadeCaracteres();

// Puts every category but the character type back to "C": a toolkit that loads the whole locale on its own
// (the window library does) would otherwise change how numbers are read and written.
void RestaurarCategoriasNaoCaracteres();

} // namespace plataforma
