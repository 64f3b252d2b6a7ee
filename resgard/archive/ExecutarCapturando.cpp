#include "resgard/archive/ExecutarCapturando.h"

#include "platform/Processo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the runner waits for output before it lets the caller handle its waiting events.
constexpr int cIntervaloEsperaMs = 100;
constexpr size_t cBytesPorLeitura = 255;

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
void LerSaida(int _ALeitura, const TLinhaSaidaEvent& _AEvento, const TEsperaEvent& _AEspera,
              const TProgressoSaidaEvent& _AProgresso, std::string& _APendente, bool& _AAbortar) {
    plataforma::TDecodificadorSaida decodificador;
    char bloco[cBytesPorLeitura];
    while (!_AAbortar) {
        pollfd aguardado{_ALeitura, POLLIN, 0};
        const int prontos = ::poll(&aguardado, 1, cIntervaloEsperaMs);
        if (prontos == 0 && _AEspera)
            _AEspera(_AAbortar);
        if (prontos == 0 || (prontos < 0 && errno == EINTR))
            continue;
        const ssize_t lidos = prontos < 0 ? -1 : ::read(_ALeitura, bloco, sizeof bloco);
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos <= 0)
            break;
        if (!_AEvento)
            continue;
        // A zero byte is no text; the bytes after it are (they are not cut off with it).
        std::string bytes(bloco, static_cast<size_t>(lidos));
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
    const bool terminouSozinho = _AProcesso.JaTerminou();
    _AProcesso.EncerrarGrupo();
    const plataforma::TFimProcesso fim = _AProcesso.Aguardar();
    if (!terminouSozinho && fim.Lido && fim.PorSinal && fim.Codigo == SIGKILL)
        return cCodigoCancelado;
    return CodigoSaida(fim);
}

// A pipe that already holds the whole text and is closed for writing, for a tool's standard input. The text
// has to fit into the pipe at once (a password does), since nobody writes while the tool runs. Returns 0 or
// the platform's error code.
int CriarEntrada(const std::string& _ATexto, plataforma::TDescritor& _ALeitura) {
    plataforma::TPipe pipe;
    if (const int erro = plataforma::CriarPipe(pipe); erro != 0)
        return erro;
    if (_ATexto.size() >= 65536 && ::fcntl(pipe.Escrita.Valor(), F_SETPIPE_SZ, static_cast<int>(_ATexto.size())) < 0)
        return errno;
    ::fcntl(pipe.Escrita.Valor(), F_SETFL, O_NONBLOCK);
    for (size_t feito = 0; feito < _ATexto.size();) {
        const ssize_t n = ::write(pipe.Escrita.Valor(), _ATexto.data() + feito, _ATexto.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        feito += static_cast<size_t>(n);
    }
    _ALeitura = std::move(pipe.Leitura);
    return 0;
}

} // namespace

uint32_t ExecutarCapturando(const std::string& _AComando, const std::string& _AParametros,
                            const TLinhaSaidaEvent& _AEvento, const TEsperaEvent& _AEspera,
                            const plataforma::TPrepararArgumentos& _APreparar, const std::string& _AEntrada,
                            const TProgressoSaidaEvent& _AProgresso) {
    plataforma::TPipe pipe;
    if (const int erro = plataforma::CriarPipe(pipe); erro != 0)
        return static_cast<uint32_t>(erro);
    plataforma::TDescritor entrada;
    if (!_AEntrada.empty())
        if (const int erro = CriarEntrada(_AEntrada, entrada); erro != 0)
            return static_cast<uint32_t>(erro);
    // Declared after the pipe, so that on an exception the tool's group is ended before the pipe closes.
    plataforma::TProcesso processo;
    if (plataforma::IniciarLinhaFerramenta(processo, _AComando + " " + _AParametros, pipe.Escrita.Valor(), _APreparar,
                                           entrada.Valor()) != 0)
        return cCodigoNaoIniciado;
    // Without our copy of the write end, the end of output shows once the tool and everything it started have
    // closed theirs.
    pipe.Escrita.Fechar();
    entrada.Fechar();

    std::string pendente;
    bool abortar = false;
    LerSaida(pipe.Leitura.Valor(), _AEvento, _AEspera, _AEvento ? _AProgresso : nullptr, pendente, abortar);
    const uint32_t resultado = abortar ? EncerrarAPedido(processo) : CodigoSaida(processo.Aguardar());
    pipe.Leitura.Fechar();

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
