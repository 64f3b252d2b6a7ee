#include "common/nCifraSenha.h"
#include "resgard/archive/SeteZip.h"
#include "testsupport/ExemploTrabalho.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/ScriptsTeste.h"
#include "testsupport/SeteZipTeste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct TResultado {
    int Codigo = -1;
    std::string Saida;
    std::string Erro;
};

// Runs the console program with the given answers on its standard input.
TResultado Executar(const TPastaTemporaria& pasta, const std::string& argumentos, const std::string& entrada,
                    const std::string& usuario = "") {
    GravarArquivoTeste(pasta / "entrada.txt", entrada);
    const std::string comando = (usuario.empty() ? "" : "runuser -u " + usuario + " -- ") + std::string(RESGARD_CLI) +
                                " " + argumentos + " < " + (pasta / "entrada.txt") + " 2> " + (pasta / "erro.txt");
    TResultado r;
    r.Saida = ExecutarTeste("cd " + pasta.Caminho() + " && " + comando, &r.Codigo);
    r.Erro = LerArquivoTeste(pasta / "erro.txt");
    return r;
}

} // namespace

TEST(ProgramaConsole, NovoTrabalhoGravadoComGSimSimEhOExemplo) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "novo.rsg";
    const TResultado r = Executar(pasta, job, "g\ns\ns\nq\n");
    EXPECT_EQ(r.Codigo, 0) << r.Saida << r.Erro;
    EXPECT_NE(r.Saida.find("Mardeno - Backup [" + job + "]"), std::string::npos) << r.Saida;
    EXPECT_NE(r.Saida.find("Gravar Origem/Destino?\n" + job + "\n(s/n)"), std::string::npos) << r.Saida;
    EXPECT_NE(r.Saida.find("Sobrescrever arquivo?\n" + job), std::string::npos);
    const std::string gravado = LerArquivoTeste(job);
    EXPECT_EQ(gravado, ExemploTrabalhoNovo(CriptografarSenha("velocrane")));

    // Loading and saving again changes no byte; closing an unchanged job asks nothing.
    const TResultado denovo = Executar(pasta, job, "g\ns\ns\n");
    EXPECT_EQ(denovo.Codigo, 0);
    EXPECT_EQ(LerArquivoTeste(job), gravado);
    EXPECT_EQ(denovo.Saida.find("Gravar Origem/Destino?", denovo.Saida.find("Sobrescrever")), std::string::npos);
}

TEST(ProgramaConsole, GravarComoOutroArquivoPeloDialogo) {
    TPastaTemporaria pasta;
    const TResultado r = Executar(pasta, pasta / "a.rsg", "g\ns\nn\noutro\nq\n");
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_NE(r.Saida.find("Gravar como [" + (pasta / "a.rsg") + "]"), std::string::npos);
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "outro.rsg"));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "a.rsg"));
}

TEST(ProgramaConsole, ListaLegadaPedeGravacaoAoFechar) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "legado.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoFirebird=srv/3050:C:\\d\\b.fdb -user SYSDBA -pas abc\r\n");
    // End of input at the question answers No: nothing is saved.
    const TResultado r = Executar(pasta, job, "");
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_NE(r.Saida.find("Gravar Origem/Destino?"), std::string::npos);
    EXPECT_NE(LerArquivoTeste(job).find("MemoFirebird"), std::string::npos);

    const TResultado salvo = Executar(pasta, job, "q\ns\ns\n");
    EXPECT_EQ(salvo.Codigo, 0);
    const std::string gravado = LerArquivoTeste(job);
    EXPECT_EQ(gravado.find("MemoFirebird"), std::string::npos);
    EXPECT_NE(gravado.find("[fb_0]\r\nEditServidor=srv\r\nEditPorta=3050\r\nEditBase=C:\\d\\b.fdb\r\nEditUser=SYSDBA"),
              std::string::npos);
}

