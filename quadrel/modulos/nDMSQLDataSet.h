#pragma once

// The SQL data-set module: holds the executor's engine on the run's connection, from the login to the end.

#include "quadrel/modulos/ExecutorSql.h"

class TnDMSQLDataSet {
public:
    explicit TnDMSQLDataSet(Firebird::IAttachment* _AConexao) : FExecutor(_AConexao) {}
    TExecutorSql& Executor() { return FExecutor; }

private:
    TExecutorSql FExecutor;
};
