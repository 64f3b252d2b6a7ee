#pragma once

// What the two steps of one installation work with.

#include "pontelar/core/SyncthingVars_U.h"
#include "pontelar/core/TInterfacePontelar.h"
#include "pontelar/core/TParada.h"

#include <string>

struct TContextoInstalacao {
    TInterfacePontelar& Interface;
    TSyncthingVars& Vars;
    const TConfiguracaoSyncthing& Config;
    // The program's folder, with its trailing separator: the settings file, the setup program and its log.
    std::string PastaPrograma;
    const TParada& Parada;

    void AdicionarLog(const std::string& _ALinha) const { Interface.AdicionarLog(_ALinha); }
};