TEST(ProgramaConsole, GravacaoQueFalhaAoFecharMantemOPrompt) {
    TPastaTemporaria pasta;
    ::chmod(pasta.Caminho().c_str(), 0755); // nobody may read the job but not write beside it
    const std::string job = pasta / "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoFirebird=C:\\b.fdb\r\n");
    ::chmod(job.c_str(), 0644);
    const std::string antes = LerArquivoTeste(job);
    const TResultado r = Executar(pasta, job, "q\ns\ns\nq\nn\n", "nobody");
    EXPECT_EQ(r.Codigo, 2) << r.Saida << r.Erro; // the converted list was not saved
    EXPECT_NE(r.Erro.find("Não foi possível gravar o arquivo \"" + job + "\". Permission denied"), std::string::npos)
        << r.Erro;
    // After the failure the prompt came back and the second q asked again.
    const size_t primeira = r.Saida.find("Gravar Origem/Destino?");
    EXPECT_NE(r.Saida.find("Gravar Origem/Destino?", primeira + 1), std::string::npos);
    EXPECT_EQ(LerArquivoTeste(job), antes);
}

TEST(ProgramaConsole, ErroDeCargaMostraErroESaiComDois) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "regular", "x");
    const TResultado r = Executar(pasta, (pasta / "regular/job.rsg") + " /auto", "");
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_NE(r.Erro.find("Not a directory"), std::string::npos) << r.Erro;
    EXPECT_EQ(r.Saida.find("Comandos:"), std::string::npos); // unattended: no prompt after the error
    const TResultado i = Executar(pasta, pasta / "regular/job.rsg", "\nq\n");
    EXPECT_EQ(i.Codigo, 2);
    EXPECT_NE(i.Saida.find("[OK: Enter]"), std::string::npos); // interactive: the box, then the prompt
    EXPECT_NE(i.Saida.find("Comandos:"), std::string::npos);
}

TEST(ProgramaConsole, ComandoDesconhecidoListaOsComandos) {
    TPastaTemporaria pasta;
    const TResultado r = Executar(pasta, pasta / "x.rsg", "xyz\nQ\n");
    EXPECT_EQ(r.Codigo, 0);
    size_t vezes = 0;
    for (size_t p = 0; (p = r.Saida.find("Comandos: i = iniciar", p)) != std::string::npos; ++p)
        ++vezes;
    EXPECT_EQ(vezes, 2u);
}

TEST(ProgramaConsole, SemArgumentosUsaResgardRsgNaPastaDoPrograma) {
    TPastaTemporaria pasta;
    const TResultado r = Executar(pasta, "", "q\n");
    const std::string programa = RESGARD_CLI;
    const std::string esperado = programa.substr(0, programa.rfind('/') + 1) + "resgard.rsg";
    EXPECT_NE(r.Saida.find("Mardeno - Backup [" + esperado + "]"), std::string::npos) << r.Saida;
}

namespace {
std::string JobDeTeste(const TPastaTemporaria& pasta, const std::string& destinos, bool seteZip = true,
                       const std::string& outrasLinhas = "") {
    GravarArquivoTeste(pasta / "dados/ação.txt", "dados");
    const std::string job = pasta / "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") + "\r\nEditDestino=" + destinos +
                                "\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=" + (seteZip ? "1" : "0") + "\r\n" +
                                outrasLinhas);
    return job;
}
} // namespace

TEST(ProgramaConsole, ExecucaoAutomaticaRodaEFecha) {
    TPastaTemporaria pasta;
    const std::string job = JobDeTeste(pasta, pasta / "d0/{#13#10}" + (pasta / "d1/"));
    const TResultado r = Executar(pasta, job + " /auto", "");
    EXPECT_EQ(r.Codigo, 0) << r.Saida << r.Erro;
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "d0/copia.7z"));
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "d1/copia.7z"));
    EXPECT_NE(r.Saida.find("Backup Finalizado! Com "), std::string::npos);
    EXPECT_EQ(r.Saida.find("Comandos:"), std::string::npos); // closed without a prompt
}

