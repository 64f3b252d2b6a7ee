/*
 * Tests the record that an unattended start appends to "<job>.log". The `TInicio` helper runs a
 * full start with a fixed clock and a No answer to the retry question. `JobSimples` saves a
 * one-folder job, and `ConferirOrdem` checks that entries appear in sequence. Together they check
 * the order and content of entries and that no password is recorded. They also cover the exit
 * state on a failed start, rotation to ".log.1" at the size limit, an unwritable log that leaves
 * the backup alone, and truncation of long errors on a UTF-8 character boundary.
 */
#include "resgard/core/Resgard_U.h"
#include "resgard/core/TInterfaceMuda.h"
#include "resgard/run/Execucao.h"
#include "resgard/run/Inicializacao.h"
#include "resgard/run/RegistroExecucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The test searches the log for this password and for the server's to show neither is written.
const std::string cSenhaZip = "zip-segredo-7";

// The prefix of every entry at the tests' clock, in this process.
std::string Prefixo() {
    // Every entry starts with the time from the fixed clock set in `TInicio`, then the process id
    // in brackets.
    return "2024-12-13 15:30:00 [" + std::to_string(::getpid()) + "] ";
}

// A start of the program on the job file with these arguments, the retry question answered No.
struct TInicio {
    // `Ui` must stay declared before `Job`: members are built in declaration order, and `Job`
    // keeps a reference to a constructed `Ui`.
    TInterfaceRoteirizada Ui;
    TnfrmBackup Job{Ui};
    bool Ok = false;

    TInicio(const TPastaTemporaria& _APasta, const std::vector<std::string>& _AArgumentos) {
        // This No answers the retry question asked after a run with errors, so a failing run ends
        // instead of waiting.
        Ui.Respostas = {TResposta::Nao};
        Job.FLocalidade = plataforma::LocalidadeBrasil();
        // A fixed clock makes every entry's time, and so `Prefixo()`, predictable.
        Job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
        // `Ok` stays false when the start throws. `ButtonIniciarResgardClick` is the run that
        // `FormActivate` calls in automatic mode.
        Ok = ExecutarComTratamento(
            Job, [&] { FormActivate(Job, TArgumentos(_AArgumentos), _APasta.Caminho(), ButtonIniciarResgardClick); });
    }
};

// A job of one source folder into d0, made and saved as the window would.
std::string JobSimples(const TPastaTemporaria& pasta, bool seteZip = false) {
    GravarArquivoTeste(pasta / "dados/a.txt", "a");
    // `TInterfaceMuda` shows nothing, so building and saving the template needs no answers.
    TInterfaceMuda muda;
    TnfrmBackup modelo(muda);
    // The template's default entries are cleared first, so the saved job holds only the folder and
    // destination set here.
    modelo.RemoverTodasEntradas();
    modelo.MemoBackup.DefinirLinhas({pasta / "dados/"});
    modelo.EditDestino.DefinirLinhas({pasta / "d0/"});
    // A quoted mask is a fixed text, so the archive is always named "copia" and the tests can
    // predict its path.
    modelo.EditMascara.DefinirTexto("'copia'");
    modelo.CheckBoxUsar7Zip.DefinirMarcado(seteZip);
    modelo.GravarOrigemDestino(pasta / "job.rsg");
    return pasta / "job.rsg";
}

// Each text appears in the log after the one before it.
void ConferirOrdem(const std::string& registro, const std::vector<std::string>& textos) {
    // Each search starts after the end of the previous match, so a text found only before its
    // predecessor fails the check.
    size_t posicao = 0;
    for (const std::string& texto : textos) {
        const size_t achado = registro.find(texto, posicao);
        ASSERT_NE(achado, std::string::npos) << "falta, na ordem: " << texto << "\n" << registro;
        posicao = achado + texto.size();
    }
}

} // namespace

