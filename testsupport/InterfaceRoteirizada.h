#pragma once

// The tests' user: answers every box from a queue and records every text it was shown.

#include "resgard/core/TInterfaceUsuario.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TInterfaceRoteirizada : public TInterfaceUsuario {
public:
    // Answers of Confirmar and Perguntar, in order; an empty queue is a test fault.
    std::deque<TResposta> Respostas;
    // Answers of the save dialog (nothing = cancel).
    std::deque<std::optional<std::string>> ArquivosEscolhidos;
    std::deque<std::optional<std::string>> PastasEscolhidas;
    // Answer of the hibernation countdown.
    bool RespostaContagem = true;
    // Called at each "handle the waiting messages" (a test can press the cancel button there).
    std::function<void()> AoProcessarMensagens;
    // Called by the task editor with the task it shows; may change it.
    std::function<void(plataforma::TTarefa&)> AoEditarTarefa;
    std::vector<plataforma::TTarefa> TarefasEditadas;
    // Called with each question before it is answered.
    std::function<void(const std::string&)> AoPerguntar;

    std::vector<std::string> Mensagens, Erros, Perguntas, Status, Titulos, Falhas;
    int Contagens = 0;
    int Processamentos = 0;
    int64_t ProgressoMaximo = 0, ProgressoPosicao = 0;
    // Every position the progress bar was given, in order.
    std::vector<int64_t> Posicoes;
    bool ProgressoVisivel = true;
    bool EmEspera = false;
    bool FocoIniciar = false;
    int VezesNaFrente = 0;

    void MostrarMensagem(const std::string& t) override { Mensagens.push_back(t); }
    void MostrarErro(const std::string& t) override { Erros.push_back(t); }
    TResposta Confirmar(const std::string& t, bool) override { return Responder(t); }
    TResposta Perguntar(const std::string& t, const std::string&) override { return Responder(t); }
    std::optional<std::string> EscolherArquivoGravar(const std::string& proposto, const std::string&) override {
        Perguntas.push_back("salvar:" + proposto);
        if (ArquivosEscolhidos.empty())
            throw std::logic_error("diálogo de gravação sem resposta no roteiro");
        auto r = ArquivosEscolhidos.front();
        ArquivosEscolhidos.pop_front();
        return r;
    }
    std::optional<std::string> EscolherPasta(const std::string&) override {
        if (PastasEscolhidas.empty())
            return std::nullopt;
        auto r = PastasEscolhidas.front();
        PastasEscolhidas.pop_front();
        return r;
    }
    void RelatarFalha(const std::string& t) override { Falhas.push_back(t); }
    bool ContagemHibernar() override {
        ++Contagens;
        return RespostaContagem;
    }
    void EditarTarefa(plataforma::TTarefa& t) override {
        TarefasEditadas.push_back(t);
        if (AoEditarTarefa)
            AoEditarTarefa(t);
    }
    void DefinirTitulo(const std::string& t) override { Titulos.push_back(t); }
    void DefinirStatus(const std::string& t) override { Status.push_back(t); }
    void DefinirProgresso(int64_t m, int64_t p) override {
        ProgressoMaximo = m, ProgressoPosicao = p;
        Posicoes.push_back(p);
    }
    void MostrarProgresso(bool v) override { ProgressoVisivel = v; }
    void CursorEspera(bool e) override { EmEspera = e; }
    void ProcessarMensagens() override {
        ++Processamentos;
        if (AoProcessarMensagens)
            AoProcessarMensagens();
    }
    void TrazerParaFrente() override { ++VezesNaFrente; }
    void FocarIniciar() override { FocoIniciar = true; }

private:
    TResposta Responder(const std::string& t) {
        Perguntas.push_back(t);
        if (AoPerguntar)
            AoPerguntar(t);
        if (Respostas.empty())
            throw std::logic_error("pergunta sem resposta no roteiro: " + t);
        const TResposta r = Respostas.front();
        Respostas.pop_front();
        return r;
    }
};
