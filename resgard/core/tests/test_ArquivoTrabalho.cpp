/*
 * Drives a job's load and save against a scripted front end, each test in its own temporary
 * folder, and compares saved bytes and reloaded values. A round trip must keep every byte, each
 * kind of value, foreign sections and keys, and the file's mark and encoding. Along the way
 * database entries are renumbered and the legacy list becomes sections. Empty, binary, malformed
 * and 100 MiB input must load without throwing, while an unreadable path or a save cut short
 * raises EErro and leaves the file as it was. The close tests check when, and in which order, the
 * save questions come.
 */
#include "common/EErro.h"
#include "common/nCifraSenha.h"
#include "resgard/core/Resgard_U.h"
#include "testsupport/ExemploTrabalho.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// pasta is declared before arquivo, so the folder exists when the path is built from it.
class ArquivoTrabalho : public ::testing::Test {
protected:
    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    std::string arquivo = pasta / "job.rsg";

    // Loads the file into a fresh job, saves it again and returns the bytes.
    std::string CarregarEGravar(TnfrmBackup& job) {
        job.CarregarOrigemDestino(arquivo);
        job.GravarOrigemDestino(arquivo);
        return LerArquivoTeste(arquivo);
    }
};

} // namespace

// The file does not exist yet, so the load leaves the new job's defaults: one database entry with
// the default password. Saving them must give the example text exactly, which also requires the
// enciphering to give the same text each time.
TEST_F(ArquivoTrabalho, NovoTrabalhoGravadoEhOExemploEVoltaSemMudarUmByte) {
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    const std::string senha = CriptografarSenha("velocrane");
    EXPECT_EQ(gravado, ExemploTrabalhoNovo(senha));
    // A successful save clears the changed flag and hides the password again, one asterisk per
    // character.
    EXPECT_FALSE(job.FChanged);
    EXPECT_EQ(job.Entradas()[0]->EditSenha.Texto(), "*********");

    struct stat info {};
    ::stat(arquivo.c_str(), &info);
    // Only the owner may read or write the saved file.
    EXPECT_EQ(info.st_mode & 0777, 0600u); // it carries enciphered passwords

    // A second job that reloads the file and saves it again must reproduce every byte and recover
    // the deciphered password.
    TnfrmBackup outro(ui);
    EXPECT_EQ(CarregarEGravar(outro), gravado);
    EXPECT_EQ(outro.Entradas()[0]->Senha(), "velocrane");
}

TEST_F(ArquivoTrabalho, ValoresDeCadaTipoVoltamIguais) {
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    // Lines are given with LF alone; the file stores every line end, the last one included, as
    // {#13#10}.
    job.MemoBackup.DefinirTexto("/a/\n_Grupo;comentário\n/b/ c/\n");
    job.EditMascara.DefinirTexto("'Backup'YY{#13#10}MM");
    job.EditSenhaZip.DefinirTexto("sênha zip");
    job.CheckBoxHibernar.DefinirMarcado(true);
    job.PageControl1.DefinirIndice(0);
    job.Entradas()[0]->EditSenha.DefinirTexto("ação");
    job.GravarOrigemDestino(arquivo);
    // A file created from scratch gets the accented letter as one Windows-1252 byte, while the
    // job's text is UTF-8.
    EXPECT_NE(LerArquivoTeste(arquivo).find("MemoBackup=/a/{#13#10}_Grupo;coment\xE1rio{#13#10}/b/ c/{#13#10}\r\n"),
              std::string::npos);

    TnfrmBackup lido(ui);
    lido.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(lido.MemoBackup.Linhas(), (std::vector<std::string>{"/a/", "_Grupo;comentário", "/b/ c/"}));
    EXPECT_EQ(lido.EditMascara.Texto(), "'Backup'YY\r\nMM"); // "{#13#10}" comes back as a line break
    EXPECT_EQ(lido.EditSenhaZip.Texto(), "sênha zip");
    EXPECT_TRUE(lido.CheckBoxHibernar.Marcado());
    // Index 0 must survive the trip, although the default tab is 1.
    EXPECT_EQ(lido.PageControl1.Indice(), 0);
    EXPECT_EQ(lido.Entradas()[0]->Senha(), "ação");
}