TEST(ProgramaConsole, FalhaQueFicaDepoisDaPerguntaSaiComUm) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "bloqueio", "x");
    const std::string job = JobDeTeste(pasta, pasta / "d0/{#13#10}" + (pasta / "bloqueio/d1/"), false);
    // The OK box, then No to the retry question.
    const TResultado r = Executar(pasta, job + " /auto", "\nn\n");
    EXPECT_EQ(r.Codigo, 1) << r.Saida << r.Erro;
    // The failure once on standard error (cron mail and the journal see it), the box and question on output.
    const std::string falha = "Não Copiado: [1]" + (pasta / "bloqueio/d1/copia.zip");
    EXPECT_EQ(r.Erro, falha + "\n");
    EXPECT_EQ(r.Saida.find(falha), std::string::npos) << r.Saida;
    EXPECT_NE(r.Saida.find("[OK: Enter]\nRepetir as cópias que falharam?\n(s/n)"), std::string::npos) << r.Saida;

    // Interactive: i runs the job; the second run succeeds once the way is free.
    std::remove((pasta / "bloqueio").c_str());
    const TResultado i = Executar(pasta, job, "i\nq\n");
    EXPECT_EQ(i.Codigo, 0) << i.Saida << i.Erro;
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "bloqueio/d1/copia.zip"));
}

TEST(ProgramaConsole, CtrlCNoPromptEncerraSemGravar) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "legado.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoFirebird=C:\\b.fdb\r\n"); // changed at load: closing would ask
    const std::string antes = LerArquivoTeste(job);
    // The program waits at its prompt on an input that stays open; Ctrl-C ends it at once.
    GravarArquivoTeste(pasta / "ctrlc.sh", "sleep 2 | \"$1\" \"$2\" > \"$3\" 2>&1 &\n"
                                           "sleep 1\n"
                                           "kill -INT $!\n"
                                           "wait $!\n"
                                           "echo $?\n");
    const std::string codigo =
        ExecutarTeste("bash " + (pasta / "ctrlc.sh") + " " + RESGARD_CLI + " " + job + " " + (pasta / "saida"));
    EXPECT_EQ(codigo, "130\n") << LerArquivoTeste(pasta / "saida");
    EXPECT_EQ(LerArquivoTeste(pasta / "saida").find("Gravar Origem/Destino?"), std::string::npos);
    EXPECT_EQ(LerArquivoTeste(job), antes);
}

TEST(ProgramaConsole, ErroDeUmaExecucaoAnteriorFicaNoCodigoDeSaida) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "regular", "x");
    // The first run ends with an error (its destination lies below a file); its command line clears the way
    // for the next run.
    const std::string alternar = "if [ -e marca ]; then rm regular; mkdir -p regular/d0; else touch marca; fi";
    const std::string job =
        JobDeTeste(pasta, pasta / "regular/d0/", true, "MemoLinhaComando=" + alternar + "{#13#10}\r\n");
    const TResultado r = Executar(pasta, job, "i\n\ni\nq\n");
    EXPECT_NE(r.Erro.find("Not a directory"), std::string::npos) << r.Erro;
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "regular/d0/copia.7z")); // the second run went well
    EXPECT_EQ(r.Codigo, 2) << r.Saida << r.Erro;
}

TEST(ProgramaConsole, ExecucaoAutomaticaDeArquivoInexistenteNaoRodaNada) {
    TPastaTemporaria pasta;
    const std::string job = pasta / "digitado-errado.rsg";
    const TResultado r = Executar(pasta, job + " /auto", "");
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_EQ(r.Erro, "Arquivo de trabalho não encontrado: " + job + "\n");
    EXPECT_EQ(r.Saida.find("GBAK"), std::string::npos) << r.Saida;
    EXPECT_EQ(r.Saida.find("Backup Finalizado"), std::string::npos) << r.Saida;
    EXPECT_FALSE(ArquivoExisteTeste(job));
}

// Fault: an unattended run that met an error showed "[OK: Enter]" and its prompt, and waited for a line as long
// as its standard input stayed open: the scheduler's next runs waited too. Now it ends at once, status 2.
TEST(ProgramaConsole, AutomaticoComErroTerminaSemEsperarAEntrada) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "regular", "x");
    const std::string job = JobDeTeste(pasta, pasta / "regular/d0/");
    ExecutarTeste("mkfifo '" + (pasta / "entrada") + "'");
    for (const std::string& argumentos : {job + " /auto", (pasta / "nao-existe.rsg") + " /auto"}) {
        // The input stays open (nobody answers, nothing ends it) for longer than the run may take.
        const std::string codigo =
            ExecutarTeste("cd '" + pasta.Caminho() + "' && (sleep 90 > entrada & s=$!; timeout 60 " + RESGARD_CLI +
                          " " + argumentos + " < entrada > saida 2> erro; echo $?; kill $s 2>/dev/null)");
        const std::string erro = LerArquivoTeste(pasta / "erro");
        const std::string saida = LerArquivoTeste(pasta / "saida");
        EXPECT_EQ(codigo, "2\n") << argumentos << "\n" << saida << erro;
        EXPECT_EQ(saida.find("[OK: Enter]"), std::string::npos) << saida;
        EXPECT_EQ(saida.find("Comandos:"), std::string::npos) << saida;
        EXPECT_NE(erro.find(argumentos == job + " /auto" ? "Not a directory" : "Arquivo de trabalho não encontrado"),
                  std::string::npos)
            << erro;
    }
    EXPECT_NE(LerArquivoTeste(job + ".log").find("Fim: estado de saída 2"), std::string::npos);
}