TEST(RegistroExecucao, CadaExecucaoAutomaticaAcrescentaUmRegistroSemSenhas) {
    TServidorFirebird& servidor = TServidorFirebird::Compartilhado();
    // The server's environment is set in this process, so the run's client tools reach the shared
    // test server.
    for (const auto& [nome, valor] : servidor.Ambiente())
        ::setenv(nome.c_str(), valor.c_str(), 1);
    TPastaTemporaria pasta;
    const std::string base = servidor.Arquivo("registro.fdb");
    servidor.CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar));
    GravarArquivoTeste(pasta / "dados/a.txt", "a");
    // "regular" is a file, so the destination "regular/d1/" below it cannot be made, and that copy
    // fails.
    GravarArquivoTeste(pasta / "regular", "x");

    // A good database and a missing one, a missing source, a copy below a file, and a password on everything.
    TInterfaceMuda muda;
    TnfrmBackup modelo(muda);
    modelo.RemoverTodasEntradas();
    // The second base names a file that does not exist, so exactly one base fails while the other
    // is backed up.
    for (const std::string& arquivo : {base, servidor.Arquivo("nao-existe.fdb")}) {
        TfraFbBase& e = modelo.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(servidor.Porta()));
        e.EditBase.DefinirTexto(arquivo);
        e.EditSenha.DefinirTexto(servidor.Senha());
    }
    modelo.MemoBackup.DefinirLinhas({pasta / "dados/", pasta / "falta/"});
    modelo.EditDestino.DefinirLinhas({pasta / "d0/", pasta / "regular/d1/"});
    modelo.EditMascara.DefinirTexto("'copia'");
    modelo.EditSenhaZip.DefinirTexto(cSenhaZip);
    const std::string job = pasta / "job.rsg";
    modelo.GravarOrigemDestino(job);

    // Bases appear in the log as "host/port:file", followed by the user, with the password left
    // out.
    const std::string conexao = "127.0.0.1/" + std::to_string(servidor.Porta()) + ":";
    {
        TInicio inicio(pasta, {job, "/auto"});
        ASSERT_TRUE(inicio.Ok) << (inicio.Ui.Erros.empty() ? "" : inicio.Ui.Erros[0]);
        // The only failure reported is the base's; a second failure would mean the log itself
        // could not be written.
        EXPECT_TRUE(inicio.Ui.Falhas.size() == 1) << "só a falha da base, o registro foi gravado";
    }
    const std::string registro = LerArquivoTeste(job + ".log");
    const std::string p = Prefixo();
    // The entries run in this order: start with arguments, each base, the archive, the summary,
    // the collected errors, and the exit state 1 for a run with errors.
    ConferirOrdem(registro, {
                                p + "Início: " + job + " /auto\n",
                                p + "Base " + conexao + base + " -USER SYSDBA: backup feito\n",
                                p + "Base " + conexao + servidor.Arquivo("nao-existe.fdb") + " -USER SYSDBA: falhou\n",
                                "    Backup:\n    Error cod: ",
                                p + "Arquivo " + (pasta / "d0/copia.7z") + ": criado, ",
                                p + "Backup Finalizado! Com ",
                                p + "Erros:\n    Origem não encontrada: " + (pasta / "falta/"),
                                "\n    Não Copiado: [1]" + (pasta / "regular/d1/copia.7z"),
                                p + "Fim: estado de saída 1\n\n",
                            });
    // Each record ends with an empty line, which separates it from the next run's record.
    EXPECT_TRUE(registro.ends_with("Fim: estado de saída 1\n\n")) << registro;
    for (const std::string& senha : {cSenhaZip, servidor.Senha()})
        EXPECT_EQ(registro.find(senha), std::string::npos) << senha;

    // The next run adds its own record after the first.
    TInicio(pasta, {job, "/auto"});
    const std::string dois = LerArquivoTeste(job + ".log");
    // The first record is still the file's untouched beginning, so a new run appends and never
    // rewrites.
    EXPECT_EQ(dois.compare(0, registro.size(), registro), 0);
    EXPECT_NE(dois.find(p + "Início: ", registro.size()), std::string::npos);
}

TEST(RegistroExecucao, InicioQueFalhaOuEhInterrompidoTerminaComDois) {
    TPastaTemporaria pasta;
    // A scheduled job whose file has gone: nothing runs, the record says why.
    const std::string sumido = pasta / "sumido.rsg";
    // A missing job file ends with exit state 2 and an "Erro:" entry, with nothing run between
    // start and end.
    TInicio semArquivo(pasta, {sumido, "/auto"});
    EXPECT_FALSE(semArquivo.Ok);
    EXPECT_EQ(LerArquivoTeste(sumido + ".log"), Prefixo() + "Início: " + sumido + " /auto\n" + Prefixo() +
                                                    "Erro:\n    Arquivo de trabalho não encontrado: " + sumido + "\n" +
                                                    Prefixo() + "Fim: estado de saída 2\n\n");

    // 7-Zip asked for and not there: the run's error.
    const std::string job = JobSimples(pasta, true);
    const char* caminho = std::getenv("PATH");
    const std::string anterior = caminho != nullptr ? caminho : "";
    ::setenv("PATH", (pasta / "vazio").c_str(), 1);
    TInicio semSeteZip(pasta, {job, "/auto"});
    ::setenv("PATH", anterior.c_str(), 1);
    EXPECT_FALSE(semSeteZip.Ok);
    ConferirOrdem(LerArquivoTeste(job + ".log"),
                  {"Início: ", "Erro:\n    7-Zip\\7z.exe não encontrado.\n", "Fim: estado de saída 2\n\n"});

    // An interactive start keeps no record.
    std::remove((job + ".log").c_str());
    TInicio interativo(pasta, {job});
    EXPECT_TRUE(interativo.Ok);
    EXPECT_FALSE(ArquivoExisteTeste(job + ".log"));
}

