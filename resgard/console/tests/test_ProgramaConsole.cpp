#include "common/nCifraSenha.h"
#include "testsupport/ExemploTrabalho.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(r.Codigo, 0) << r.Saida << r.Erro;
    EXPECT_NE(r.Erro.find("Não foi possível gravar o arquivo \"" + job + "\". Permission denied"), std::string::npos)
        << r.Erro;
    // After the failure the prompt came back and the second q asked again.
    const size_t primeira = r.Saida.find("Gravar Origem/Destino?");
    EXPECT_NE(r.Saida.find("Gravar Origem/Destino?", primeira + 1), std::string::npos);
    EXPECT_EQ(LerArquivoTeste(job), antes);
}

TEST(ProgramaConsole, ErroDeCargaMostraErroFicaNoPromptESaiComDois) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "regular", "x");
    const TResultado r = Executar(pasta, (pasta / "regular/job.rsg") + " /auto", "");
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_NE(r.Erro.find("Not a directory"), std::string::npos) << r.Erro;
    EXPECT_NE(r.Saida.find("Comandos:"), std::string::npos);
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
std::string JobDeTeste(const TPastaTemporaria& pasta, const std::string& destinos, bool seteZip = true) {
    GravarArquivoTeste(pasta / "dados/ação.txt", "dados");
    const std::string job = pasta / "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") + "\r\nEditDestino=" + destinos +
                                "\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=" + (seteZip ? "1" : "0") + "\r\n");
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
    EXPECT_NE(r.Saida.find("Não Copiado: [1]" + (pasta / "bloqueio/d1/copia.zip")), std::string::npos);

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
