/*
 * Runs one job that uploads its archives by FTP and sends them by e-mail, against shared local
 * test servers. Each archive must reach the FTP folder byte for byte. The e-mail attachments, cut
 * into parts, must join back into the archive.
 */
#include "resgard/core/Resgard_U.h"
#include "resgard/run/Execucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFtp.h"
#include "testsupport/ServidorSmtp.h"

#include <gtest/gtest.h>

TEST(ExecucaoTransferencia, ArquivosSobemPorFtpESaoEnviadosPorEmail) {
    TPastaTemporaria pasta;
    // 300,000 random bytes barely compress, so with parts of 100,000 bytes each archive needs
    // several parts.
    GravarArquivoTeste(pasta / "dados/a.bin", BytesAleatoriosTeste(300000, 1));
    TServidorFtp& ftp = TServidorFtp::Compartilhado();
    TServidorSmtp& smtp = TServidorSmtp::Compartilhado();

    TInterfaceRoteirizada ui;
    TnfrmBackup job(ui);
    job.FLocalidade = plataforma::LocalidadeBrasil();
    job.FRelogio = [] { return TDataHora{2024, 12, 13, 15, 30, 0, 0}; };
    job.RemoverTodasEntradas();
    // The "_Dois" line splits the list into two archives, the second named with that suffix.
    job.MemoBackup.DefinirLinhas({pasta / "dados/", "_Dois", pasta / "dados/"});
    job.EditDestino.DefinirLinhas({pasta / "d0"});
    job.CheckBoxUsar7Zip.DefinirMarcado(false);
    job.CheckBoxCopiarServidor.DefinirMarcado(true);
    job.EditHost.DefinirTexto(ftp.Host());
    job.EditUsuario.DefinirTexto(ftp.Usuario());
    job.EditSenhaServidor.DefinirTexto(ftp.Senha());
    // The folder has a non-ASCII name and must exist on the server under exactly that name.
    job.EditDiretorio.DefinirTexto("backups/diário");
    job.CheckBoxModoPassivo.DefinirMarcado(true);
    job.CheckBoxEnviarEmail.DefinirMarcado(true);
    job.EditEmailHost.DefinirTexto(smtp.Host());
    job.EditEmails.DefinirTexto("ana@example.com");
    job.EditDivdirAnexo.DefinirTexto("100000");

    ButtonIniciarResgardClick(job);
    EXPECT_TRUE(job.FErro.empty()) << job.FErro;
    for (const std::string nome : {"2412131530_Dois.zip", "2412131530.zip"})
        EXPECT_EQ(LerArquivoTeste(ftp.Raiz() + "backups/diário/" + nome), LerArquivoTeste(pasta / ("d0/" + nome)));

    // Each archive, split into parts of 100,000 bytes, arrives whole once the parts are joined.
    std::string juntado;
    for (const TMensagemRecebida& m : smtp.Mensagens())
        for (const TAnexoRecebido& a : m.Anexos)
            if (a.Nome.rfind("2412131530_Dois.zip", 0) == 0)
                juntado += a.Dados;
    EXPECT_EQ(juntado, LerArquivoTeste(pasta / "d0/2412131530_Dois.zip"));
    EXPECT_EQ(ExecutarTeste("ls " + (pasta / "d0")).find(".001"), std::string::npos); // parts deleted
}