TEST(RegistroExecucao, RegistroCheioPassaParaPontoUm) {
    TPastaTemporaria pasta;
    const std::string job = JobSimples(pasta);
    // A log already at `cTamanhoMaximoRegistro` bytes is full before the run starts.
    const std::string antigo = std::string(cTamanhoMaximoRegistro, 'x');
    GravarArquivoTeste(job + ".log", antigo);
    GravarArquivoTeste(job + ".log.1", "o mais antigo, que sai");
    TInicio(pasta, {job, "/auto"});
    // The full log becomes ".log.1", and the previous ".log.1" is discarded. The new ".log" starts
    // with this run's record.
    EXPECT_EQ(LerArquivoTeste(job + ".log.1"), antigo);
    const std::string novo = LerArquivoTeste(job + ".log");
    EXPECT_EQ(novo.rfind(Prefixo() + "Início: ", 0), 0u) << novo;
    EXPECT_NE(novo.find("Fim: estado de saída 0\n"), std::string::npos) << novo;

    // Below the size the log only grows.
    TInicio(pasta, {job, "/auto"});
    EXPECT_EQ(LerArquivoTeste(job + ".log.1"), antigo);
    EXPECT_EQ(LerArquivoTeste(job + ".log").compare(0, novo.size(), novo), 0);
}

TEST(RegistroExecucao, RegistroQueNaoPodeSerGravadoNaoAtrapalhaOBackup) {
    TPastaTemporaria pasta;
    const std::string job = JobSimples(pasta);
    // A directory with the log's name makes the log unopenable while the backup itself can
    // proceed.
    ExecutarTeste("mkdir '" + job + ".log'");
    TInicio inicio(pasta, {job, "/auto"});
    EXPECT_TRUE(inicio.Ok);
    EXPECT_FALSE(inicio.Job.FUltimaExecucaoFalhou);
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "d0/copia.zip"));
    ASSERT_EQ(inicio.Ui.Falhas.size(), 1u);
    // The failure names the log path and the system's reason.
    EXPECT_EQ(inicio.Ui.Falhas[0], "Registro da execução não gravado: " + job + ".log: Is a directory");
}

TEST(RegistroExecucao, ErrosLongosGuardamOComecoInteiroAteUmCaractere) {
    TPastaTemporaria pasta;
    TInterfaceMuda muda;
    TnfrmBackup job(muda);
    job.FNomeArquivo = pasta / "job.rsg";
    // The cut falls inside the "ç".
    std::string erros = std::string(cTamanhoMaximoDetalhe - 1, 'a') + "ção\r\n";
    // The padding doubles the limit, so the detail is surely cut.
    while (erros.size() < cTamanhoMaximoDetalhe * 2)
        erros += "Não Copiado: [1]/destino/ação.7z\r\n";
    {
        TRegistroExecucao registro(job, TArgumentos({job.FNomeArquivo, "/auto"}));
        registro.ErrosColetados(erros, false);
        registro.Concluir(false);
    }
    const std::string texto = LerArquivoTeste(job.FNomeArquivo + ".log");
    // The kept text plus its note stays below one and a quarter times the limit.
    EXPECT_LT(texto.size(), cTamanhoMaximoDetalhe + cTamanhoMaximoDetalhe / 4);
    // A cut detail ends with a note saying how many bytes were left out and that the full text
    // went to the program's error output.
    EXPECT_NE(texto.find(" bytes, na saída de erros do programa)\n"), std::string::npos);
    // Valid UTF-8 throughout: iconv refuses a character cut in two.
    int codigo = -1;
    ExecutarTeste("iconv -f UTF-8 -t UTF-8 '" + job.FNomeArquivo + ".log' > /dev/null 2>&1", &codigo);
    EXPECT_EQ(codigo, 0);
}
