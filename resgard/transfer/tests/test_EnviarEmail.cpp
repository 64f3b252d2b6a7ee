/*
 * Drives the e-mail stage of a backup job against a test SMTP server that parses what it receives,
 * and checks each mail as a reader would see it: its MIME form, a body listing the job's settings
 * with the attachment count and total, archives cut into numbered parts sent one per mail over one
 * connection, several recipients, refusals, a missing archive and accented names. Most tests use
 * the shared server, emptied by the fixture; those that need a refusing server start their own.
 * Each archive is written into the job's first destination, a temporary folder, and listing that
 * folder shows whether part files were deleted after success or kept after a failure.
 */
#include "resgard/core/Resgard_U.h"
#include "resgard/transfer/EnviarEmail.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorSmtp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

constexpr int64_t cMiB = 1024 * 1024;

// The last line of a body.
std::string UltimaLinha(const std::string& _ACorpo) {
    std::string corpo = _ACorpo;
    while (!corpo.empty() && (corpo.back() == '\n' || corpo.back() == '\r'))
        corpo.pop_back();
    return corpo.substr(corpo.find_last_of('\n') + 1);
}

// What every mail of the stage must look like to a mail reader.
void ConferirFormato(const TMensagemRecebida& _AMensagem) {
    SCOPED_TRACE(_AMensagem.Assunto);
    EXPECT_TRUE(_AMensagem.Defeitos.empty()) << ::testing::PrintToString(_AMensagem.Defeitos);
    EXPECT_TRUE(_AMensagem.DataValida);
    EXPECT_FALSE(_AMensagem.Id.empty());
    EXPECT_EQ(_AMensagem.VersaoMime, "1.0");
    EXPECT_EQ(_AMensagem.Tipo, "multipart/mixed");
    // ASSERT in a void helper returns from the helper only; the caller's test goes on, marked
    // failed.
    ASSERT_TRUE(_AMensagem.Corpo.has_value());
    EXPECT_EQ(_AMensagem.CorpoTipo, "text/plain");
    EXPECT_EQ(_AMensagem.CorpoCharset, "utf-8");
    EXPECT_EQ(_AMensagem.CorpoCodificacao, "quoted-printable");
    // Every attachment, whole archive or part, must travel as a base64 octet stream marked as an
    // attachment.
    for (const TAnexoRecebido& anexo : _AMensagem.Anexos) {
        EXPECT_EQ(anexo.Tipo, "application/octet-stream");
        EXPECT_EQ(anexo.Codificacao, "base64");
        EXPECT_EQ(anexo.Disposicao, "attachment");
    }
}

// The job lists backup folders, an exclusion, two destinations, the first being the temporary
// folder, and one database entry with a password; the body of every mail is built from these, and
// the password must stay out of it.
class EnviarEmailTeste : public ::testing::Test {
protected:
    EnviarEmailTeste() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FDirDestino = local.Caminho();
        job.CheckBoxEnviarEmail.DefinirMarcado(true);
        job.MemoBackup.DefinirLinhas({"/dados/usuário/", "_Contábil"});
        job.MemoExclusao.DefinirLinhas({"*.tmp"});
        job.EditDestino.DefinirLinhas({local.Caminho(), "/copia/"});
        // Uses the job's first entry when it has one and adds one otherwise, so the set-up holds
        // either way.
        TfraFbBase& base = job.Entradas().empty() ? job.AdicionarBaseFb() : *job.Entradas().front();
        base.EditBase.DefinirTexto("/bases/empresa.fdb");
        base.EditSenha.DefinirTexto("SenhaDoBanco");
        // The shared server outlives each test, so its mails from earlier tests are dropped here.
        TServidorSmtp::Compartilhado().ApagarMensagens();
        Apontar(TServidorSmtp::Compartilhado(), "destino@exemplo.com.br", "");
    }

    // An empty split text sends each archive whole, as the first test shows.
    void Apontar(const TServidorSmtp& _AServidor, const std::string& _AEmails, const std::string& _ADivisao) {
        job.EditEmailHost.DefinirTexto(_AServidor.Host());
        job.EditEmails.DefinirTexto(_AEmails);
        job.EditDivdirAnexo.DefinirTexto(_ADivisao);
    }

    // An archive in the first destination, in a group of its own.
    std::string Arquivo(const std::string& _ANome, size_t _ATamanho) {
        // The second argument is worked out from size and name, e.g. 10 * 31 + 8 = 318 for
        // "corpo.7z" of 10 bytes.
        std::string bytes = BytesAleatoriosTeste(_ATamanho, _ATamanho * 31 + _ANome.size());
        GravarArquivoTeste(local / _ANome, bytes);
        grupos.push_back(std::make_unique<TBackupFile>());
        grupos.back()->FileBackup.push_back(_ANome);
        return bytes;
    }

    std::vector<std::string> ArquivosLocais() const {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(local.Caminho()))
            nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    TPastaTemporaria local;
    TListaBackupFile grupos;
};

} // namespace

