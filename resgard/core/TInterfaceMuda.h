/*
 * Every display call is dropped, every question answers No, every dialog returns cancelled and the
 * countdown declines, so nothing waits for a user. The base class's optional hooks, such as Avisar
 * and PerguntarRepetirCopias, fall back on these overrides and likewise show nothing or answer No.
 */
#pragma once

// A front end that shows nothing and answers No: for drivers that run a stage outside any window.

#include "resgard/core/TInterfaceUsuario.h"

class TInterfaceMuda : public TInterfaceUsuario {
public:
    void MostrarMensagem(const std::string&) override {}
    void MostrarErro(const std::string&) override {}
    TResposta Confirmar(const std::string&, bool) override { return TResposta::Nao; }
    TResposta Perguntar(const std::string&, const std::string&) override { return TResposta::Nao; }
    // An empty optional is what a cancelled dialog returns, so callers take their cancel path.
    std::optional<std::string> EscolherArquivoGravar(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> EscolherPasta(const std::string&) override { return {}; }
    bool ContagemHibernar() override { return false; }
    void DefinirTitulo(const std::string&) override {}
    void DefinirStatus(const std::string&) override {}
    void DefinirProgresso(int64_t, int64_t) override {}
    void MostrarProgresso(bool) override {}
    void CursorEspera(bool) override {}
    void ProcessarMensagens() override {}
    void TrazerParaFrente() override {}
    void FocarIniciar() override {}
};
