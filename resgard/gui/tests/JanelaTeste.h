#pragma once

// The job window as the tests drive it: the boxes and dialogs are answered from queues and recorded (the
// user-interface seam), everything else is the real window. Start-up runs as in the program, after the
// window is shown.

#include "platform/Localidade.h"
#include "resgard/gui/TJanelaBackup.h"
#include "testsupport/EnergiaGravada.h"
#include "testsupport/PastaTemporaria.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class TJanelaTeste : public TJanelaBackup {
public:
    using TJanelaBackup::TJanelaBackup;

    // Answers of Confirmar and Perguntar, in order; a question without an answer is a test fault.
    std::deque<TResposta> Respostas;
    std::deque<std::optional<std::string>> ArquivosEscolhidos;
    std::deque<std::optional<std::string>> PastasEscolhidas;
    // Called with each question before it is answered.
    std::function<void(const std::string&)> AoPerguntar;

    std::vector<std::string> Mensagens, Erros, Falhas, Perguntas, TitulosPerguntas, TitulosPasta;
    // What Label7 shows after each status change, and the bar after each progress change.
    std::vector<QString> Status;
    std::vector<std::pair<int, int>> Progresso;
    std::vector<bool> Visibilidades;
    int Esperas = 0;
    // The window was on the screen when the first run started.
    bool ExpostaNaExecucao = false;

    void MostrarMensagem(const std::string& _ATexto) override { Mensagens.push_back(_ATexto); }
    void MostrarErro(const std::string& _ATexto) override { Erros.push_back(_ATexto); }
    void RelatarFalha(const std::string& _ATexto) override { Falhas.push_back(_ATexto); }
    TResposta Confirmar(const std::string& _ATexto, bool) override { return Responder(_ATexto); }
    TResposta Perguntar(const std::string& _ATexto, const std::string& _ATitulo) override {
        TitulosPerguntas.push_back(_ATitulo);
        return Responder(_ATexto);
    }
    std::optional<std::string> EscolherArquivoGravar(const std::string& _AProposto, const std::string&) override {
        Perguntas.push_back("salvar:" + _AProposto);
        return Proximo(ArquivosEscolhidos);
    }
    std::optional<std::string> EscolherPasta(const std::string& _ATitulo) override {
        TitulosPasta.push_back(_ATitulo);
        return Proximo(PastasEscolhidas);
    }
    void DefinirStatus(const std::string& _ATexto) override {
        TJanelaBackup::DefinirStatus(_ATexto);
        Status.push_back(findChild<QWidget*>("Label7")->property("text").toString());
    }
    void DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) override {
        TJanelaBackup::DefinirProgresso(_AMaximo, _APosicao);
        const QWidget* barra = findChild<QWidget*>("ProgressBarResgard");
        Progresso.emplace_back(barra->property("maximum").toInt(), barra->property("value").toInt());
    }
    void MostrarProgresso(bool _AVisivel) override {
        TJanelaBackup::MostrarProgresso(_AVisivel);
        Visibilidades.push_back(findChild<QWidget*>("ProgressBarResgard")->isVisible());
    }
    void CursorEspera(bool _AEspera) override {
        TJanelaBackup::CursorEspera(_AEspera);
        if (_AEspera && Esperas++ == 0)
            ExpostaNaExecucao = isVisible() && windowHandle() != nullptr && windowHandle()->isExposed();
    }

private:
    TResposta Responder(const std::string& _ATexto) {
        Perguntas.push_back(_ATexto);
        if (AoPerguntar)
            AoPerguntar(_ATexto);
        if (Respostas.empty())
            throw std::logic_error("pergunta sem resposta no roteiro: " + _ATexto);
        const TResposta r = Respostas.front();
        Respostas.pop_front();
        return r;
    }
    static std::optional<std::string> Proximo(std::deque<std::optional<std::string>>& _AFila) {
        if (_AFila.empty())
            return std::nullopt;
        auto r = _AFila.front();
        _AFila.pop_front();
        return r;
    }
};

// A window whose program folder is a temporary folder (no help file there) and whose power requests are
// recorded, on the given command line.
inline TOpcoesJanela OpcoesTeste(const TPastaTemporaria& _APasta, std::vector<std::string> _AArgumentos,
                                 TEnergiaGravada& _AEnergia) {
    TOpcoesJanela opcoes;
    opcoes.Argumentos = std::move(_AArgumentos);
    opcoes.PastaPrograma = _APasta.Caminho();
    opcoes.PeriodoContagemMs = 5;
    opcoes.Localidade = plataforma::LocalidadeBrasil();
    opcoes.Energia = &_AEnergia;
    return opcoes;
}

// Shows the window and waits for its start-up (which ends with the unattended run, when there is one).
inline bool MostrarEIniciar(TJanelaBackup& _AJanela) {
    QSignalSpy inicio(&_AJanela, &TJanelaBackup::InicioConcluido);
    _AJanela.show();
    return inicio.wait(60000);
}

template <typename T> T* Achar(const QWidget& _AJanela, const char* _ANome) {
    T* widget = _AJanela.findChild<T*>(_ANome);
    if (widget == nullptr)
        throw std::logic_error(std::string("sem widget ") + _ANome);
    return widget;
}