TEST_F(EnviarEmailTeste, ArquivoInteiroSemDivisaoValida) {
    const std::string bytes = Arquivo("2412131530.7z", 150 * 1000 + 3);
    // Empty, zero, negative, no number, exactly the archive's size: all send the archive whole.
    for (const std::string divisao : {"", "0", "-10", "abc", "150003"}) {
        SCOPED_TRACE(divisao);
        TServidorSmtp::Compartilhado().ApagarMensagens();
        job.EditDivdirAnexo.DefinirTexto(divisao);
        EnviarEmail(job, grupos);
        EXPECT_EQ(job.FErro, "");
        const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
        ASSERT_EQ(mensagens.size(), 1u);
        const TMensagemRecebida& m = mensagens[0];
        ConferirFormato(m);
        EXPECT_EQ(m.Assunto, "resgard 2412131530.7z");
        // With no sender set, the recipient also serves as From and as envelope sender.
        EXPECT_EQ(m.De, "destino@exemplo.com.br");
        EXPECT_EQ(m.EnvelopeDe, "destino@exemplo.com.br");
        ASSERT_EQ(m.Anexos.size(), 1u);
        EXPECT_EQ(m.Anexos[0].Nome, "2412131530.7z");
        EXPECT_EQ(m.Anexos[0].Dados, bytes);
        // The Brazilian locale groups thousands with a dot: 150003 shows as 150.003.
        EXPECT_EQ(UltimaLinha(*m.Corpo), "Quant de anexos: 1 Tamanho Total: 150.003 b");
    }
    EXPECT_EQ(ArquivosLocais(), std::vector<std::string>{"2412131530.7z"});
    EXPECT_EQ(ui.Status.front(), "Email");
    EXPECT_EQ(ui.Status.back(), "Email: " + local / "2412131530.7z");
}

TEST_F(EnviarEmailTeste, CorpoComAsConexoesSemSenha) {
    Arquivo("corpo.7z", 10);
    EnviarEmail(job, grupos);
    const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
    ASSERT_EQ(mensagens.size(), 1u);
    // Sections, each separated by two empty lines: the database entry as text without its
    // password, backup folders, exclusion, destinations, then the attachment count.
    const std::string esperado = job.Entradas().front()->AsText(false) +
                                 "\n\n\n/dados/usuário/\n_Contábil\n\n\n*.tmp\n\n\n" + local.Caminho() +
                                 "\n/copia/\n\n\nQuant de anexos: 1 Tamanho Total: 10 b";
    // The reader gives the lines with LF; the body ends where the count ends (a reader may add a line end).
    std::string corpo = *mensagens[0].Corpo;
    while (!corpo.empty() && corpo.back() == '\n')
        corpo.pop_back();
    EXPECT_EQ(corpo, esperado);
    EXPECT_EQ(corpo.find("SenhaDoBanco"), std::string::npos);
}

