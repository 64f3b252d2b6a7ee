/*
 * Tests process starting on Windows by launching this same test executable as the child, with its
 * role chosen by a mode passed in an environment variable. The child is judged only by what it
 * prints, its exit code and the pid file it writes; AguardarPid waits for that file, so a test
 * knows the child is running before it reads from it, kills it or looks it up. The tests also
 * cover cmd.exe user lines and the program cmd starts, program lookup, ending a left-behind
 * process by its mark, run-to-end execution and a bare pipe with timed reads.
 */
#include "platform/tests/windows/FilhoTeste.h"

#include "platform/Canal.h"
#include "platform/ExecucaoSimples.h"
#include "platform/Processo.h"
#include "platform/ProcessoDeixado.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace plataforma;
using filho_teste::AguardarPid;
using filho_teste::ProcessoTermina;
using filho_teste::TVariavel;

namespace {

// Runs filho_teste::ModoFilho during static initialization, before any TEST body starts.
const int gFilho = filho_teste::ModoFilho();

// Captures the output, feeds _AEntrada as input, and adds one variable "<cVariavel>=<mode>", for
// example "...=argumentos".
TOpcoesInicio OpcoesFilho(const std::string& _AModo, const std::string& _AEntrada = "") {
    TOpcoesInicio opcoes;
    opcoes.Saida = TSaidaFilho::Capturada;
    opcoes.Entrada = _AEntrada;
    opcoes.AmbienteExtra = {std::string(filho_teste::cVariavel) + "=" + _AModo};
    return opcoes;
}

// Calls LerSaida until it reports Fim; the output is expected whole in one string, so each call
// must append to saida rather than replace it.
std::string LerTudo(TProcesso& _AProcesso) {
    std::string saida;
    while (_AProcesso.LerSaida(saida) != TLeitura::Fim) {
    }
    return saida;
}

TEST(TProcessoWindows, ArgumentosChegamIntactosESaidaEErroNoMesmoPipeComOCodigo) {
    // Covers the hard cases of Windows command-line quoting: blanks, inner quotes, an empty
    // argument, backslashes before a quote or at the end, a tab and non-ASCII text.
    const std::vector<std::string> argumentos = {
        "simples",   "com espaço",           "aspas \"dentro\"", "ação € 日本", "",
        R"(barra\)", R"(barras\\ e aspa\")", "tab\tx",           R"(C:\pasta\)"};
    // The line starts with the executable path as argv[0]; the child echoes only the arguments
    // after it.
    std::vector<std::string> linha = {CaminhoExecutavel()};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar(CaminhoExecutavel(), linha, OpcoesFilho("argumentos")), 0);
    EXPECT_GT(processo.Id(), 0);
    std::string esperado;
    for (const std::string& argumento : argumentos)
        esperado += argumento + "\n";
    // "erro" comes after the arguments in the same captured text, so the error stream shares the
    // output pipe and keeps the child's write order.
    EXPECT_EQ(LerTudo(processo), esperado + "erro\n");
    const TFimProcesso fim = processo.Aguardar();
    EXPECT_TRUE(fim.Lido);
    EXPECT_FALSE(fim.PorSinal);
    EXPECT_FALSE(fim.EncerradoPorNos);
    EXPECT_EQ(fim.Codigo, 5);
}

// A text larger than a pipe's usual room reaches the child whole, byte for byte, and then ends; without one the
// child reads the null device.
TEST(TProcessoWindows, EntradaDadaChegaInteiraESemElaONulo) {
    std::string grande;
    while (grande.size() < 200 * 1024)
        grande += "linha ação \xE2\x82\xAC\r\n";
    // Each line ends in \r\n and holds multibyte UTF-8, so any text-mode translation or
    // re-encoding on the way would show as a difference.
    for (const std::string& texto : {grande, std::string()}) {
        TProcesso processo;
        ASSERT_EQ(processo.Iniciar(CaminhoExecutavel(), {"filho"}, OpcoesFilho("entrada", texto)), 0);
        EXPECT_EQ(LerTudo(processo), texto);
        EXPECT_EQ(processo.Aguardar().Codigo, 0);
    }
}

