#pragma once

// The console's commands, one table per group (the job and its runs; the settings; the database entries),
// each in its own file. A command acts through the same handlers as the window's controls, so the changed
// mark, the rules between controls and the save prompt behave as in the window. The help line, the "?"
// command and --help are made from the tables.

#include "resgard/console/TLeitorLinhas.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class TnfrmBackup;

// What a command works on.
struct TContextoComando {
    TnfrmBackup& Job;
    TLeitorLinhas& Leitor;
    std::ostream& Saida;
    std::ostream& Erro;
    std::function<void()> Iniciar; // the start button; its outcome counts for the exit status
    bool Fechado = false;          // the job was closed: the program ends
    bool GravacaoFalhou = false;   // a save raised: the changes it was to keep are lost (the exit status says so)
    bool Editado = false;          // a command of the user changed the job since it was last saved
};

struct TComandoConsole {
    std::string Nome;      // as typed, without regard to case
    std::string Sintaxe;   // its arguments ("" for none)
    std::string Resumo;    // a few words for the help line
    std::string Descricao; // for the list of commands
    // Raises EErro for bad arguments; the program shows it as the window's error box.
    std::function<void(TContextoComando&, const std::string& _AArgumentos)> Executar;
    // It edits the job (a setting, a password, a database entry): its change is the user's to save or to lose.
    bool Edita = false;
};

std::vector<TComandoConsole> ComandosExecucao();
std::vector<TComandoConsole> ComandosConfiguracao();
std::vector<TComandoConsole> ComandosBases();

// The database entries, one a line, numbered from 1 in backup order, passwords masked.
void MostrarBases(TContextoComando& _AContexto);

// Every command, group after group.
const std::vector<TComandoConsole>& ComandosConsole();
// The command of that name, or none.
const TComandoConsole* AcharComando(std::string_view _ANome);
// "Comandos: i = iniciar o backup, ..." on one line.
std::string LinhaComandos();
// One command a line with its arguments and description, each line ending in a line break.
std::string ListaComandos();

// Runs one line of input: its first word names the command, the rest are its arguments. An unknown command,
// or arguments to one that takes none, prints the help line. A command typed wrong (EErroComando) is said on
// standard error; other errors reach the window's default error handler.
void ExecutarLinhaComando(TContextoComando& _AContexto, const std::string& _ALinha);
