#pragma once

// The rebuild of one database from its fresh backup, in an order that can never take the product down nor
// lose a committed row:
//
// 1. single-user shutdown (gfix -shut single): nobody else is attached; one place stays open for SYSDBA or
//    the owner, which gbak needs;
// 2. the header is read (the next transaction's number), gbak backs the database up, and gfix at once shuts it
//    down for everybody (-shut full); the header is read again. gbak moves the number by exactly one: if it
//    moved further, or the full shutdown did not take (somebody held the one place), another attachment
//    worked between the backup and the full shutdown, and the rebuild is abandoned (the database back in use,
//    the backup kept and archived, the refusal reported). A backup whose place was taken is tried again;
// 3. gbak restores the backup into a new file beside the live one, whatever the live one's state;
// 4. the new file and the live one swap their names in one step (the live path always names a whole
//    database), and the old one is removed.
//
// Before each step the rebuild writes its record (RegistroReconstrucao.h); whatever way it leaves, also by a
// termination signal, the database is back in use or the rebuilt one in place before the record goes. A
// signal (SIGTERM, SIGHUP, SIGINT where it ends the program) ends the gbak in work, puts the database right
// and then ends the program.

#include <cstdint>
#include <functional>
#include <string>

class TnfrmBackup;
class TfraFbBase;

enum class TDesfechoReconstrucao {
    Feita,            // the rebuilt database is in place; the backup is made
    NaoTentada,       // the database was left as it was: nothing is backed up yet (Texto says why)
    Recusada,         // the backup is made and kept; the database was not rebuilt (Texto says why)
    FalhaBackup,      // the backup failed (Codigo, Texto); the database is back in use
    FalhaRestauracao, // the backup is made; the rebuild failed and the database is as it was
};

struct TResultadoReconstrucao {
    TDesfechoReconstrucao Desfecho = TDesfechoReconstrucao::NaoTentada;
    std::string Codigo = "-1";
    std::string Texto;
};

// Why the entry's database cannot be rebuilt by this program; "" when it can: a database of this machine
// (a local file, or a server of this machine) named by its full path, and a job file beside which the record
// can live.
std::string MotivoSemReconstrucao(const TnfrmBackup& _AJob, const TfraFbBase& _AEntrada);

// Backs the database up into _ABackup and rebuilds it from there (see above). _AIndice is the entry's position.
TResultadoReconstrucao Reconstruir(TnfrmBackup& _AJob, TfraFbBase& _AEntrada, size_t _AIndice,
                                   const std::string& _ABackup);

// Told of each step of a rebuild as it is taken ("desligada", "backup" and "restauracao" once gbak runs,
// "troca" before the swap, "trocada" after it), for whoever must follow a rebuild step by step (the tests
// stop a run there). Returns the previous one.
using TAvisoEtapaReconstrucao = std::function<void(const std::string&)>;
TAvisoEtapaReconstrucao DefinirAvisoEtapaReconstrucao(TAvisoEtapaReconstrucao _AAviso);
