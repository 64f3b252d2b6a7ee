/*
 * Implements the console's replacements for the job window's dialogs, status bar and progress bar,
 * together with the interrupt handling shared with the run. Every message and question passes
 * through Escrever, which first wipes any progress line. Progress is drawn in place with a
 * carriage return, only on a terminal and a few times a second, and is redrawn under each new
 * status line. Questions loop on the line reader until an answer is recognised, and end of input
 * maps to Nao, or to Cancelar when offered. Outside a run an interrupt ends the process. During a
 * run it sets a flag that ProcessarMensagens turns into the cancel callback.
 */
#include "resgard/console/TInterfaceConsole.h"

#include "resgard/console/EditorTarefaConsole.h"

#include "common/Texto.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Termino.h"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <thread>

namespace {

// Both flags are volatile sig_atomic_t so that the interrupt handler and the main flow can each
// read and write them.
volatile std::sig_atomic_t gEmExecucao = 0;
volatile std::sig_atomic_t gInterrupcao = 0;

// Outside a run, the handler restores the terminal and exits with 130. Inside a run it only raises
// the flag, and the cancel happens later when ProcessarMensagens polls it.
void AoInterromper() noexcept {
    if (!gEmExecucao) {
        plataforma::LimparParaTermino();
        plataforma::SairImediatamente(130); // outside a run: end without saving
    }
    gInterrupcao = 1;
}

std::string Normalizar(const std::string& resposta) {
    return Minusculas(Aparar(resposta));
}

// A progress line must fit one row, or the return to its start would leave the rest behind.
constexpr size_t cLarguraLinhaProgresso = 79;
constexpr auto cIntervaloProgresso = std::chrono::milliseconds(250);

// The first _ACaracteres characters of a UTF-8 text.
std::string Encurtar(const std::string& _ATexto, size_t _ACaracteres) {
    // A byte starts a character unless its top two bits are 10. With "ação" and a limit of 2, the
    // starts are bytes 0, 1, 3 and 5, and the third start (byte 3) returns substr(0, 3), which is
    // "aç".
    size_t caracteres = 0;
    for (size_t i = 0; i < _ATexto.size(); ++i)
        if ((static_cast<unsigned char>(_ATexto[i]) & 0xC0) != 0x80 && caracteres++ == _ACaracteres)
            return _ATexto.substr(0, i);
    return _ATexto;
}

} // namespace

void InstalarTratamentoInterrupcao() {
    plataforma::InstalarInterrupcao(AoInterromper);
    plataforma::InstalarTerminoLimpo();
}

void DefinirEmExecucao(bool _AEmExecucao) {
    gEmExecucao = _AEmExecucao ? 1 : 0;
}

// Reading clears the flag, so one interrupt triggers at most one cancel.
bool InterrupcaoPedida() {
    const bool pedida = gInterrupcao != 0;
    gInterrupcao = 0;
    return pedida;
}

TInterfaceConsole::TInterfaceConsole(TLeitorLinhas& _ALeitor, std::ostream& _ASaida, std::ostream& _AErro,
                                     int _ASegundosContagem, bool _ATerminal)
    : FLeitor(_ALeitor), FSaida(_ASaida), FErro(_AErro), FSegundosContagem(_ASegundosContagem), FTerminal(_ATerminal) {}

void TInterfaceConsole::Escrever(std::ostream& _AFluxo, const std::string& _ATexto) {
    ApagarLinhaProgresso();
    // CR LF pairs are replaced first, so one line break never becomes two; a lone CR then becomes
    // LF as well.
    _AFluxo << SubstituirTudo(SubstituirTudo(_ATexto, "\r\n", "\n"), "\r", "\n") << std::endl;
}

std::ostream& TInterfaceConsole::Saida() {
    ApagarLinhaProgresso();
    return FSaida;
}

void TInterfaceConsole::MostrarMensagem(const std::string& _ATexto) {
    Escrever(FSaida, _ATexto);
    Saida() << "[OK: Enter]" << std::endl;
    // The line is read only to wait for Enter; its content and the end of input are ignored.
    FLeitor.LerLinha();
}

void TInterfaceConsole::MostrarErro(const std::string& _ATexto) {
    Escrever(FErro, _ATexto);
    Saida() << "[OK: Enter]" << std::endl;
    FLeitor.LerLinha();
}

void TInterfaceConsole::Avisar(const std::string& _ATexto) {
    Escrever(FErro, _ATexto);
}