namespace {

// A job whose 7-Zip run lasts a few seconds, with a password.
const std::string cSenha = "senha-que-nao-pode-ir-para-disco";

std::string JobDemorado(const TPastaTemporaria& pasta) {
    GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(16000000, 11));
    return JobDeTeste(pasta, pasta / "d0/{#13#10}" + (pasta / "d1/"), true,
                      "EditSenhaZip=" + CriptografarSenha(cSenha) + "\r\n");
}

// No file below the folder holds the password.
void ConferirNadaSecreto(const TPastaTemporaria& pasta) {
    EXPECT_EQ(ExecutarTeste("grep -rl -a -F " + cSenha + " '" + pasta.Caminho() + "'"), "");
}

void ConferirNenhumParcial(const TPastaTemporaria& pasta) {
    EXPECT_EQ(ExecutarTeste("find '" + pasta.Caminho() + "' -name '*.parcial'"), "");
}

} // namespace

namespace {

// The line begins with the local time ("2026-12-15 12:10:00 "), within a minute of the record's first line.
bool MesmoMomento(const std::string& linha, const std::string& registro) {
    const auto momento = [](const std::string& texto, std::time_t& t) {
        std::tm tm{};
        if (texto.size() < 20 || texto[19] != ' ' || ::strptime(texto.c_str(), "%Y-%m-%d %H:%M:%S", &tm) == nullptr)
            return false;
        tm.tm_isdst = -1;
        t = std::mktime(&tm);
        return true;
    };
    std::time_t fim = 0, inicio = 0;
    return momento(linha, fim) && momento(registro, inicio) && fim >= inicio && fim - inicio < 60;
}

} // namespace

TEST(ProgramaConsole, SinalDeTerminoEncerraO7ZipELimpaOsParciais) {
    for (const int sinal : {SIGTERM, SIGHUP}) {
        TPastaTemporaria pasta;
        const std::string job = JobDemorado(pasta);
        const pid_t programa = IniciarProcessoTeste({RESGARD_CLI, job, "/auto"}, {}, pasta / "saida.txt");
        ASSERT_TRUE(AguardarSeteZip(pasta));
        ::kill(programa, sinal);
        int estado = 0;
        ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == sinal) << sinal << " " << estado;
        EXPECT_FALSE(SeteZipRodando(pasta)) << sinal;
        ConferirNadaSecreto(pasta);
        ConferirNenhumParcial(pasta);
        EXPECT_FALSE(ArquivoExisteTeste(pasta / "d0/copia.7z"));
        // The run's record says how it ended, at what time, as its other lines; so does standard error.
        const std::string registro = LerArquivoTeste(job + ".log");
        const std::string fim = std::string(1, '[').append(std::to_string(programa)) + "] Fim: encerrado pelo sinal " +
                                std::to_string(sinal) + (sinal == SIGTERM ? " (SIGTERM)" : " (SIGHUP)") + "\n";
        EXPECT_TRUE(registro.ends_with(fim + "\n")) << registro;
        const size_t inicioLinha = registro.rfind('\n', registro.size() - fim.size() - 2) + 1;
        const std::string ultima = registro.substr(inicioLinha, registro.size() - 1 - inicioLinha);
        EXPECT_TRUE(MesmoMomento(ultima, registro)) << registro;
        EXPECT_NE(LerArquivoTeste(pasta / "saida.txt").find(ultima), std::string::npos)
            << LerArquivoTeste(pasta / "saida.txt");
    }
}

