#pragma once

// Walks a folder for the files (and folders) that a backup source names, filtered by ";"-separated
// wildcard masks as common/nMascara.h tests them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One file found: its full path (folder + name) and a number, the size in bytes, or the modification
// time in seconds since 1970-01-01 UTC when the walk was asked for times.
struct TArquivoListado {
    std::string Caminho;
    int64_t Valor = 0;
};
using TListaArquivos = std::vector<TArquivoListado>;

// Appends to _AArquivos (files) and _APastas (folders, as folder + name) what _APasta holds, each subfolder
// walked right where the enumeration meets it when _ARecursivo is set. Nothing happens when both lists
// are null. _APasta gets a trailing separator when it lacks one; an empty _APasta is the current folder
// and gives bare names. A folder that does not exist gives nothing and no error; one that cannot be opened
// or read (no right to it) gives what could be read of it, and its reason goes into _AFalhas when given.
//
// - A file is taken when its name matches one of _AIncluir (or _AIncluir is empty) and none of _AExcluir.
//   "*.*" matches every name, also one without a dot. The masks compare without regard to case, _AIncluir
//   with regard to it when _AIncluirSensivelCaixa is set.
// - A folder is always taken and walked, whatever its name, unless one of _AExcluir matches "/" + name +
//   "/" or "\" + name + "\" (the second form keeps exclusion lists written on Windows working).
// - Hidden entries count like any other. Symbolic links to files are taken as files; links to folders
//   are never followed (no loops); FIFOs, sockets and devices are skipped (reading one could hang).
// - _AContaPastas / _AContaArquivos, when given, go up by one for every folder / file taken, and
//   _AProcessarMensagens (the window's "handle waiting messages") is called after every 20th of them.
void ListarArquivos(const std::string& _APasta, const std::string& _AIncluir, const std::string& _AExcluir,
                    TListaArquivos* _AArquivos, std::vector<std::string>* _APastas, bool _ARecursivo,
                    int* _AContaPastas, int* _AContaArquivos, bool _AData,
                    const std::function<void()>& _AProcessarMensagens = {}, bool _AIncluirSensivelCaixa = false,
                    std::vector<std::string>* _AFalhas = nullptr);