// A silent child: the read gives up in time and keeps nothing; our forced end is told apart from the child's
// own end, and then the output ends.
TEST(TProcessoWindows, LeituraComPrazoEsgotaEEncerrarGrupoEhNosso) {
    TPastaTemporaria pasta;
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar(CaminhoExecutavel(), {"filho", "esperar", pasta / "pid"}, OpcoesFilho("esperar")), 0);
    ASSERT_NE(AguardarPid(pasta / "pid"), 0u);
    std::string saida;
    // A 300 ms limit on a child that never writes.
    EXPECT_EQ(processo.LerSaida(saida, 300), TLeitura::TempoEsgotado);
    EXPECT_EQ(saida, "");
    EXPECT_FALSE(processo.JaTerminou());
    processo.EncerrarGrupo();
    EXPECT_EQ(LerTudo(processo), "");
    const TFimProcesso fim = processo.Aguardar();
    EXPECT_TRUE(fim.EncerradoPorNos);
    // 137 is the 128 + 9 form that a shell reports for a process killed by signal 9.
    EXPECT_EQ(fim.Codigo, 137);
    EXPECT_FALSE(processo.Iniciado());
}

// The user's line runs in cmd.exe as written (quotes, a folder with blanks and accents), and the program that
// cmd starts ends with it when the object goes.
TEST(TProcessoWindows, LinhaDoUsuarioNoCmdEONetoTerminaComOObjeto) {
    TPastaTemporaria pasta;
    const std::string subpasta = pasta / "pasta ção";
    // Built from a u8string so the accented name is read as UTF-8 rather than in the ANSI code
    // page.
    std::filesystem::create_directories(std::filesystem::path(std::u8string(subpasta.begin(), subpasta.end())));
    // IniciarLinhaUsuario takes no options, so the mode goes into this process's own environment
    // for cmd and its child to inherit.
    const TVariavel modo(L"MARDENO_TESTE_FILHO", L"esperar");
    DWORD neto = 0;
    {
        TProcesso processo;
        ASSERT_EQ(IniciarLinhaUsuario(processo, "\"" + CaminhoExecutavel() + "\" esperar \"" + subpasta + "\\pid\"",
                                      subpasta),
                  0);
        neto = AguardarPid(subpasta + "\\pid");
        ASSERT_NE(neto, 0u);
        // The pid file is written by the program cmd started, not by cmd itself.
        EXPECT_NE(static_cast<TIdProcesso>(neto), processo.Id());
        // A zero wait: the grandchild must still be alive while the object exists.
        EXPECT_FALSE(ProcessoTermina(neto, 0));
    }
    EXPECT_TRUE(ProcessoTermina(neto, 5000));
}

TEST(TProcessoWindows, FalhaAoIniciarDevolveOErroDoSistema) {
    TPastaTemporaria pasta;
    struct TCaso {
        std::string Programa;
        std::string Pasta;
        int Erro;
    };
    // A missing program and an existing program with a missing working folder each give their own
    // system code from Iniciar, which returns it rather than throwing.
    for (const TCaso& caso : {TCaso{pasta / "inexistente.exe", "", ERROR_FILE_NOT_FOUND},
                              TCaso{CaminhoExecutavel(), pasta / "nao\\ha", ERROR_PATH_NOT_FOUND}}) {
        TProcesso processo;
        TOpcoesInicio opcoes;
        opcoes.Pasta = caso.Pasta;
        EXPECT_EQ(processo.Iniciar(caso.Programa, {"x"}, opcoes), caso.Erro) << caso.Programa;
        EXPECT_FALSE(processo.Iniciado());
    }
    TProcesso processo;
    EXPECT_EQ(IniciarLinhaFerramenta(processo, "nao-existe-programa-assim a b", {}), ERROR_FILE_NOT_FOUND);
}