// A 7-Zip ended by a signal made no archive: standard error says so, as the record does, besides its exit code.
TEST(ProgramaConsole, SeteZipEncerradoPorSinalDizQueOArquivoNaoFoiCriado) {
    TPastaTemporaria pasta;
    const std::string job = JobDemorado(pasta);
    GravarArquivoTeste(pasta / "vazia.txt", "");
    const pid_t programa =
        IniciarProcessoTeste({"/bin/sh", "-c", std::string(RESGARD_CLI) + " \"$0\" /auto < \"$1\" 2> \"$2\"", job,
                              pasta / "vazia.txt", pasta / "erro.txt"},
                             {}, pasta / "saida.txt");
    ASSERT_TRUE(AguardarSeteZip(pasta));
    ExecutarTeste("pkill -KILL -f " + Padrao7Zip(pasta));
    int estado = 0;
    ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 1) << estado;
    const std::string erro = LerArquivoTeste(pasta / "erro.txt");
    EXPECT_NE(erro.find("Erro 137 executando: "), std::string::npos) << erro;
    EXPECT_NE(erro.find("Arquivo não foi criado: " + (pasta / "d0/copia.7z")), std::string::npos) << erro;
    EXPECT_NE(LerArquivoTeste(job + ".log").find("Arquivo " + (pasta / "d0/copia.7z") + ": não foi criado"),
              std::string::npos);
    ConferirNenhumParcial(pasta);
}

TEST(ProgramaConsole, SegundaExecucaoDoMesmoTrabalhoEhRecusadaAteAPrimeiraAcabar) {
    TPastaTemporaria pasta;
    const std::string job = JobDemorado(pasta);
    const pid_t primeira = IniciarProcessoTeste({RESGARD_CLI, job, "/auto"}, {}, pasta / "saida.txt");
    ASSERT_TRUE(AguardarSeteZip(pasta));
    const TResultado segunda = Executar(pasta, job + " /auto", "");
    EXPECT_EQ(segunda.Codigo, 2);
    EXPECT_EQ(segunda.Erro, "O trabalho \"" + job + "\" já está em execução em outro processo.\n");

    // Killed outright the first run can clean nothing up, but it never wrote the password anywhere, and the
    // lock goes with it.
    ::kill(primeira, SIGKILL);
    ::waitpid(primeira, nullptr, 0);
    ConferirNadaSecreto(pasta);
    ExecutarTeste("pkill -KILL -f " + Padrao7Zip(pasta)); // left running by the killed program
    while (SeteZipRodando(pasta))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::remove((pasta / "dados/grande.bin").c_str());
    const TResultado terceira = Executar(pasta, job + " /auto", "");
    EXPECT_EQ(terceira.Codigo, 0) << terceira.Saida << terceira.Erro;
    int codigo = -1;
    ExecutarTeste("7zz t -p" + cSenha + " '" + (pasta / "d1/copia.7z") + "' >/dev/null", &codigo);
    EXPECT_EQ(codigo, 0);
    ConferirNadaSecreto(pasta);
    ConferirNenhumParcial(pasta); // the one the killed run left is gone with the next run of that name
}

namespace {

// A folder of its own for an ordinary user (nobody), inside the test's folder, which nobody may only enter.
std::string PastaDoUsuario(const TPastaTemporaria& pasta, const std::string& nome) {
    ::chmod(pasta.Caminho().c_str(), 0755);
    const std::string caminho = pasta / (nome + "/");
    std::filesystem::create_directories(caminho);
    ExecutarTeste("chown -R nobody: " + CitarParaShell(caminho));
    return caminho;
}

size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
    size_t vezes = 0;
    for (size_t p = 0; (p = texto.find(trecho, p)) != std::string::npos; p += trecho.size())
        ++vezes;
    return vezes;
}

} // namespace

