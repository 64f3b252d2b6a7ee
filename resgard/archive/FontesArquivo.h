#pragma once

// Checks that both archivers make on an archive's name and sources before they pack anything.

#include "resgard/core/TBackupFile.h"

#include <string>

// The error text for a source that is not on disk ("" when it is there): a folder (a source that ends with a
// separator) or the folder of a mask must exist, a file must exist.
std::string FonteInexistente(const TBackupItem& _AFonte);

// The error text for an archive name that is no file name ("" when it is one): a name mask whose result
// holds a separator would make folders, or fail, instead of making an archive.
std::string NomeArquivoInvalido(const std::string& _ANome);