TEST(LocalizarProgramaWindows, PastaDoProgramaAntesDoPathComPathextENuncaAPastaAtual) {
    TPastaTemporaria pasta;
    const std::string nome = "resgard-teste-localizar-" + std::to_string(::GetCurrentProcessId());
    // Decoys: one in the current folder and one reachable only through relative PATH entries;
    // neither may be found.
    GravarArquivoTeste(pasta / ("atual\\" + nome + ".exe"), "x");
    GravarArquivoTeste(pasta / ("relativa\\" + nome + ".exe"), "x");
    GravarArquivoTeste(pasta / ("path\\" + nome + ".cmd"), "x");
    // A folder with an .exe name, which must be skipped as a match.
    std::filesystem::create_directories(std::filesystem::path(pasta / ("pasta\\" + nome + ".exe")));
    const std::wstring atualAntes = std::filesystem::current_path().wstring();
    std::filesystem::current_path(std::filesystem::path(pasta / "atual"));
    {
        // Empty, "." and relative entries would all name the current folder or one below it.
        const TVariavel path(L"PATH",
                             windows::Largo(";.;relativa;..\\relativa;" + pasta / "pasta;\"" + pasta / "path\""));
        // Found through the quoted absolute entry, with .cmd added from PATHEXT.
        EXPECT_EQ(LocalizarPrograma(nome), pasta / ("path\\" + nome + ".cmd"));
        // With the extension given, the only candidates are the decoys and the folder, so nothing
        // is found.
        EXPECT_EQ(LocalizarPrograma(nome + ".exe"), "");
        const std::string aoLado = PastaPrograma() + nome + ".exe";
        GravarArquivoTeste(aoLado, "x");
        // A copy beside this program wins over the PATH entry.
        EXPECT_EQ(LocalizarPrograma(nome), aoLado);
        ::DeleteFileW(windows::CaminhoLargo(aoLado).c_str());
        // An absolute name is returned as given, even when it does not exist.
        EXPECT_EQ(LocalizarPrograma("C:\\nao\\existe\\" + nome), "C:\\nao\\existe\\" + nome);
    }
    std::filesystem::current_path(atualAntes);
    const std::string cmd = LocalizarPrograma("cmd");
    EXPECT_TRUE(cmd.size() > 8 && _stricmp(cmd.c_str() + cmd.size() - 8, "\\cmd.exe") == 0) << cmd;
}

// A record names a child by its id and the mark of its start: a wrong mark (the id went to another process)
// leaves the process alone, the right one ends it.
TEST(ProcessoDeixadoWindows, SoAMarcaCertaEncerraOProcesso) {
    EXPECT_EQ(IdProcessoAtual(), static_cast<int64_t>(::GetCurrentProcessId()));
    TPastaTemporaria pasta;
    TProcesso processo;
    ASSERT_EQ(processo.Iniciar(CaminhoExecutavel(), {"filho", "esperar", pasta / "pid"}, OpcoesFilho("esperar")), 0);
    ASSERT_NE(AguardarPid(pasta / "pid"), 0u);
    const TProcessoDeixado deixado = IdentificarProcesso(processo.Id());
    ASSERT_FALSE(deixado.Marca.empty());
    EXPECT_EQ(IdentificarProcesso(processo.Id()).Marca, deixado.Marca);

    // A wrong mark still returns true, yet the process keeps running, so true does not mean a
    // process was ended.
    EXPECT_TRUE(EncerrarProcessoDeixado({deixado.Id, deixado.Marca + "0"}, 1));
    EXPECT_FALSE(processo.JaTerminou());
    EXPECT_TRUE(EncerrarProcessoDeixado(deixado, 5));
    EXPECT_TRUE(processo.JaTerminou());
    // Once the process is gone, its id gives an empty mark.
    EXPECT_EQ(IdentificarProcesso(processo.Id()).Marca, "");
}

TEST(ExecutarAteOFimWindows, SaidaECodigoOuErroAoIniciar) {
    const TVariavel modo(L"MARDENO_TESTE_FILHO", L"argumentos");
    const TResultadoExecucao resultado = ExecutarAteOFim(CaminhoExecutavel(), {"filho", "a b", "ç"});
    EXPECT_EQ(resultado.Saida, "a b\nç\nerro\n");
    EXPECT_EQ(resultado.Codigo, 5);
    // Unlike TProcesso::Iniciar, a start failure here is thrown, not returned.
    EXPECT_THROW(ExecutarAteOFim("nao-existe-programa-assim", {"x"}), std::runtime_error);
}

TEST(CanalWindows, PipeComPrazoDadosEFim) {
    TPipe pipe;
    ASSERT_EQ(CriarPipe(pipe), 0);
    std::string lido;
    EXPECT_EQ(pipe.Leitura.Ler(lido, 200), TLeitura::TempoEsgotado);
    ASSERT_EQ(pipe.Escrita.Escrever("ação\n"), 0);
    EXPECT_EQ(pipe.Leitura.Ler(lido, 1000), TLeitura::Dados);
    EXPECT_EQ(lido, "ação\n");
    // What was written before the writer closed still comes first.
    ASSERT_EQ(pipe.Escrita.Escrever("fim"), 0);
    pipe.Escrita.Fechar();
    // Ler appends: the earlier "ação\n" stays in lido ahead of "fim".
    EXPECT_EQ(pipe.Leitura.Ler(lido, 1000), TLeitura::Dados);
    EXPECT_EQ(lido, "ação\nfim");
    EXPECT_EQ(pipe.Leitura.Ler(lido, 1000), TLeitura::Fim);
    EXPECT_FALSE(pipe.Leitura.EhTerminal());
}

} // namespace
