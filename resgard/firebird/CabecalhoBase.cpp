/*
 * Parses gstat -h output line by line into a TCabecalhoBase, and turns a mode into message text.
 */
#include "resgard/firebird/CabecalhoBase.h"

#include "common/Texto.h"

#include <cstdlib>

TCabecalhoBase LerCabecalhoBase(const std::string& _ASaida) {
    TCabecalhoBase cabecalho;
    bool transacao = false, atributos = false;
    for (const std::string& linha : DividirLinhas(_ASaida)) {
        const std::string texto = Aparar(SubstituirTudo(linha, "\t", " "));
        if (texto.rfind("Next transaction ", 0) == 0) {
            // 17 is the length of "Next transaction ", so "Next transaction 1234" leaves "1234".
            const std::string numero = Aparar(texto.substr(17));
            char* fim = nullptr;
            cabecalho.ProximaTransacao = std::strtoull(numero.c_str(), &fim, 10);
            // The number counts only if the whole rest parsed: "12a" or an empty rest leaves the
            // flag false. A later such line overrides an earlier one.
            transacao = !numero.empty() && fim != nullptr && *fim == '\0';
        } else if (texto.rfind("Attributes", 0) == 0) {
            atributos = true;
            // Full shutdown is tested first. An Attributes line naming none of the three keeps
            // Normal but still counts as read.
            if (texto.find("full shutdown") != std::string::npos)
                cabecalho.Modo = TModoBase::Total;
            else if (texto.find("single-user maintenance") != std::string::npos)
                cabecalho.Modo = TModoBase::Unico;
            else if (texto.find("multi-user maintenance") != std::string::npos)
                cabecalho.Modo = TModoBase::Multi;
        }
    }
    cabecalho.Lido = transacao && atributos;
    return cabecalho;
}

std::string TextoModoBase(TModoBase _AModo) {
    switch (_AModo) {
    case TModoBase::Normal:
        return "em uso";
    case TModoBase::Multi:
        return "fora de uso (manutenção, vários administradores)";
    case TModoBase::Unico:
        return "fora de uso (manutenção, um administrador)";
    case TModoBase::Total:
        return "fora de uso (desligada)";
    }
    return {};
}