// [fb_1] comes before [fb_0], and the upper-case [FB_extra] counts as an entry too. Entries keep
// the order of the file, not of their numbers, and are renamed fb_0, fb_1 and fb_2 when saved.
TEST_F(ArquivoTrabalho, SecoesEChavesDesconhecidasFicamEEntradasSaoRenumeradas) {
    GravarArquivoTeste(arquivo, "[Outra]\r\nx=1\r\n\r\n"
                                "[nfrmBackup]\r\nChaveAlheia=valor\r\nEditMascara=YYYY\r\nCheckBoxUsar7Zip=nao\r\n"
                                "PageControl1=7\r\n\r\n"
                                "[fb_1]\r\nEditBase=/um.fdb\r\nEditSenha=" +
                                    CriptografarSenha("s1") +
                                    "\r\n\r\n"
                                    "[Meio]\r\ny=2\r\n\r\n"
                                    "[fb_0]\r\nEditBase=/zero.fdb\r\n\r\n"
                                    "[FB_extra]\r\nEditBase=/extra.fdb\r\n\r\n");
    TnfrmBackup job(ui);
    EXPECT_FALSE(job.CarregarOrigemDestino(arquivo));
    ASSERT_EQ(job.Entradas().size(), 3u);
    EXPECT_EQ(job.Entradas()[0]->EditBase.Texto(), "/um.fdb");
    EXPECT_EQ(job.Entradas()[0]->Senha(), "s1");
    EXPECT_EQ(job.Entradas()[1]->EditBase.Texto(), "/zero.fdb");
    EXPECT_EQ(job.Entradas()[2]->EditBase.Texto(), "/extra.fdb");
    EXPECT_TRUE(job.CheckBoxUsar7Zip.Marcado()); // not a number: unchanged
    // An index of 7, past the two tabs, is ignored and the default 1 stays.
    EXPECT_EQ(job.PageControl1.Indice(), 1);

    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    // The foreign section, and the foreign key inside the main section, are written back where
    // they were, ahead of the known keys.
    EXPECT_EQ(gravado.find("[Outra]\r\nx=1\r\n\r\n[nfrmBackup]\r\nChaveAlheia=valor\r\nEditMascara=YYYY\r\n"), 0u);
    const size_t meio = gravado.find("[Meio]\r\ny=2\r\n\r\n");
    EXPECT_NE(meio, std::string::npos);
    // [Meio] keeps its place. The first entry, now fb_0, holds /um.fdb, and the server and port
    // that the file lacked are written with their defaults.
    EXPECT_LT(meio, gravado.find("[fb_0]\r\nEditServidor=Servidor\r\nEditPorta=3050\r\nEditBase=/um.fdb"));
    EXPECT_NE(gravado.find("[fb_2]\r\nEditServidor=Servidor\r\nEditPorta=3050\r\nEditBase=/extra.fdb"),
              std::string::npos);
    EXPECT_EQ(gravado.find("FB_extra"), std::string::npos);
    // Old section names are not kept, and three entries give no fb_3.
    EXPECT_EQ(gravado.find("fb_3"), std::string::npos);
}

// A main section with neither fb_ sections nor a legacy list loads with no entries at all, unlike
// an empty file, which keeps the default entry.
TEST_F(ArquivoTrabalho, SecaoPrincipalSemEntradasDaTrabalhoSemBases) {
    GravarArquivoTeste(arquivo, "[nfrmBackup]\r\nEditMascara=YY\r\n");
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    EXPECT_TRUE(job.Entradas().empty());
    job.GravarOrigemDestino(arquivo);
    EXPECT_EQ(LerArquivoTeste(arquivo).find("fb_"), std::string::npos);
}