TEST_F(EnviarEmailTeste, PartesDoTamanhoDaDivisao) {
    struct Caso {
        int64_t Tamanho;
        int64_t Divisao;
        std::vector<int64_t> Partes;
        std::string Total;
    };
    // Each part rides alone: after the first 1000 bytes, adding the next part gives 1000 + 1 =
    // 1001, or 2000, above the split of 1000, so the mail closes.
    for (const Caso& c : {Caso{1001, 1000, {1000, 1}, "1.001"}, Caso{2000, 1000, {1000, 1000}, "2.000"},
                          Caso{2500, 1000, {1000, 1000, 500}, "2.500"}}) {
        SCOPED_TRACE(c.Tamanho);
        TServidorSmtp::Compartilhado().ApagarMensagens();
        grupos.clear();
        const std::string nome = "partes" + std::to_string(c.Tamanho) + ".7z";
        const std::string bytes = Arquivo(nome, static_cast<size_t>(c.Tamanho));
        job.EditDivdirAnexo.DefinirTexto(std::to_string(c.Divisao));
        EnviarEmail(job, grupos);
        EXPECT_EQ(job.FErro, "");
        const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
        ASSERT_EQ(mensagens.size(), c.Partes.size());
        std::string juntado;
        for (size_t i = 0; i < mensagens.size(); ++i) {
            ASSERT_EQ(mensagens[i].Anexos.size(), 1u);
            // Names ".001" to ".009" only, enough for the three parts at most of these cases.
            EXPECT_EQ(mensagens[i].Anexos[0].Nome, nome + ".00" + std::to_string(i + 1));
            EXPECT_EQ(static_cast<int64_t>(mensagens[i].Anexos[0].Dados.size()), c.Partes[i]);
            juntado += mensagens[i].Anexos[0].Dados;
            EXPECT_EQ(mensagens[i].Assunto, "resgard " + nome);
            EXPECT_EQ(mensagens[i].Corpo, mensagens[0].Corpo);
        }
        EXPECT_EQ(juntado, bytes);
        EXPECT_EQ(UltimaLinha(*mensagens[0].Corpo),
                  "Quant de anexos: " + std::to_string(c.Partes.size()) + " Tamanho Total: " + c.Total + " b");
        // The parts are gone, the archive stays.
        EXPECT_EQ(ArquivosLocais(), std::vector<std::string>{nome});
        std::filesystem::remove(local / nome);
    }
}

// 25 MiB at 10 MiB gives parts of 10, 10 and 5 MiB; the total 25 * 1048576 = 26214400 shows as
// "26.214.400".
TEST_F(EnviarEmailTeste, VinteCincoMiBEmPartesDeDezMiB) {
    const std::string bytes = Arquivo("2412131530_Grande.7z", 25 * cMiB);
    job.EditDivdirAnexo.DefinirTexto(std::to_string(10 * cMiB));

    EnviarEmail(job, grupos);

    EXPECT_EQ(job.FErro, "");
    const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
    ASSERT_EQ(mensagens.size(), 3u);
    const std::vector<std::string> nomes = {"2412131530_Grande.7z.001", "2412131530_Grande.7z.002",
                                            "2412131530_Grande.7z.003"};
    const std::vector<int64_t> tamanhos = {10 * cMiB, 10 * cMiB, 5 * cMiB};
    std::string juntado;
    for (size_t i = 0; i < 3; ++i) {
        ConferirFormato(mensagens[i]);
        ASSERT_EQ(mensagens[i].Anexos.size(), 1u);
        EXPECT_EQ(mensagens[i].Anexos[0].Nome, nomes[i]);
        EXPECT_EQ(static_cast<int64_t>(mensagens[i].Anexos[0].Dados.size()), tamanhos[i]);
        juntado += mensagens[i].Anexos[0].Dados;
        EXPECT_EQ(mensagens[i].Assunto, "resgard 2412131530_Grande.7z");
        EXPECT_EQ(mensagens[i].Corpo, mensagens[0].Corpo);
        // One connection for the three mails of the archive.
        EXPECT_EQ(mensagens[i].Conexao, mensagens[0].Conexao);
        // Each Id differs from the one before; the first is compared with an empty string, so it
        // only has to be non-empty.
        EXPECT_NE(mensagens[i].Id, i > 0 ? mensagens[i - 1].Id : "");
    }
    // EXPECT_TRUE instead of EXPECT_EQ, so that a failure does not print two 25 MiB strings.
    EXPECT_TRUE(juntado == bytes);
    EXPECT_EQ(UltimaLinha(*mensagens[0].Corpo), "Quant de anexos: 3 Tamanho Total: 26.214.400 b");
    EXPECT_EQ(ArquivosLocais(), std::vector<std::string>{"2412131530_Grande.7z"});
}

