#pragma once

// The record a rebuild keeps of its progress, beside the job file ("Diario.rsg" keeps "Diario.rsg.reconstrucao"):
// which database, what it changed so far, which files it made and which gbak runs for it. It is written, and
// flushed to disk, before each step that changes the database's state or makes a file beside it, and removed
// once the database is back in use and in place. A run that dies without a chance to clean up (kill -9, a
// power cut) leaves it, and the next start of the program puts things right by it (RecuperacaoReconstrucao.h).
// It holds no password: the recovery takes the entry's from the job.

#include "platform/ProcessoDeixado.h"

#include <cstdint>
#include <optional>
#include <string>

// How far the rebuild got. Each step is written before it is taken.
enum class TEtapaReconstrucao {
    Desligando,  // the database is (being) taken out of use
    Backup,      // gbak backs it up
    Restauracao, // gbak makes the new database beside it
    Troca,       // the new database takes the live one's place
};

struct TDadosReconstrucao {
    int64_t Execucao = 0;                       // the process id of the run
    size_t Indice = 0;                          // the entry's position in the job, from 0
    std::string Servidor, Porta, Base, Usuario; // the entry's fields (no password)
    std::string Arquivo;                        // the database's file
    TEtapaReconstrucao Etapa = TEtapaReconstrucao::Desligando;
    std::string Backup;         // the backup file
    std::string Nova;           // the new database beside the live one
    std::string IdentidadeBase; // before the swap: the live file's, and the new one's
    std::string IdentidadeNova;
    plataforma::TProcessoDeixado Gbak; // the gbak of the step, while it runs
};

// The record of a job file.
std::string ArquivoRegistroReconstrucao(const std::string& _ANomeArquivo);

// Writes the record in one step and flushes it to disk. Throws std::system_error.
void GravarRegistroReconstrucao(const std::string& _AArquivo, const TDadosReconstrucao& _ADados);
// The record, when there is one (a record that cannot be read gives one with what could be read).
std::optional<TDadosReconstrucao> LerRegistroReconstrucao(const std::string& _AArquivo);
// Removes the record; 0 or the platform's error code.
int ApagarRegistroReconstrucao(const std::string& _AArquivo);

std::string NomeEtapaReconstrucao(TEtapaReconstrucao _AEtapa);
