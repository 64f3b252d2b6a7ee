/*
 * Tests the direct SMTP sender and its helpers: ASCII attachment names, splitting a file into
 * numbered parts, and sending through a shared local SMTP server whose recorded messages expose
 * headers, envelope recipients, body and attachments. Each fixture test clears the server's
 * messages first. Enviar fixes every argument except recipients, attachments, division size and
 * reply address.
 */
#include "common/EErro.h"
#include "resgard/transfer/MensagemEmail.h"
#include "resgard/transfer/nUtilEnviarEmailDireto.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ServidorSmtp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each byte depends only on its position, so Bytes(n).substr(k) equals the bytes from offset k of
// any longer buffer; the part checks rely on this.
std::string Bytes(size_t _ATamanho) {
    std::string bytes(_ATamanho, '\0');
    for (size_t i = 0; i < _ATamanho; ++i)
        bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return bytes;
}

void Enviar(const std::string& _APara, const std::string& _AOcultas, const std::string& _ACopias,
            const std::string& _AAnexos, int64_t _ADivisao, const std::string& _AResponder = "") {
    EnviarEmailDireto(TServidorSmtp::Compartilhado().Host(), "", "", "origem@exemplo.com", _APara, _AOcultas, _ACopias,
                      _AResponder, "Assunto", "Linha 1\nLinha 2", _AAnexos, "text/plain", _ADivisao,
                      plataforma::LocalidadeBrasil());
}

class EnviarEmailDiretoTeste : public ::testing::Test {
protected:
    EnviarEmailDiretoTeste() { TServidorSmtp::Compartilhado().ApagarMensagens(); }
    TPastaTemporaria pasta;
};

} // namespace

// Accents are dropped, ß and æ become two letters, and ª and º become letters; any other non-ASCII
// character and any control character becomes one underscore, even the multi-byte ж and 日.
TEST(NomeAsciiAnexo, AcentosRetiradosEOResto) {
    EXPECT_EQ(NomeAsciiAnexo("Relatório Ação ÇÃO.7z"), "Relatorio Acao CAO.7z");
    EXPECT_EQ(NomeAsciiAnexo("Straße æ Ñ ÿ 1ª nº"), "Strasse ae N y 1a no");
    EXPECT_EQ(NomeAsciiAnexo("€ ж 日\x01"), "_ _ __");
}

// Every part is full-size except the last, and an empty file still yields one empty part. Parts
// are named .001, .002 and so on beside the source and flagged as parts; the joined contents equal
// the source, which is kept.
TEST(DividirArquivo, PartesDoTamanhoPedido) {
    struct Caso {
        size_t Tamanho;
        int64_t Parte;
        std::vector<int64_t> Partes;
    };
    for (const Caso& c : {Caso{2500, 1000, {1000, 1000, 500}}, Caso{2000, 1000, {1000, 1000}}, Caso{999, 1000, {999}},
                          Caso{0, 10, {0}}}) {
        SCOPED_TRACE(c.Tamanho);
        TPastaTemporaria pasta;
        const std::string original = Bytes(c.Tamanho);
        GravarArquivoTeste(pasta / "a.7z", original);
        TListaAnexos lista;
        EXPECT_EQ(DividirArquivo(pasta / "a.7z", c.Parte, "", &lista), static_cast<int64_t>(c.Partes.size()));
        ASSERT_EQ(lista.size(), c.Partes.size());
        std::string juntado;
        for (size_t i = 0; i < lista.size(); ++i) {
            EXPECT_EQ(lista[i].Arquivo, pasta / ("a.7z.00" + std::to_string(i + 1)));
            EXPECT_EQ(lista[i].Tamanho, c.Partes[i]);
            EXPECT_TRUE(lista[i].Parte);
            juntado += LerArquivoTeste(lista[i].Arquivo);
        }
        EXPECT_EQ(juntado, original);
        EXPECT_EQ(LerArquivoTeste(pasta / "a.7z"), original);
    }
}

// With size 1 a 1001-byte file gives 1001 parts in the other folder, and the return value is that
// count even with no list. An existing .002 is overwritten, numbering widens past .999 to .1001,
// and nothing is written beside the source.
TEST(DividirArquivo, OutraPastaSubstituiPartesENumeraAlemDe999) {
    TPastaTemporaria origem, destino;
    GravarArquivoTeste(origem / "b.zip", Bytes(1001));
    GravarArquivoTeste(destino / "b.zip.002", std::string(5000, 'z'));
    EXPECT_EQ(DividirArquivo(origem / "b.zip", 1, destino.Caminho(), nullptr), 1001);
    EXPECT_EQ(LerArquivoTeste(destino / "b.zip.002"), Bytes(2).substr(1));
    EXPECT_EQ(LerArquivoTeste(destino / "b.zip.999"), Bytes(999).substr(998));
    EXPECT_EQ(LerArquivoTeste(destino / "b.zip.1001"), Bytes(1001).substr(1000));
    EXPECT_FALSE(ArquivoExisteTeste(origem / "b.zip.001"));
}

// A zero part size, a missing source and a target folder that is a regular file each raise EErro.
TEST(DividirArquivo, Falhas) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "c.7z", Bytes(10));
    EXPECT_THROW(DividirArquivo(pasta / "c.7z", 0, "", nullptr), EErro);
    EXPECT_THROW(DividirArquivo(pasta / "nao-existe.7z", 5, "", nullptr), EErro);
    // A target below a regular file: the part cannot be made.
    EXPECT_THROW(DividirArquivo(pasta / "c.7z", 5, pasta / "c.7z", nullptr), EErro);
}