TEST_F(EnviarEmailTeste, VariosDestinatariosEUmaConexaoPorArquivo) {
    // Spaces around the ";" separators are dropped: three recipients, the first of them also the
    // sender.
    job.EditEmails.DefinirTexto("primeiro@exemplo.com; segundo@exemplo.net ;terceiro@exemplo.org");
    Arquivo("um.7z", 100);
    Arquivo("dois.zip", 200);

    EnviarEmail(job, grupos);

    EXPECT_EQ(job.FErro, "");
    const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
    ASSERT_EQ(mensagens.size(), 2u);
    for (const TMensagemRecebida& m : mensagens) {
        ConferirFormato(m);
        EXPECT_EQ(m.EnvelopeDe, "primeiro@exemplo.com");
        EXPECT_EQ(m.De, "primeiro@exemplo.com");
        EXPECT_EQ(m.EnvelopePara,
                  (std::vector<std::string>{"primeiro@exemplo.com", "segundo@exemplo.net", "terceiro@exemplo.org"}));
        EXPECT_EQ(m.Para, "primeiro@exemplo.com, segundo@exemplo.net, terceiro@exemplo.org");
    }
    EXPECT_EQ(mensagens[0].Assunto, "resgard um.7z");
    EXPECT_EQ(mensagens[1].Assunto, "resgard dois.zip");
    // A new connection per archive, while the parts of one archive share one.
    EXPECT_NE(mensagens[0].Conexao, mensagens[1].Conexao);
}

// The server refuses its second message: the 2500-byte archive at a split of 1000 makes three
// parts, the first is accepted, the second refused, the third never sent, and the stage goes on
// with the next archive.
TEST_F(EnviarEmailTeste, ServidorRecusaASegundaDeTres) {
    TOpcoesServidorSmtp opcoes;
    opcoes.RecusarMensagem = 2;
    TServidorSmtp servidor(opcoes);
    Apontar(servidor, "destino@exemplo.com.br", "1000");
    const std::string bytes = Arquivo("recusado.7z", 2500);
    Arquivo("seguinte.7z", 700);

    EnviarEmail(job, grupos);

    // The error names the archive whose part failed and carries the server's reply.
    EXPECT_EQ(job.FErro, "Email: recusado.7z 554 Mensagem recusada pelo servidor de teste");
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 2u);
    EXPECT_EQ(mensagens[0].Anexos.at(0).Nome, "recusado.7z.001");
    EXPECT_EQ(mensagens[0].Anexos.at(0).Dados, bytes.substr(0, 1000));
    // The next archive follows.
    EXPECT_EQ(mensagens[1].Anexos.at(0).Nome, "seguinte.7z");
    // The parts stay after the failure.
    EXPECT_EQ(ArquivosLocais(), (std::vector<std::string>{"recusado.7z", "recusado.7z.001", "recusado.7z.002",
                                                          "recusado.7z.003", "seguinte.7z"}));
    // The third part holds bytes 2000 to 2499, made before any mail was sent.
    EXPECT_EQ(LerArquivoTeste(local / "recusado.7z.003"), bytes.substr(2000));
}

TEST_F(EnviarEmailTeste, SemEmailsNadaEnviaENadaInforma) {
    // No recipient, or only separators: nothing sent, no error, and with a split of 10 no parts
    // made from the 100-byte archive, so recipients are settled before attachments.
    for (const std::string emails : {"", " ; "}) {
        job.EditEmails.DefinirTexto(emails);
        job.EditDivdirAnexo.DefinirTexto("10");
        grupos.clear();
        Arquivo("quieto.7z", 100);
        EnviarEmail(job, grupos);
        EXPECT_EQ(job.FErro, "");
        EXPECT_TRUE(TServidorSmtp::Compartilhado().Mensagens().empty());
        EXPECT_EQ(ArquivosLocais(), std::vector<std::string>{"quieto.7z"});
    }
}

