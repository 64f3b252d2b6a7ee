#pragma once

// The unattended word of the command line: an argument whose file name, without its extension, ends in
// "auto" ("/auto", "C:\tarefas\auto", "backupauto.txt"). The programs of the product share this rule, so
// that the scheduler starts each of them the same way.

#include <cstddef>
#include <string>

// The argument's file name without its extension, then its last _AQuantidade characters.
std::string ReduzirArgumento(const std::string& _AArgumento, size_t _AQuantidade);
bool EhPalavraAutomatica(const std::string& _AArgumento);