// When To is blank the To header takes Bcc, or else Cc; a Cc used this way leaves the Cc header
// empty. The envelope lists the To address first, then Cc, then Bcc, without display names.
// Reply-To is always kept.
TEST_F(EnviarEmailDiretoTeste, DestinatariosCopiasEOcultas) {
    struct Caso {
        std::string Para, Ocultas, Copias;
        std::string CabecalhoPara, CabecalhoCopia;
        std::vector<std::string> Envelope;
    };
    for (const Caso& c :
         {Caso{"p@x.com", "o@x.com", "c@x.com", "p@x.com", "c@x.com", {"p@x.com", "c@x.com", "o@x.com"}},
          Caso{"", "o@x.com", "c@x.com", "o@x.com", "c@x.com", {"o@x.com", "c@x.com"}},
          Caso{" ", "", "c@x.com", "c@x.com", "", {"c@x.com"}},
          Caso{"Fulano <p@x.com>", "", "", "Fulano <p@x.com>", "", {"p@x.com"}}}) {
        SCOPED_TRACE(c.Para + "|" + c.Ocultas + "|" + c.Copias);
        TServidorSmtp::Compartilhado().ApagarMensagens();
        Enviar(c.Para, c.Ocultas, c.Copias, "", 0, "resposta@exemplo.com");
        const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0].Para, c.CabecalhoPara);
        EXPECT_EQ(mensagens[0].Copia, c.CabecalhoCopia);
        EXPECT_EQ(mensagens[0].ResponderPara, "resposta@exemplo.com");
        EXPECT_EQ(mensagens[0].EnvelopePara, c.Envelope);
        EXPECT_TRUE(mensagens[0].Defeitos.empty());
        // Without attachments the body is only the given text.
        EXPECT_TRUE(mensagens[0].Anexos.empty());
        EXPECT_EQ(mensagens[0].Corpo, "Linha 1\nLinha 2\n");
    }
    // Only spaces and a separator give no recipient, so nothing is sent and the count stays at the
    // last case's one message.
    Enviar("", " ; ", "", "", 0);
    EXPECT_EQ(TServidorSmtp::Compartilhado().Mensagens().size(), 1u);
}

// Attachments share a mail while their total fits the division size. Here 400 and 500 fit 1000,
// and 400 and 700 need two mails; 0 means no division. With 600, c.bin's 700 bytes become parts of
// 600 and 100, and the 100-byte part shares the second mail with a.bin (500).
TEST_F(EnviarEmailDiretoTeste, AnexosJuntosAteOTamanhoDaDivisao) {
    GravarArquivoTeste(pasta / "a.bin", Bytes(400));
    GravarArquivoTeste(pasta / "b.bin", Bytes(500));
    GravarArquivoTeste(pasta / "c.bin", Bytes(700));
    struct Caso {
        std::string Anexos;
        int64_t Divisao;
        std::vector<size_t> AnexosPorMensagem;
        std::string UltimaLinha;
    };
    for (const Caso& c :
         {Caso{pasta / "a.bin;" + pasta / "b.bin", 1000, {2}, "Quant de anexos: 2 Tamanho Total: 900 b"},
          Caso{pasta / "a.bin;" + pasta / "c.bin", 1000, {1, 1}, "Quant de anexos: 2 Tamanho Total: 1.100 b"},
          Caso{pasta / "a.bin;" + pasta / "b.bin;" + pasta / "c.bin",
               0,
               {3},
               "Quant de anexos: 3 Tamanho Total: 1.600 b"},
          Caso{pasta / "c.bin;" + pasta / "a.bin", 600, {1, 2}, "Quant de anexos: 3 Tamanho Total: 1.100 b"}}) {
        SCOPED_TRACE(c.Anexos);
        TServidorSmtp::Compartilhado().ApagarMensagens();
        Enviar("p@x.com", "", "", c.Anexos, c.Divisao);
        const auto mensagens = TServidorSmtp::Compartilhado().Mensagens();
        ASSERT_EQ(mensagens.size(), c.AnexosPorMensagem.size());
        for (size_t i = 0; i < mensagens.size(); ++i) {
            EXPECT_EQ(mensagens[i].Anexos.size(), c.AnexosPorMensagem[i]);
            // Each mail ends with the text, three newlines and a summary that counts attachments
            // and bytes over all mails, with Brazilian thousand separators.
            EXPECT_EQ(mensagens[i].Corpo, "Linha 1\nLinha 2\n\n\n" + c.UltimaLinha);
        }
    }
    // c.bin was cut into c.bin.001 and c.bin.002 for the last mail; they are gone again.
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "c.bin.001"));
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "c.bin"));
}

// Parts of 10 bytes are made before connecting, so the 50-byte file leaves five parts. The refused
// connection raises EErro naming the port but not the password.
TEST_F(EnviarEmailDiretoTeste, ServidorForaDoAr) {
    GravarArquivoTeste(pasta / "a.bin", Bytes(50));
    const std::string porta = std::to_string(PortaLivreTeste());
    try {
        EnviarEmailDireto("127.0.0.1:" + porta, "usuario", "SenhaSecreta", "a@x.com", "b@x.com", "", "", "", "s", "c",
                          pasta / "a.bin", "text/plain", 10, plataforma::LocalidadeBrasil());
        FAIL() << "sem erro";
    } catch (const EErro& erro) {
        EXPECT_NE(std::string(erro.what()).find(porta), std::string::npos) << erro.what();
        EXPECT_EQ(std::string(erro.what()).find("SenhaSecreta"), std::string::npos) << erro.what();
    }
    // The parts made before the connection failed stay.
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "a.bin.005"));
}
