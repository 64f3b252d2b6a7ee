#pragma once

// What becomes of the executor's work when a termination signal (SIGTERM, SIGINT, SIGHUP) ends the program:
// it is rolled back, never committed, and one line tells the console that started the program what was undone.

#include "quadrel/modulos/ExecutorSql.h"

#include <string>

struct TDesfechoSinal {
    enum class TTransacao {
        SemExecutor,    // the program ended before the executor opened
        SemAlteracoes,  // nothing was pending
        Desfeitas,      // the pending changes were rolled back
        ConexaoPerdida, // the connection was gone: nothing could be committed, the server drops the work
        FalhaRollback,  // the rollback failed (Erro): nothing was committed
    } Transacao = TTransacao::SemExecutor;
    bool ComandoCancelado = false; // a statement was running and was cancelled first
    std::string Erro;
};

// Rolls back what the executor holds (call only while no operation runs on it) and says how it went.
TDesfechoSinal DesfazerParaEncerrar(TExecutorSql& _AExecutor);

// The console's line, without its line end: "Quadrel encerrado pelo sinal 15 (SIGTERM): ...".
std::string TextoEncerramentoSinal(int _ASinal, const TDesfechoSinal& _ADesfecho);
