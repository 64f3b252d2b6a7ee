#include "pontelar/core/SyncthingSetup_U.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/Arquivo.h"
#include "platform/CaminhosUtf8.h"
#include "platform/CodigoPagina.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Processo.h"
#include "platform/Utf8.h"
#include "pontelar/core/IdDispositivo.h"
#include "pontelar/core/Recursos.h"
#include "pontelar/core/Segredo.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace {

using std::chrono::milliseconds;

// How often the end of the setup program is looked for, and how long it may clean up after a stop.
constexpr milliseconds cIntervaloEspera(50);
constexpr milliseconds cTempoTerminoPedido(5000);
// How much of the setup program's log a failure shows, and how much of its end is read for that (a log with a
// package manager's output can be long).
constexpr size_t cLinhasLogSetup = 10;
constexpr uint64_t cFimLogLido = 64 * 1024;

bool Existe(const std::string& _ACaminho) {
    plataforma::TInfoArquivo dados;
    return plataforma::InfoCaminho(_ACaminho, false, dados) == 0;
}

bool EhExecutavel(const std::string& _ACaminho) {
    return plataforma::Executavel(_ACaminho);
}

// A stop while the setup program runs: it may clean up for a while, then the process object ends it by force.
void Interromper(plataforma::TProcesso& _AProcesso) {
    _AProcesso.PedirTerminoGrupo();
    const auto limite = std::chrono::steady_clock::now() + cTempoTerminoPedido;
    while (!_AProcesso.JaTerminou() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(cIntervaloEspera);
}

// The last lines of a text log that may be long: only its end is read. Valid UTF-8 (as shell scripts write) is
// taken as it is; anything else by its byte-order mark, else as the ANSI code page. Empty when it cannot be read.
std::vector<std::string> UltimasLinhas(const std::string& _AArquivo, size_t _AQuantas) {
    plataforma::TArquivo arquivo;
    plataforma::TInfoArquivo info;
    if (arquivo.Abrir(_AArquivo, {}) != 0 || arquivo.Informacoes(info) != 0)
        return {};
    const uint64_t inicio = info.Tamanho > cFimLogLido ? info.Tamanho - cFimLogLido : 0;
    std::string bytes(static_cast<size_t>(info.Tamanho - inicio), '\0');
    size_t lidos = 0;
    for (size_t n = 1; lidos < bytes.size() && n > 0; lidos += n)
        if (arquivo.LerEm(bytes.data() + lidos, bytes.size() - lidos, inicio + lidos, n) != 0)
            return {};
    bytes.resize(lidos);
    // A cut line (perhaps cut inside a character) is no line.
    if (inicio > 0)
        bytes.erase(0, std::min(bytes.size(), bytes.find('\n') + 1));
    std::string texto = plataforma::Utf8Valido(bytes) ? bytes : plataforma::TextoPelaMarca(bytes);
    if (texto.rfind("\xEF\xBB\xBF", 0) == 0)
        texto.erase(0, 3);
    std::vector<std::string> linhas = DividirLinhas(texto);
    if (linhas.size() > _AQuantas)
        linhas.erase(linhas.begin(), linhas.end() - static_cast<std::ptrdiff_t>(_AQuantas));
    return linhas;
}

} // namespace

std::string TextoEntre(std::string_view _ATexto, std::string_view _AInicio, std::string_view _AFim) {
    // Upper case of ASCII letters keeps every byte where it was, so positions hold for the original text.
    const std::string texto = MaiusculasAscii(_ATexto);
    const size_t inicio = texto.find(MaiusculasAscii(_AInicio));
    if (inicio == std::string::npos)
        return std::string();
    const size_t conteudo = inicio + _AInicio.size();
    const size_t fim = texto.find(MaiusculasAscii(_AFim), conteudo);
    if (fim == std::string::npos)
        return std::string();
    return std::string(_ATexto.substr(conteudo, fim - conteudo));
}

std::string LerArquivoTexto(const std::string& _AArquivo) {
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(_AArquivo, {}))
        throw EErro("Não foi possível abrir o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
    std::string bytes;
    char bloco[65536];
    for (size_t lidos = 1; lidos > 0; bytes.append(bloco, lidos))
        if (const int erro = arquivo.Ler(bloco, sizeof bloco, lidos))
            throw EErro("Não foi possível ler o arquivo \"" + _AArquivo + "\". " + plataforma::TextoErro(erro));
    return plataforma::TextoPelaMarca(bytes);
}