TResposta TInterfaceConsole::Responder(const std::string& _ATexto, bool _AComCancelar) {
    for (;;) {
        Escrever(FSaida, _ATexto);
        Saida() << (_AComCancelar ? "(s/n/c) " : "(s/n) ") << std::flush;
        const auto linha = FLeitor.LerLinha();
        // An unrecognised answer repeats the whole question, text included.
        if (!linha)
            return _AComCancelar ? TResposta::Cancelar : TResposta::Nao;
        const std::string r = Normalizar(*linha);
        if (r == "s" || r == "sim" || r == "y" || r == "yes")
            return TResposta::Sim;
        if (r == "n" || r == "nao" || r == "não" || r == "no")
            return TResposta::Nao;
        if (_AComCancelar && (r == "c" || r == "cancelar" || r == "cancel"))
            return TResposta::Cancelar;
    }
}

TResposta TInterfaceConsole::Confirmar(const std::string& _ATexto, bool _AComCancelar) {
    return Responder(_ATexto, _AComCancelar);
}

TResposta TInterfaceConsole::Perguntar(const std::string& _ATexto, const std::string&) {
    return Responder(_ATexto, false);
}

std::optional<std::string> TInterfaceConsole::EscolherArquivoGravar(const std::string& _AProposto,
                                                                    const std::string& _AExtensaoPadrao) {
    Saida() << "Gravar como [" << _AProposto << "]: " << std::flush;
    const auto linha = FLeitor.LerLinha();
    if (!linha)
        return std::nullopt;
    const std::string escolhido = Aparar(*linha);
    if (escolhido.empty())
        return _AProposto;
    // A relative answer is made absolute against the current directory. The default extension is
    // added only when the path has none, so "copia" becomes "<current
    // dir>/copia.<_AExtensaoPadrao>".
    std::filesystem::path caminho = std::filesystem::absolute(plataforma::CaminhoDeUtf8(escolhido));
    if (!caminho.has_extension())
        caminho += plataforma::CaminhoDeUtf8("." + _AExtensaoPadrao);
    return plataforma::Utf8DeCaminho(caminho);
}

std::optional<std::string> TInterfaceConsole::EscolherPasta(const std::string& _ATitulo) {
    Saida() << _ATitulo << " " << std::flush;
    const auto linha = FLeitor.LerLinha();
    if (!linha || Aparar(*linha).empty())
        return std::nullopt;
    return Aparar(*linha);
}

// Each number stays on screen for about one second. An answer that is not recognised waits out the
// rest of that second, and after end of input the loop only sleeps. If the count runs out, the
// result is true, meaning hibernate.
bool TInterfaceConsole::ContagemHibernar() {
    Saida() << "Hibernar em? (s/n)" << std::endl;
    for (int restante = FSegundosContagem; restante > 0; --restante) {
        Saida() << restante << std::endl;
        if (FLeitor.Fim()) {
            std::this_thread::sleep_for(std::chrono::seconds(1)); // nobody answers: the countdown goes on
            continue;
        }
        const auto inicio = std::chrono::steady_clock::now();
        const auto linha = FLeitor.LerLinha(1000);
        if (linha) {
            const std::string r = Normalizar(*linha);
            if (r == "s" || r == "sim" || r == "y" || r == "yes")
                return true;
            if (r == "n" || r == "nao" || r == "não" || r == "no")
                return false;
        }
        const auto gasto = std::chrono::steady_clock::now() - inicio;
        if (gasto < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::seconds(1) - gasto);
    }
    Saida() << 0 << std::endl;
    return true;
}

void TInterfaceConsole::MostrarErrosExecucao(const std::string& _ATexto) {
    RelatarFalha(_ATexto);
    // The remembered text lets PerguntarRepetirCopias skip reprinting the same failures right
    // after this box.
    FFalhasNaCaixa = _ATexto;
    Saida() << "[OK: Enter]" << std::endl;
    FLeitor.LerLinha();
}

TResposta TInterfaceConsole::PerguntarRepetirCopias(const std::string& _ATexto, const std::string&) {
    // The first question follows the box with the same failures; after a retry they are new ones.
    if (_ATexto != FFalhasNaCaixa)
        RelatarFalha(_ATexto);
    FFalhasNaCaixa.clear();
    return Responder("Repetir as cópias que falharam?", false);
}

void TInterfaceConsole::RelatarFalha(const std::string& _ATexto) {
    Escrever(FErro, _ATexto);
}