// A group whose archive does not exist comes first: its error is one line naming it, and the
// 300-byte archive still goes in three parts of 100.
TEST_F(EnviarEmailTeste, ArquivoAusenteNaoImpedeOsOutros) {
    grupos.push_back(std::make_unique<TBackupFile>());
    grupos.back()->FileBackup.push_back("sumiu.7z");
    const std::string bytes = Arquivo("ficou.7z", 300);
    job.EditDivdirAnexo.DefinirTexto("100");

    EnviarEmail(job, grupos);

    EXPECT_EQ(job.FErro.rfind("Email: sumiu.7z ", 0), 0u) << job.FErro;
    EXPECT_EQ(job.FErro.find("\r\n"), std::string::npos) << job.FErro;
    const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
    ASSERT_EQ(mensagens.size(), 3u);
    EXPECT_EQ(mensagens[0].Anexos.at(0).Dados + mensagens[1].Anexos.at(0).Dados + mensagens[2].Anexos.at(0).Dados,
              bytes);
}

// One refused recipient stops the mail: the server stores none.
TEST_F(EnviarEmailTeste, DestinatarioRecusadoComAResposta) {
    TOpcoesServidorSmtp opcoes;
    opcoes.RecusarDestinatario = "ninguem@exemplo.com.br";
    TServidorSmtp servidor(opcoes);
    Apontar(servidor, "destino@exemplo.com.br; ninguem@exemplo.com.br", "");
    Arquivo("recusado.7z", 100);

    EnviarEmail(job, grupos);

    // The server's reply, not the goodbye that follows it.
    EXPECT_EQ(job.FErro, "Email: recusado.7z 550 5.1.1 <ninguem@exemplo.com.br>: Caixa postal inexistente "
                         "(ninguem@exemplo.com.br)");
    EXPECT_TRUE(servidor.Mensagens().empty());
}

TEST_F(EnviarEmailTeste, AcentosNoAssuntoENoAnexo) {
    // Accents, spaces and double quotes in the name test header encoding and escaping; 3000 bytes
    // at 2000 makes two parts.
    const std::string nome = "2412131530_Relatório Ação \"final\".7z";
    const std::string bytes = Arquivo(nome, 3000);
    job.EditDivdirAnexo.DefinirTexto("2000");

    EnviarEmail(job, grupos);

    EXPECT_EQ(job.FErro, "");
    const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
    ASSERT_EQ(mensagens.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ConferirFormato(mensagens[i]);
        EXPECT_EQ(mensagens[i].Assunto, "resgard " + nome);
        ASSERT_EQ(mensagens[i].Anexos.size(), 1u);
        EXPECT_EQ(mensagens[i].Anexos[0].Nome, nome + (i == 0 ? ".001" : ".002"));
    }
    EXPECT_EQ(mensagens[0].Anexos[0].Dados + mensagens[1].Anexos[0].Dados, bytes);
    EXPECT_NE(mensagens[0].Corpo->find("/dados/usuário/\n_Contábil"), std::string::npos);
    // Readers that know neither RFC 2231 nor encoded words still find a name: a plain "filename" without the
    // accents; older ones take the encoded "name" of the type.
    const TAnexoRecebido& anexo = mensagens[0].Anexos[0];
    // The plain fallback drops the accents and escapes each quote with a backslash.
    EXPECT_NE(anexo.DisposicaoBruta.find("; filename=\"2412131530_Relatorio Acao \\\"final\\\".7z.001\""),
              std::string::npos)
        << anexo.DisposicaoBruta;
    EXPECT_EQ(anexo.DisposicaoBruta.rfind("attachment; filename*=UTF-8''", 0), 0u) << anexo.DisposicaoBruta;
    EXPECT_EQ(anexo.TipoBruto.rfind("application/octet-stream; name=\"=?UTF-8?B?", 0), 0u) << anexo.TipoBruto;
    // An ASCII name goes plain in both.
    grupos.clear();
    TServidorSmtp::Compartilhado().ApagarMensagens();
    Arquivo("simples.7z", 10);
    EnviarEmail(job, grupos);
    const TAnexoRecebido simples = TServidorSmtp::Compartilhado().Mensagens().at(0).Anexos.at(0);
    EXPECT_EQ(simples.TipoBruto, "application/octet-stream; name=\"simples.7z\"");
    EXPECT_EQ(simples.DisposicaoBruta, "attachment; filename=\"simples.7z\"");
}