// A sub-folder that the user may not read is an error of the run, as a file that cannot be read: its own entry
// on standard error and in the record, the rest of the folder in the archive, exit status 1.
TEST(ProgramaConsole, ZipInternoComPastaIlegivelFalhaComUm) {
    TPastaTemporaria pasta;
    const std::string raiz = PastaDoUsuario(pasta, "usuario");
    GravarArquivoTeste(raiz + "dados/lido.txt", "lido");
    GravarArquivoTeste(raiz + "dados/fechada/perdido.txt", "perdido");
    const std::string job = raiz + "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoBackup=" + raiz + "dados/\r\nEditDestino=" + raiz +
                                "d0/\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=0\r\n");
    ExecutarTeste("chown -R nobody: " + CitarParaShell(raiz) + " && chmod 000 " +
                  CitarParaShell(raiz + "dados/fechada"));
    const TResultado r = Executar(pasta, job + " /auto", "\nn\n", "nobody");
    EXPECT_EQ(r.Codigo, 1) << r.Saida << r.Erro;
    const std::string falha =
        "CompactarZip: copia.zip Não foi possível ler a pasta \"" + raiz + "dados/fechada/\": Permission denied";
    EXPECT_NE(r.Erro.find(falha), std::string::npos) << r.Erro;
    EXPECT_NE(LerArquivoTeste(job + ".log").find("Fim: estado de saída 1"), std::string::npos);
    EXPECT_EQ(ExecutarTeste("unzip -Z1 " + CitarParaShell(raiz + "d0/copia.zip")), raiz.substr(1) + "dados/lido.txt\n");
}

// Off a terminal the internal writer prints no line per file (cron would mail one per file); the summary stays.
TEST(ProgramaConsole, ZipInternoForaDoTerminalNaoEscreveUmaLinhaPorArquivo) {
    TPastaTemporaria pasta;
    for (int i = 0; i < 30; ++i)
        GravarArquivoTeste(pasta / ("dados/f" + std::to_string(i) + ".txt"), "x");
    const std::string job = JobDeTeste(pasta, pasta / "d0/", false);
    const TResultado r = Executar(pasta, job + " /auto", "");
    EXPECT_EQ(r.Codigo, 0) << r.Saida << r.Erro;
    EXPECT_EQ(Ocorrencias(r.Saida, "Arquivo: "), 0u) << r.Saida;
    EXPECT_NE(r.Saida.find("Backup Finalizado! Com "), std::string::npos) << r.Saida;
}

// A file that holds no job (empty, binary, another program's) or a stored password that does not decipher:
// an unattended start runs nothing, names the file and the setting, and ends with 2. Run as an ordinary user, so
// that a start which ran anyway could create nothing at the root of the system.
TEST(ProgramaConsole, AutomaticoComArquivoQueNaoEhTrabalhoNaoRodaNada) {
    TPastaTemporaria pasta;
    const std::string raiz = PastaDoUsuario(pasta, "usuario");
    struct TCaso {
        std::string Nome, Conteudo, Erro;
    };
    const std::string secao = "não é um trabalho do Resgard: não tem a seção [nfrmBackup].";
    std::string binario;
    for (int i = 0; i < 4096; ++i)
        binario += static_cast<char>((i * 131 + 7) % 256);
    for (const TCaso& caso : std::vector<TCaso>{
             {"vazio.rsg", "", secao},
             {"binario.rsg", binario, secao},
             {"passwd.rsg", LerArquivoTeste("/etc/passwd"), secao},
             {"senha.rsg",
              "[nfrmBackup]\r\nMemoBackup=" + raiz + "dados/\r\nEditDestino=" + raiz +
                  "d0/\r\nCheckBoxUsar7Zip=0\r\nEditSenhaZip=@@naobase64@@\r\n",
              "tem uma senha gravada que não se decifra: EditSenhaZip da seção [nfrmBackup] não é um texto Base64."},
         }) {
        SCOPED_TRACE(caso.Nome);
        const std::string job = raiz + caso.Nome;
        GravarArquivoTeste(job, caso.Conteudo);
        ExecutarTeste("chown nobody: " + CitarParaShell(job));
        const TResultado r = Executar(pasta, job + " /auto", "", "nobody");
        EXPECT_EQ(r.Codigo, 2) << r.Saida << r.Erro;
        EXPECT_EQ(r.Erro, "O arquivo \"" + job + "\" " + caso.Erro + "\n");
        EXPECT_EQ(r.Saida.find("GBAK"), std::string::npos) << r.Saida;
        EXPECT_EQ(r.Saida.find("Backup Finalizado"), std::string::npos) << r.Saida;
        EXPECT_FALSE(ArquivoExisteTeste(raiz + "d0"));
        EXPECT_NE(LerArquivoTeste(job + ".log").find("Fim: estado de saída 2"), std::string::npos);
    }
    // Interactive, the file opens all the same, with the same words on standard error and nothing asked.
    const TResultado r = Executar(pasta, raiz + "vazio.rsg", "q\n", "nobody");
    EXPECT_EQ(r.Codigo, 0) << r.Saida << r.Erro;
    EXPECT_EQ(r.Erro, "O arquivo \"" + raiz + "vazio.rsg\" " + secao + "\n");
    EXPECT_EQ(r.Saida.find("[OK: Enter]"), std::string::npos) << r.Saida;
}