void TInterfaceConsole::DefinirTitulo(const std::string& _ATitulo) {
    Escrever(FSaida, _ATitulo);
}

void TInterfaceConsole::DefinirStatus(const std::string& _ATexto) {
    // A repeated status is dropped, so it neither prints again nor clears the progress text.
    if (_ATexto == FUltimoStatus)
        return;
    FUltimoStatus = _ATexto;
    // A new status line begins another step; a progress text of the step before is over.
    FTextoProgresso.clear();
    Escrever(FSaida, _ATexto);
    // The progress stays below the lines that scroll past it.
    if (FTerminal && FProgressoVisivel && FUltimoPercentual >= 0)
        DesenharLinhaProgresso();
}

void TInterfaceConsole::DefinirStatusProgresso(const std::string& _ATexto) {
    if (!FTerminal || !FProgressoVisivel)
        return;
    FTextoProgresso = _ATexto;
    MostrarLinhaProgresso();
}

void TInterfaceConsole::DefinirProgresso(int64_t _AMaximo, int64_t _APosicao) {
    if (!FTerminal || !FProgressoVisivel || _AMaximo <= 0)
        return;
    // For example, 37 of 200 gives 18. The clamp keeps a position beyond the maximum at 100, and
    // an unchanged percentage draws nothing.
    const int percentual = static_cast<int>(std::clamp<int64_t>(_APosicao * 100 / _AMaximo, 0, 100));
    if (percentual == FUltimoPercentual)
        return;
    FUltimoPercentual = percentual;
    MostrarLinhaProgresso();
}

void TInterfaceConsole::MostrarProgresso(bool _AVisivel) {
    // Hiding resets the percentage to -1, so DefinirStatus draws no progress line until the next
    // DefinirProgresso.
    FProgressoVisivel = _AVisivel;
    if (_AVisivel)
        return;
    ApagarLinhaProgresso();
    FTextoProgresso.clear();
    FUltimoPercentual = -1;
}

// Drawn at most a few times a second; the next status line draws what was left out.
void TInterfaceConsole::MostrarLinhaProgresso() {
    const auto agora = std::chrono::steady_clock::now();
    // A skipped update is not queued. Only the stored text and percentage survive for the next
    // draw.
    if (agora - FUltimoProgresso < cIntervaloProgresso)
        return;
    FUltimoProgresso = agora;
    DesenharLinhaProgresso();
}

// The progress text of the tool when it holds its own percentage (7-Zip's), else our percentage and the text
// (the file that the internal writer packs), if any.
void TInterfaceConsole::DesenharLinhaProgresso() {
    // On empty text, inicio is 0 and digitos is npos, so the percentage prefix is used. " 42% arq"
    // gives inicio 1 and digitos 3 with '%' there, and is shown as it is. "arq" has digitos equal
    // to inicio and becomes "Progresso: N% arq".
    const size_t inicio = std::min(FTextoProgresso.find_first_not_of(' '), FTextoProgresso.size());
    const size_t digitos = FTextoProgresso.find_first_not_of("0123456789", inicio);
    const bool comPercentual = digitos > inicio && digitos != std::string::npos && FTextoProgresso[digitos] == '%';
    std::string linha = FTextoProgresso;
    if (!comPercentual)
        linha = "Progresso: " + std::to_string(std::max(FUltimoPercentual, 0)) + "%" +
                (FTextoProgresso.empty() ? "" : " " + FTextoProgresso);
    // The carriage return goes back to the row's start, and "\033[K" erases what a longer earlier
    // line left past the new end.
    FSaida << '\r' << Encurtar(linha, cLarguraLinhaProgresso) << "\033[K" << std::flush;
    FLinhaNaTela = true;
}

void TInterfaceConsole::ApagarLinhaProgresso() {
    if (!FLinhaNaTela)
        return;
    // FLinhaNaTela keeps this from emitting erase codes when no progress line is drawn, for
    // instance on output that is not a terminal.
    FSaida << "\r\033[K" << std::flush;
    FLinhaNaTela = false;
}

void TInterfaceConsole::ProcessarMensagens() {
    // The flag is consumed even when no cancel callback is set.
    if (InterrupcaoPedida() && AoCancelar)
        AoCancelar();
}

void TInterfaceConsole::EditarTarefa(plataforma::TTarefa& _ATarefa) {
    EditarTarefaConsole(FLeitor, Saida(), _ATarefa);
}