// The UTF-8 byte order mark is dropped on load and written back on save; LF line ends are read,
// and CR LF is written.
TEST_F(ArquivoTrabalho, ComMarcaDeOrdemEFimDeLinhaSoLF) {
    GravarArquivoTeste(arquivo, "\xEF\xBB\xBF[nfrmBackup]\nEditMascara=\xC3\xA7YY\n[fb_0]\nEditBase=/ação.fdb\n");
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(job.EditMascara.Texto(), "çYY");
    EXPECT_EQ(job.Entradas()[0]->EditBase.Texto(), "/ação.fdb");
    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    EXPECT_EQ(gravado.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(gravado.find("EditMascara=\xC3\xA7YY\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("EditBase=/ação.fdb\r\n"), std::string::npos);
}

// Each {#13#10}-separated line of the legacy MemoFirebird list becomes one entry, and its options
// match regardless of case. Fields a line does not give come out empty, except the user and the
// password, which keep their defaults.
TEST_F(ArquivoTrabalho, ListaLegadaConvertida) {
    GravarArquivoTeste(arquivo,
                       "[nfrmBackup]\r\nMemoFirebird=srv/3050:C:\\d\\b.fdb -user SYSDBA -pas abc{#13#10}C:\\d\\b.fdb"
                       "{#13#10}srv:C:\\d\\b.fdb{#13#10}D:\\x.fdb -USER ana{#13#10}\r\n");
    TnfrmBackup job(ui);
    EXPECT_TRUE(job.CarregarOrigemDestino(arquivo));
    ASSERT_EQ(job.Entradas().size(), 4u);
    struct Esperado {
        const char *servidor, *porta, *base, *usuario, *senha;
    };
    const std::vector<Esperado> esperados = {{"srv", "3050", "C:\\d\\b.fdb", "SYSDBA", "abc"},
                                             {"", "", "C:\\d\\b.fdb", "SYSDBA", "velocrane"},
                                             {"", "srv", "C:\\d\\b.fdb", "SYSDBA", "velocrane"},
                                             {"", "", "D:\\x.fdb", "ana", "velocrane"}};
    for (size_t i = 0; i < esperados.size(); ++i) {
        const TfraFbBase& e = *job.Entradas()[i];
        EXPECT_EQ(e.EditServidor.Texto(), esperados[i].servidor) << i;
        EXPECT_EQ(e.EditPorta.Texto(), esperados[i].porta) << i;
        EXPECT_EQ(e.EditBase.Texto(), esperados[i].base) << i;
        EXPECT_EQ(e.EditUser.Texto(), esperados[i].usuario) << i;
        EXPECT_EQ(e.Senha(), esperados[i].senha) << i;
        // Every converted password is hidden at once.
        EXPECT_FALSE(e.SenhaOculta().empty()) << i;
    }
    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    // The legacy key is dropped on save, and the four entries become sections fb_0 to fb_3.
    EXPECT_EQ(gravado.find("MemoFirebird"), std::string::npos);
    EXPECT_NE(gravado.find("[fb_3]"), std::string::npos);
}

TEST_F(ArquivoTrabalho, EntradasNovasVemDepoisDasSecoesEAntesDasLegadas) {
    GravarArquivoTeste(arquivo, "[nfrmBackup]\r\nMemoFirebird=C:\\legado.fdb\r\n[fb_0]\r\nEditBase=/secao.fdb\r\n");
    TnfrmBackup job(ui);
    // The load replaces this entry, so it does not survive.
    job.AdicionarBaseFb(); // an entry that the load replaces
    EXPECT_TRUE(job.CarregarOrigemDestino(arquivo));
    ASSERT_EQ(job.Entradas().size(), 2u);
    EXPECT_EQ(job.Entradas()[0]->EditBase.Texto(), "/secao.fdb");
    // Section entries come first and the legacy ones follow.
    EXPECT_EQ(job.Entradas()[1]->EditBase.Texto(), "C:\\legado.fdb");
}

TEST_F(ArquivoTrabalho, EntradaRuimNaoQuebraNemTrava) {
    TnfrmBackup vazio(ui);
    GravarArquivoTeste(arquivo, "");
    // An empty file loads as false and keeps the one default entry.
    EXPECT_FALSE(vazio.CarregarOrigemDestino(arquivo));
    EXPECT_EQ(vazio.Entradas().size(), 1u);

    std::string lixo;
    for (int i = 0; i < 200000; ++i)
        lixo += static_cast<char>((i * 7919 + i / 13) % 256);
    GravarArquivoTeste(arquivo, lixo);
    TnfrmBackup binario(ui);
    // Arbitrary binary content must load without throwing.
    EXPECT_NO_THROW(binario.CarregarOrigemDestino(arquivo));

    GravarArquivoTeste(arquivo, "[nfrmBackup]\r\nEditSenhaZip=@@não base64!!\r\n[fb_0]\r\nEditSenha=YWJj=\r\n");
    TnfrmBackup base64(ui);
    // Stored passwords that cannot be deciphered must not throw, and the entry still loads.
    EXPECT_NO_THROW(base64.CarregarOrigemDestino(arquivo));
    EXPECT_EQ(base64.Entradas().size(), 1u);

    // 100 MB: one huge value, then 200,000 sections (one in a hundred a database entry, some names repeated).
    std::string enorme = "[nfrmBackup]\r\nMemoExclusao=" + std::string(50 << 20, 'x') + "\r\n";
    const std::string valor = "=" + std::string(230, 'v') + "\r\n";
    int secoes = 0, entradas = 0;
    // Sections are added until the text passes 100 MiB. Every hundredth section is a database
    // entry, and those whose number leaves 1 modulo 1000 reuse the name "secao 1", so duplicate
    // sections are exercised too.
    for (; enorme.size() < (100u << 20); ++secoes) {
        if (secoes % 100 == 0)
            enorme += "[fb_" + std::to_string(entradas++) + "]\r\nEditBase=/b" + std::to_string(secoes) + ".fdb\r\n";
        else
            enorme += "[secao " + std::to_string(secoes % 1000 == 1 ? 1 : secoes) + "]\r\nchave" +
                      std::to_string(secoes % 7) + valor;
    }
    ASSERT_GT(secoes, 200000);
    GravarArquivoTeste(arquivo, enorme);
    // The buffer is emptied before loading, so the test holds one copy less.
    enorme.clear();
    TnfrmBackup grande(ui);
    ASSERT_NO_THROW(grande.CarregarOrigemDestino(arquivo));
    EXPECT_EQ(grande.MemoExclusao.Linhas().at(0).size(), 50u << 20);
    ASSERT_EQ(grande.Entradas().size(), static_cast<size_t>(entradas));
    // Entry k was made at section 100·k, so the last entry's base names the section (entradas − 1)
    // × 100.
    EXPECT_EQ(grande.Entradas().back()->EditBase.Texto(), "/b" + std::to_string((entradas - 1) * 100) + ".fdb");
    ASSERT_NO_THROW(grande.GravarOrigemDestino(arquivo));
    const std::string gravado = LerArquivoTeste(arquivo);
    // 199999 modulo 1000 is 999, so that section kept its own name, and its key and value come
    // back intact.
    EXPECT_NE(gravado.find("[secao 199999]\r\nchave" + std::to_string(199999 % 7) + valor), std::string::npos);
    EXPECT_NE(gravado.find("[fb_" + std::to_string(entradas - 1) + "]\r\n"), std::string::npos);
}

TEST_F(ArquivoTrabalho, ArquivoIlegivelOuNaoGravavelDaErroENadaSePerde) {
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    // This first save puts the defaults on disk as the reference bytes.
    job.GravarOrigemDestino(arquivo);
    const std::string antes = LerArquivoTeste(arquivo);

    // Unreadable: a path below a regular file, and a file of root's that nobody may read.
    GravarArquivoTeste(pasta / "regular", "x");
    // A path running through a regular file cannot be opened and must raise EErro rather than give
    // defaults.
    EXPECT_THROW(job.CarregarOrigemDestino(pasta / "regular/job.rsg"), EErro);
    if (::geteuid() == 0) {
        // Only as root: the folder is opened to others, and a child process gives up root so that
        // the file's 0600 mode denies it reading. Exit 98 means the switch failed, 2 means another
        // error text and 1 means no error at all.
        ASSERT_EQ(::chmod(pasta.Caminho().c_str(), 0755), 0);
        const int resultado = ExecutarEmFilhoTeste([&] {
            if (!TornarNinguemTeste())
                return 98;
            TnfrmBackup alheio(ui);
            try {
                alheio.CarregarOrigemDestino(arquivo);
            } catch (const EErro& e) {
                return std::string(e.what()).find("Permission denied") != std::string::npos ? 0 : 2;
            }
            return 1;
        });
        EXPECT_EQ(resultado, 0);
    }

    // Unwritable: the save fails half-way (a file-size limit), and the job file keeps every byte it had.
    job.MemoExclusao.DefinirTexto(std::string(8000, 'e'));
    {
        // A file-size limit just above the old size makes the write stop half-way. The error must
        // name the file in quotes and give the system's reason.
        TLimiteTamanhoArquivoTeste limite(antes.size() + 100);
        try {
            job.GravarOrigemDestino(arquivo);
            ADD_FAILURE() << "the save went past the limit";
        } catch (const EErro& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + arquivo + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
        }
    }
    // The old bytes remain and the folder holds no leftover file, so the save never wrote into the
    // job file itself.
    EXPECT_EQ(LerArquivoTeste(arquivo), antes);
    // A failed save keeps the job marked as changed.
    EXPECT_TRUE(job.FChanged);
    EXPECT_EQ(job.Entradas()[0]->EditSenha.Texto(), "*********"); // hidden again after the failure
    EXPECT_EQ(ExecutarTeste("ls -A " + pasta.Caminho()), "job.rsg\nregular\n");

    job.GravarOrigemDestino(arquivo);
    EXPECT_FALSE(job.FChanged);
    TnfrmBackup relido(ui);
    relido.CarregarOrigemDestino(arquivo);
    // The memo's text ends in CR LF: one line plus its line end.
    EXPECT_EQ(relido.MemoExclusao.Texto(), std::string(8000, 'e') + "\r\n");
}

// A UTF-8 file without a mark is read as UTF-8 and saved as UTF-8 without adding a mark; a
// Windows-1252 file stays Windows-1252 on save.
TEST_F(ArquivoTrabalho, Utf8SemMarcaDeUmEditorDoLinuxVoltaComoUtf8) {
    const std::string texto = "[nfrmBackup]\nMemoBackup=/dados/ação/{#13#10}\nEditMascara='Cópia'YYMMDD\n"
                              "[fb_0]\nEditBase=/bases/produção.fdb\n";
    GravarArquivoTeste(arquivo, texto);
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(job.MemoBackup.Linhas(), std::vector<std::string>{"/dados/ação/"});
    EXPECT_EQ(job.Entradas().at(0)->EditBase.Texto(), "/bases/produção.fdb");
    job.EditSenhaZip.DefinirTexto("senhá");
    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    EXPECT_EQ(gravado.rfind("[nfrmBackup]\r\n", 0), 0u); // no mark added
    EXPECT_NE(gravado.find("MemoBackup=/dados/ação/{#13#10}\r\n"), std::string::npos);
    EXPECT_NE(gravado.find("EditMascara='Cópia'YYMMDD\r\n"), std::string::npos);
    TnfrmBackup relido(ui);
    relido.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(relido.EditSenhaZip.Texto(), "senhá");

    // The same job from the Windows program (Windows-1252) reads as it always did.
    GravarArquivoTeste(arquivo, "[nfrmBackup]\r\nMemoBackup=/dados/a\xE7\xE3o/{#13#10}\r\n");
    TnfrmBackup ansi(ui);
    ansi.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(ansi.MemoBackup.Linhas(), std::vector<std::string>{"/dados/ação/"});
    ansi.GravarOrigemDestino(arquivo);
    EXPECT_NE(LerArquivoTeste(arquivo).find("MemoBackup=/dados/a\xE7\xE3o/{#13#10}\r\n"), std::string::npos);
}

TEST_F(ArquivoTrabalho, MarcasComSinalEChavesRepetidasDeSecaoRepetida) {
    struct Caso {
        const char* valor;
        bool marcado;
    };
    // A checkbox value is read as an integer that may carry a sign, a $ for hexadecimal, or
    // surrounding spaces, and any non-zero number checks the box. A lone sign, trailing garbage, a
    // value too large, and 0x0 all end up off, which is also the default.
    for (const Caso& c : std::vector<Caso>{{"+1", true},
                                           {"-1", true},
                                           {"+0", false},
                                           {"$10", true},
                                           {"0x0", false},
                                           {" 2 ", true},
                                           {"+", false},
                                           {"1+", false},
                                           {"99999999999", false}}) {
        GravarArquivoTeste(arquivo, std::string("[nfrmBackup]\r\nCheckBoxHibernar=") + c.valor + "\r\n");
        TnfrmBackup job(ui);
        job.CarregarOrigemDestino(arquivo); // the default is off: a value that is no number leaves it so
        EXPECT_EQ(job.CheckBoxHibernar.Marcado(), c.marcado) << c.valor;
    }

    // Section names and keys match without regard to case. The second [NFRMBACKUP] merges into the
    // first: its repeated keys are dropped, and only its new key Outra is kept.
    GravarArquivoTeste(arquivo, "[nfrmBackup]\r\nEditMascara=primeira\r\nAlheia=1\r\n[fb_0]\r\nEditBase=/a.fdb\r\n"
                                "[NFRMBACKUP]\r\neditmascara=segunda\r\nAlheia=2\r\nOutra=3\r\n");
    TnfrmBackup job(ui);
    job.CarregarOrigemDestino(arquivo);
    EXPECT_EQ(job.EditMascara.Texto(), "primeira");
    job.GravarOrigemDestino(arquivo);
    const std::string gravado = LerArquivoTeste(arquivo);
    // Keys kept from the file stay first, and the known keys the file lacked follow them, starting
    // with MemoLinhaComando.
    EXPECT_NE(gravado.find("EditMascara=primeira\r\nAlheia=1\r\nOutra=3\r\nMemoLinhaComando="), std::string::npos);
    EXPECT_EQ(gravado.find("segunda"), std::string::npos);
    EXPECT_EQ(gravado.find("Alheia=2"), std::string::npos);
}

TEST_F(ArquivoTrabalho, ConfirmarGravacaoPerguntaDuasVezesEOferecaODialogo) {
    struct Caso {
        std::vector<TResposta> respostas;
        std::deque<std::optional<std::string>> dialogo;
        bool gravaOriginal, gravaOutro;
    };
    const std::string outro = pasta / "outro.rsg";
    // Closing a changed job asks whether to save and then whether to overwrite. No to saving
    // writes nothing. Yes and Yes save the original file. No to overwriting opens the save dialog,
    // where a cancel writes nothing and a chosen path is written and becomes the job's file.
    for (const Caso& c : std::vector<Caso>{{{TResposta::Nao}, {}, false, false},
                                           {{TResposta::Sim, TResposta::Sim}, {}, true, false},
                                           {{TResposta::Sim, TResposta::Nao}, {std::nullopt}, false, false},
                                           {{TResposta::Sim, TResposta::Nao}, {outro}, false, true}}) {
        // Each case starts with neither file on disk, so the load gives defaults.
        std::remove(arquivo.c_str());
        std::remove(outro.c_str());
        TInterfaceRoteirizada roteiro;
        roteiro.Respostas.assign(c.respostas.begin(), c.respostas.end());
        roteiro.ArquivosEscolhidos = c.dialogo;
        TnfrmBackup job(roteiro);
        job.FNomeArquivo = arquivo;
        job.CarregarOrigemDestino(arquivo);
        job.FChanged = true;
        job.FormClose();
        EXPECT_EQ(ArquivoExisteTeste(arquivo), c.gravaOriginal);
        EXPECT_EQ(ArquivoExisteTeste(outro), c.gravaOutro);
        EXPECT_EQ(roteiro.Perguntas.at(0), "Gravar Origem/Destino?\r\n" + arquivo);
        if (c.respostas.size() > 1) {
            EXPECT_EQ(roteiro.Perguntas.at(1), "Sobrescrever arquivo?\r\n" + arquivo);
        }
        EXPECT_EQ(job.FNomeArquivo, c.gravaOutro ? outro : arquivo);
        // Every scripted answer was used, so no expected question was skipped.
        EXPECT_TRUE(roteiro.Respostas.empty());
    }
}

// Neither an unchanged job nor a changed one in unattended mode asks anything or writes a file
// when it closes.
TEST_F(ArquivoTrabalho, SemAlteracaoOuEmModoAutomaticoNaoPergunta) {
    TnfrmBackup job(ui);
    job.FNomeArquivo = arquivo;
    job.FormClose();
    job.FChanged = true;
    job.FModoAutomatico = true;
    job.FormClose();
    EXPECT_TRUE(ui.Perguntas.empty());
    EXPECT_FALSE(ArquivoExisteTeste(arquivo));
}