// A script whose save fails (a job the user may not write, in a folder the user may not write), or that ends
// before it answers the save question, lost its edits: exit status 2. A No to the question is the user's choice.
TEST(ProgramaConsole, GravacaoQueFalhaOuEntradaQueAcabaSaiComDois) {
    TPastaTemporaria pasta;
    ::chmod(pasta.Caminho().c_str(), 0755);
    const std::string job = pasta / "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nEditMascara=YYMMDD\r\n");
    ::chmod(job.c_str(), 0644);
    const std::string antes = LerArquivoTeste(job);
    const TResultado falhou = Executar(pasta, job, "d EditMascara YYYYMMDD\ng\ns\ns\n\nq\nn\n", "nobody");
    EXPECT_EQ(falhou.Codigo, 2) << falhou.Saida << falhou.Erro;
    EXPECT_NE(falhou.Erro.find("Não foi possível gravar o arquivo"), std::string::npos) << falhou.Erro;

    const TResultado acabou = Executar(pasta, job, "d EditMascara YYYYMMDD\n");
    EXPECT_EQ(acabou.Codigo, 2) << acabou.Saida << acabou.Erro;
    EXPECT_NE(acabou.Erro.find("As alterações de \"" + job + "\" não foram gravadas"), std::string::npos)
        << acabou.Erro;
    EXPECT_EQ(LerArquivoTeste(job), antes);

    EXPECT_EQ(Executar(pasta, job, "d EditMascara YYYYMMDD\nq\nn\n").Codigo, 0);
    const TResultado gravou = Executar(pasta, job, "d EditMascara YYYYMMDD\nq\ns\ns\n");
    EXPECT_EQ(gravou.Codigo, 0) << gravou.Erro;
    EXPECT_NE(LerArquivoTeste(job).find("EditMascara=YYYYMMDD"), std::string::npos);
}

// An installed program lives in a folder of the system: an ordinary user's default job is in the user's own
// configuration folder, where the user can save it.
TEST(ProgramaConsole, TrabalhoPadraoDeProgramaInstaladoFicaNaConfiguracaoDoUsuario) {
    TPastaTemporaria pasta;
    ::chmod(pasta.Caminho().c_str(), 0755);
    const std::string bin = pasta / "usr/bin/";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(RESGARD_CLI, bin + "resgard-cli");
    const std::string casa = PastaDoUsuario(pasta, "casa");
    GravarArquivoTeste(pasta / "entrada.txt", "g\ns\ns\nq\n");
    const auto executar = [&](const std::string& ambiente) {
        return ExecutarTeste("runuser -u nobody -- env " + ambiente + " " + bin + "resgard-cli < " +
                             (pasta / "entrada.txt") + " 2>&1");
    };
    const std::string saida = executar("HOME=" + casa + " XDG_CONFIG_HOME=");
    const std::string padrao = casa + ".config/mardeno/resgard.rsg";
    EXPECT_NE(saida.find("Mardeno - Backup [" + padrao + "]"), std::string::npos) << saida;
    EXPECT_TRUE(ArquivoExisteTeste(padrao)) << saida;
    EXPECT_FALSE(ArquivoExisteTeste(bin + "resgard.rsg"));

    const std::string xdg = PastaDoUsuario(pasta, "xdg");
    const std::string outra = executar("HOME=" + casa + " XDG_CONFIG_HOME=" + xdg);
    EXPECT_NE(outra.find("Mardeno - Backup [" + xdg + "mardeno/resgard.rsg]"), std::string::npos) << outra;
    EXPECT_TRUE(ArquivoExisteTeste(xdg + "mardeno/resgard.rsg"));
}
