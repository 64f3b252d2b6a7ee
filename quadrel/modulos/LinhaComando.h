#pragma once

// The command line as the product's modules read it: switches written "/Nome:valor" (or with another switch
// character) and the unattended word.

#include <optional>
#include <string>
#include <vector>

// The value of the first argument that is the switch _ANome: one of _ACaracteresChave, the name (letters
// compared without regard to case), _ASeparador, then the value, untouched. Empty when no argument is the
// switch, and for a switch written without a value.
std::string GetCmdLineArg(const std::vector<std::string>& _AArgumentos, const std::string& _ANome,
                          const std::string& _ACaracteresChave, const std::string& _ASeparador);

// The same rule with this module's switch characters and separator; empty when the switch is absent (a switch
// written without a value gives an empty value).
std::optional<std::string> AcharSwitch(const std::vector<std::string>& _AArgumentos, const std::string& _ANome);

// True when the run has nobody at the screen (the scheduler, a conversion run): an argument is the unattended
// word ("/auto"). A switch with a value is never that word, so "/Base:/dados/auto.fdb" names a database only.
bool EhExecucaoAutomatica(const std::vector<std::string>& _AArgumentos);

// The switch characters and separator that every switch of the modules uses.
inline const std::string cCaracteresChave = "-/\\";
inline const std::string cSeparadorChave = ":";
