#include "common/ExecutarCapturando.h"

#include "platform/Processo.h"

#include <algorithm>

namespace {

// How long the runner waits for output before it lets the caller handle its waiting events.
constexpr int cIntervaloEsperaMs = 100;

// Length of the first line of the pending text with its line end, or 0 while no complete line is there.
// A CR LF pair ends at the LF and a lone CR ends a line by itself; a CR that is the last character waits,
// because its LF may still be on the way.
size_t FimPrimeiraLinha(const std::string& _APendente) {
    size_t cr = _APendente.find('\r');
    if (cr != std::string::npos && cr + 1 == _APendente.size())
        cr = std::string::npos;
    const size_t lf = _APendente.find('\n');
    if (cr != std::string::npos && (lf == std::string::npos || lf > cr + 1))
        return cr + 1;
    return lf == std::string::npos ? 0 : lf + 1;
}

std::string SemFinaisLinha(std::string _ALinha) {
    while (!_ALinha.empty() && (_ALinha.back() == '\r' || _ALinha.back() == '\n'))
        _ALinha.pop_back();
    return _ALinha;
}

bool EmBranco(const std::string& _ATexto) {
    return _ATexto.find_first_not_of(' ') == std::string::npos;
}

// A tool that shows its progress in place prints a text, backspaces over it, blanks it out and backspaces
// again. Hands each such text that comes before the first line end to the progress handler and drops it
// with its backspaces from the pending text.
void CortarProgresso(std::string& _APendente, const TProgressoSaidaEvent& _AProgresso, bool& _AAbortar) {
    for (;;) {
        const size_t retrocesso = _APendente.find('\b');
        const size_t fimLinha = _APendente.find_first_of("\r\n");
        if (retrocesso == std::string::npos || (fimLinha != std::string::npos && fimLinha < retrocesso))
            return;
        const std::string texto = _APendente.substr(0, retrocesso);
        _APendente.erase(0, _APendente.find_first_not_of('\b', retrocesso)); // npos: all of it
        if (!EmBranco(texto))
            _AProgresso(texto, _AAbortar);
    }
}

void CortarLinhas(std::string& _APendente, const TLinhaSaidaEvent& _AEvento, const TProgressoSaidaEvent& _AProgresso,
                  bool& _AAbortar) {
    if (_AProgresso)
        CortarProgresso(_APendente, _AProgresso, _AAbortar);
    for (size_t fim = FimPrimeiraLinha(_APendente); fim > 0; fim = FimPrimeiraLinha(_APendente)) {
        _AEvento(SemFinaisLinha(_APendente.substr(0, fim)), _AAbortar);
        _APendente.erase(0, fim);
        if (_AProgresso)
            CortarProgresso(_APendente, _AProgresso, _AAbortar);
    }
}

// Reads the output until it ends or the abort flag is set, handing complete lines to the handler; what is
// left of the text stays in _APendente. Without a handler the output is read and dropped.
void LerSaida(plataforma::TProcesso& _AProcesso, const TLinhaSaidaEvent& _AEvento, const TEsperaEvent& _AEspera,
              const TProgressoSaidaEvent& _AProgresso, std::string& _APendente, bool& _AAbortar) {
    plataforma::TDecodificadorSaida decodificador;
    while (!_AAbortar) {
        std::string bytes;
        const plataforma::TLeitura lida = _AProcesso.LerSaida(bytes, cIntervaloEsperaMs);
        if (lida == plataforma::TLeitura::TempoEsgotado && _AEspera)
            _AEspera(_AAbortar);
        if (lida == plataforma::TLeitura::Fim)
            break;
        if (lida != plataforma::TLeitura::Dados || !_AEvento)
            continue;
        // A zero byte is no text; the bytes after it are (they are not cut off with it).
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
        _APendente += decodificador.Decodificar(bytes);
        CortarLinhas(_APendente, _AEvento, _AProgresso, _AAbortar);
    }
    if (_AEvento)
        _APendente += decodificador.Finalizar();
}

uint32_t CodigoSaida(const plataforma::TFimProcesso& _AFim) {
    if (!_AFim.Lido)
        return cCodigoNaoLido;
    if (_AFim.PorSinal)
        return cCodigoBaseSinal + static_cast<uint32_t>(_AFim.Codigo);
    return static_cast<uint32_t>(_AFim.Codigo);
}

// Ends the tool's process group on the handler's request. A tool that had already ended keeps its own code.
uint32_t EncerrarAPedido(plataforma::TProcesso& _AProcesso) {
    _AProcesso.EncerrarGrupo();
    const plataforma::TFimProcesso fim = _AProcesso.Aguardar();
    if (fim.Lido && fim.EncerradoPorNos)
        return cCodigoCancelado;
    return CodigoSaida(fim);
}

} // namespace

uint32_t ExecutarCapturando(const std::string& _AComando, const std::string& _AParametros,
                            const TLinhaSaidaEvent& _AEvento, const TEsperaEvent& _AEspera,
                            const plataforma::TPrepararArgumentos& _APreparar, const std::string& _AEntrada,
                            const TProgressoSaidaEvent& _AProgresso) {
    plataforma::TOpcoesInicio opcoes;
    opcoes.Saida = plataforma::TSaidaFilho::Capturada;
    opcoes.Entrada = _AEntrada;
    // On an exception the object ends the tool's group before its output pipe closes.
    plataforma::TProcesso processo;
    if (plataforma::IniciarLinhaFerramenta(processo, _AComando + " " + _AParametros, opcoes, _APreparar) != 0)
        return processo.ErroCanais() != 0 ? static_cast<uint32_t>(processo.ErroCanais()) : cCodigoNaoIniciado;

    std::string pendente;
    bool abortar = false;
    LerSaida(processo, _AEvento, _AEspera, _AEvento ? _AProgresso : nullptr, pendente, abortar);
    const uint32_t resultado = abortar ? EncerrarAPedido(processo) : CodigoSaida(processo.Aguardar());

    if (_AEvento && !pendente.empty()) {
        bool semEfeito = false; // the tool has ended: there is nothing left to stop
        // A tool stopped on our request leaves the progress text it was writing (7-Zip's "41% + file"), which is
        // no line of its output: a console would print it as a status line that stays, and the error text too.
        if (abortar && _AProgresso)
            _AProgresso(SemFinaisLinha(pendente), semEfeito);
        else
            _AEvento(SemFinaisLinha(pendente), semEfeito);
    }
    return resultado;
}

std::string CitarArgumento(const std::string& _ATexto) {
    std::string citado = "\"";
    size_t barras = 0;
    for (char c : _ATexto) {
        if (c == '\\') {
            ++barras;
        } else if (c == '"') {
            citado.append(barras * 2 + 1, '\\');
            barras = 0;
        } else {
            citado.append(barras, '\\');
            barras = 0;
        }
        if (c != '\\')
            citado += c;
    }
    citado.append(barras * 2, '\\');
    return citado + "\"";
}