TSyncThingSetup& TSyncThingSetup::Execute() {
    FContexto.AdicionarLog("Iniciando instalação...");
    ALogFile = FContexto.PastaPrograma + cArquivoLogSetup;
    // The OpenSSL libraries that the Windows build also carries have no place here: libcurl brings its own TLS.
    ExtrairRecurso(cRecursoSetup);
    const int codigo = ExecutarEAguardar(std::string(cProgramaSetup) + " /allusers /silent /log=\"" + ALogFile + "\"",
                                         cSwShowNormal, cInfinito);
    if (codigo != 0) {
        // What went wrong is in the setup program's log; without it the run would fail later on a missing
        // configuration, or go on with one that an earlier installation left.
        MostrarFimLogSetup();
        throw EErro(codigo == cSemCodigoSaida
                        ? "A instalação do Syncthing falhou: o instalador não pôde ser executado ou foi interrompido."
                        : "A instalação do Syncthing falhou (código de saída " + std::to_string(codigo) + ").");
    }
    FContexto.AdicionarLog("Instalação concluída, log em \"" + ALogFile + "\"");

    const std::string configuracao = LerArquivoTexto(FContexto.Config.ArquivoConfigSyncthing);
    FContexto.Vars.ChaveAPILocal = TextoEntre(configuracao, "<apikey>", "</apikey>");
    FContexto.AdicionarLog("Chave API local \"" + OcultarSegredo(FContexto.Vars.ChaveAPILocal) + "\"");
    FContexto.Vars.IDLocal = TextoEntre(configuracao, "<device id=\"", "\"");
    // The first device element is the local one only in a fresh configuration; once other devices or folders
    // are there (a second run), it may be any of them. The certificate beside the configuration is the device.
    if (const std::string id = IdDispositivoDoCertificado(FContexto.Config.ArquivoCertificadoDispositivo());
        !id.empty())
        FContexto.Vars.IDLocal = id;
    FContexto.AdicionarLog("ID local \"" + FContexto.Vars.IDLocal + "\"");
    return *this;
}

void TSyncThingSetup::ExtrairRecurso(const std::string& _ANome) {
    std::string nomeArquivo = _ANome;
    if (const size_t sublinhado = nomeArquivo.find('_'); sublinhado != std::string::npos)
        nomeArquivo[sublinhado] = '.';
    const std::string caminho = FContexto.PastaPrograma + nomeArquivo;
    if (Existe(caminho))
        return;
    const std::optional<std::string_view> bytes = LerRecurso(_ANome);
    if (!bytes)
        throw EErro("O programa não traz o recurso \"" + _ANome + "\".");
    try {
        plataforma::GravarArquivoNovo(caminho, *bytes, true);
    } catch (const std::system_error& e) {
        throw EErro("Não foi possível gravar o arquivo \"" + caminho + "\". " +
                    plataforma::TextoErro(e.code().value()));
    }
}

void TSyncThingSetup::MostrarFimLogSetup() const {
    const std::vector<std::string> linhas = UltimasLinhas(ALogFile, cLinhasLogSetup);
    if (linhas.empty()) {
        FContexto.AdicionarLog("O instalador não deixou log em \"" + ALogFile + "\".");
        return;
    }
    FContexto.AdicionarLog("Últimas linhas do log da instalação \"" + ALogFile + "\":");
    for (const std::string& linha : linhas)
        FContexto.AdicionarLog("  " + linha);
}

std::string TSyncThingSetup::LocalizarPrograma(const std::string& _ANome) const {
    if (_ANome.find('/') == std::string::npos && EhExecutavel(FContexto.PastaPrograma + _ANome))
        return FContexto.PastaPrograma + _ANome;
    return plataforma::LocalizarPrograma(_ANome);
}

int TSyncThingSetup::ExecutarEAguardar(const std::string& _AComando, int, uint32_t _ATempoMs) {
    std::vector<std::string> argumentos = plataforma::DividirLinhaComando(_AComando);
    if (argumentos.empty())
        return cSemCodigoSaida;
    const std::string programa = LocalizarPrograma(argumentos[0]);
    if (programa.empty())
        return cSemCodigoSaida;
    // Like a program started from a window, the child has no console to write into.
    plataforma::TOpcoesInicio opcoes;
    opcoes.Saida = plataforma::TSaidaFilho::Descartada;
    plataforma::TProcesso processo;
    if (processo.Iniciar(programa, argumentos, opcoes) != 0)
        return cSemCodigoSaida;
    const auto inicio = std::chrono::steady_clock::now();
    while (!processo.JaTerminou()) {
        if (_ATempoMs != cInfinito && std::chrono::steady_clock::now() - inicio >= milliseconds(_ATempoMs))
            return cSemCodigoSaida;
        if (FContexto.Parada.Aguardar(cIntervaloEspera)) {
            Interromper(processo);
            throw EAbortSilencioso();
        }
    }
    const plataforma::TFimProcesso fim = processo.Aguardar();
    return fim.Lido && !fim.PorSinal ? fim.Codigo : cSemCodigoSaida;
}
