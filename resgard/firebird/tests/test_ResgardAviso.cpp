/*
 * Tests the writing of error notices into a database's DVLAVISO and DVLAVISODESTIN tables through
 * TResgardAviso::GravarErro, plus the text cutting of TResgardAviso::AjustarTexto, against the
 * shared Firebird test server. Each test makes a fresh database with NovoBanco, writes through
 * Gravar or GravarErro directly, and reads the rows back with queries run by the server helper.
 * The cases cover numbering and recipients, accented text in VARCHAR and BLOB columns, long texts,
 * refused inserts, connection failures, a database with character set NONE and embedded access.
 * SetUpTestSuite must set TZ and the server's environment before any test connects.
 */
#include "resgard/firebird/ResgardAviso.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/CodigoPagina.h"
#include "testsupport/ServidorFirebird.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

const std::string cTitulo = "Backup e restauração realizados com sucesso";
// The default text mixes accented letters and CR LF pairs, so reading it back unchanged shows that
// neither the encoding nor the line ends were altered.
const std::string cTexto =
    "Ocorreu uma falha ao realizar o backup Automático do sistema: \r\nBackup:\r\nError cod: 1\r\n"
    "Servidor/3050:/dados/ação.fdb -USER SYSDBA\r\ngbak.exe não Encontrado.";

// All helpers are static so SetUpTestSuite, which runs before any test object exists, can use them
// too.
class TesteAviso : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Three hours west of UTC, for the server too (it starts with the first suite): a notice dated in UTC
        // instead of local time would show.
        ::setenv("TZ", "BRT3", 1);
        ::tzset();
        // The client library takes its lock folder once, before the first connection; embedded use must not
        // touch the system server's folder.
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
    }

    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    // The static counter gives every call its own file (aviso1.fdb, aviso2.fdb, ...), so no two
    // tests share a database; _AAlteracoes is SQL run after the tables' script, used to drop a
    // table, add a trigger or empty a group.
    static std::string NovoBanco(TTextoAviso _ATexto, const std::string& _AAlteracoes = "") {
        static int contador = 0;
        const std::string caminho = Servidor().Arquivo("aviso" + std::to_string(++contador) + ".fdb");
        Servidor().CriarBanco(caminho, TServidorFirebird::SqlTabelasAviso(_ATexto) + _AAlteracoes);
        return caminho;
    }

    static void Gravar(const std::string& _ABanco, const std::string& _ATitulo = cTitulo,
                       const std::string& _ATexto = cTexto) {
        TResgardAviso::GravarErro("127.0.0.1", std::to_string(Servidor().Porta()), _ABanco, "SYSDBA",
                                  Servidor().Senha(), _ATitulo, _ATexto);
    }

    // Ordering by number makes the comparison with expected rows independent of storage order.
    static TLinhasIsql Avisos(const std::string& _ABanco) {
        return Servidor().Consultar(_ABanco, "select NUMERODVLAVISO, ASSUNTO, TEXTOAVISO from DVLAVISO "
                                             "order by NUMERODVLAVISO");
    }

    // Connections besides the one asking: a call that ended must have left none behind.
    static size_t OutrasConexoes(const std::string& _ABanco) {
        return Servidor()
            .Consultar(_ABanco, "select MON$ATTACHMENT_ID from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
                                "MON$ATTACHMENT_ID <> current_connection")
            .size();
    }

    // Ordered by notice, then user, the same order the nested loops below build the expected rows
    // in.
    static TLinhasIsql Destinatarios(const std::string& _ABanco) {
        return Servidor().Consultar(_ABanco, "select NUMERODVLAVISO, CODIGOUSUARIO, DATALEITURA from DVLAVISODESTIN "
                                             "order by NUMERODVLAVISO, CODIGOUSUARIO");
    }
};

// Runs each TEST_P once per kind of notice text column, VARCHAR and BLOB.
class TesteAvisoPorColuna : public TesteAviso, public ::testing::WithParamInterface<TTextoAviso> {};

TEST_P(TesteAvisoPorColuna, NumeraAvisosEEnderecaAosAdministradores) {
    const std::string banco = NovoBanco(GetParam());
    for (int i = 0; i < 3; ++i)
        Gravar(banco);

    // The last column is true only when DATAHORA is within 120 seconds of the server's local time;
    // with TZ at BRT3 a notice dated in UTC would be three hours off.
    const TLinhasIsql avisos = Servidor().Consultar(
        banco, "select NUMERODVLAVISO, trim(TIPODVLAVISO), CODIGOUSUARIO, NUMEROATENDIMENTO,"
               " abs(datediff(second from DATAHORA to localtimestamp)) <= 120 from DVLAVISO order by 1");
    // Numbers run 1, 2, 3 for three calls, each with type I, user 0 and no attendance number.
    const TLinhasIsql esperados = {
        {"1", "I", "0", "<null>", "<true>"}, {"2", "I", "0", "<null>", "<true>"}, {"3", "I", "0", "<null>", "<true>"}};
    EXPECT_EQ(avisos, esperados);
    // Users 10 and 11 are the administrators; user 12 belongs to another group.
    TLinhasIsql destinatarios;
    for (const std::string numero : {"1", "2", "3"})
        for (const std::string usuario : {"10", "11"})
            destinatarios.push_back({numero, usuario, "1899-12-30 00:00:00.0000"});
    EXPECT_EQ(Destinatarios(banco), destinatarios);
}

TEST_P(TesteAvisoPorColuna, TextosAcentuadosChegamIntactos) {
    const std::string banco = NovoBanco(GetParam());
    Gravar(banco);

    const TLinhasIsql esperados = {{"1", cTitulo, cTexto}};
    EXPECT_EQ(Avisos(banco), esperados);
    // char_length checks the characters and octet_length checks the bytes: the byte count must
    // equal cTexto.size(), the UTF-8 length of the constant.
    const TLinhasIsql tamanhos = Servidor().Consultar(
        banco, "select char_length(ASSUNTO), char_length(TEXTOAVISO), octet_length(TEXTOAVISO) from DVLAVISO");
    const TLinhasIsql esperado = {{std::to_string(ContarCaracteres(cTitulo)), std::to_string(ContarCaracteres(cTexto)),
                                   std::to_string(cTexto.size())}};
    EXPECT_EQ(tamanhos, esperado);
}

TEST_P(TesteAvisoPorColuna, GrupoSemMembrosDaAvisoSemDestinatarios) {
    // Removing every member of group 1 leaves no administrator, so the notice is still written but
    // gets no recipient rows.
    const std::string banco = NovoBanco(GetParam(), "delete from USUARIOGRUPOUSU where CODIGOGRUPOUSUARIO = 1;");
    Gravar(banco);

    EXPECT_EQ(Avisos(banco).size(), 1u);
    EXPECT_TRUE(Destinatarios(banco).empty());
}

// The name generator gives readable test names, Blob or Varchar.
INSTANTIATE_TEST_SUITE_P(Colunas, TesteAvisoPorColuna, ::testing::Values(TTextoAviso::Varchar, TTextoAviso::Blob),
                         [](const auto& _AInfo) { return _AInfo.param == TTextoAviso::Blob ? "Blob" : "Varchar"; });

TEST_F(TesteAviso, TextoLongoNaColunaBlob) {
    const std::string banco = NovoBanco(TTextoAviso::Blob);
    std::string texto;
    // Appends accented lines until the text reaches 100 KiB, far beyond what a VARCHAR column
    // would hold, so the BLOB column must keep all of it.
    while (texto.size() < 100 * 1024)
        texto += "Linha " + std::to_string(texto.size()) + " com acentuação: çãõéíú\r\n";
    Gravar(banco, cTitulo, texto);

    const TLinhasIsql avisos = Avisos(banco);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0][2].size(), texto.size());
    // EXPECT_TRUE with == does not print both 100 KiB strings if they differ.
    EXPECT_TRUE(avisos[0][2] == texto);
}

// Nothing that fails is caught: the client's message reaches the caller, and never the password.
TEST_F(TesteAviso, FalhasDeConexaoPassamAdiante) {
    const std::string banco = NovoBanco(TTextoAviso::Varchar);
    const std::string porta = std::to_string(Servidor().Porta());
    struct TCaso {
        std::string Nome, Porta, Banco, Usuario, Senha, Mensagem;
    };
    // Wrong password, empty user, a port with nothing listening and a missing file: each expects a
    // fragment of the client's message.
    const TCaso casos[] = {
        {"senha errada", porta, banco, "SYSDBA", "SenhaErrada-7f3", "Your user name and password are not defined"},
        {"usuario vazio", porta, banco, "", Servidor().Senha(), "Your user name and password are not defined"},
        {"servidor parado", std::to_string(PortaLivreTeste()), banco, "SYSDBA", Servidor().Senha(),
         "Unable to complete network request to host \"127.0.0.1\""},
        {"banco inexistente", porta, Servidor().Arquivo("nao-existe.fdb"), "SYSDBA", Servidor().Senha(),
         "I/O error during \"open\" operation for file"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        try {
            TResgardAviso::GravarErro("127.0.0.1", caso.Porta, caso.Banco, caso.Usuario, caso.Senha, cTitulo, cTexto);
            // Reached only when GravarErro returns normally, which every case counts as a failure.
            ADD_FAILURE() << "sem erro";
        } catch (const EErro& erro) {
            const std::string mensagem = erro.what();
            EXPECT_NE(mensagem.find(caso.Mensagem), std::string::npos) << mensagem;
            // The password must appear nowhere in the message, including the distinctive wrong
            // one.
            EXPECT_EQ(mensagem.find(caso.Senha), std::string::npos) << mensagem;
        }
    }
    // None of the four failed attempts may have left a notice in the real database.
    EXPECT_TRUE(Avisos(banco).empty());
}

// Each insert commits on its own: a notice whose recipients fail stays, one that fails leaves nothing.
TEST_F(TesteAviso, InsercaoRecusadaLevantaErroEGuardaSoOQueFoiConfirmado) {
    // SQL template that makes an exception and a before-insert trigger raising it on the table put
    // in place of %s.
    const std::string recusa = "create exception E_RECUSA 'inserção recusada pelo banco';\nset term ^ ;\n"
                               "create trigger T_RECUSA for %s before insert as begin exception E_RECUSA; end^\n"
                               "set term ; ^\n";
    auto gatilho = [&](const std::string& _ATabela) {
        std::string sql = recusa;
        // Replaces the first %s, so gatilho("DVLAVISO") makes the trigger refuse every insert into
        // DVLAVISO.
        return sql.replace(sql.find("%s"), 2, _ATabela);
    };
    struct TCaso {
        std::string Nome;
        TTextoAviso Coluna;
        std::string Alteracoes, Texto, Mensagem;
        // How many notices must remain: 1 when only the recipients fail (the notice was already
        // committed), 0 when the notice insert itself is refused.
        size_t AvisosFicam;
    };
    const TCaso casos[] = {
        {"sem tabela de destinatarios", TTextoAviso::Varchar, "drop table DVLAVISODESTIN;", cTexto, "DVLAVISODESTIN",
         1},
        {"destinatario recusado", TTextoAviso::Blob, gatilho("DVLAVISODESTIN"), cTexto, "inserção recusada", 1},
        {"aviso recusado", TTextoAviso::Blob, gatilho("DVLAVISO"), cTexto, "inserção recusada", 0},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const std::string banco = NovoBanco(caso.Coluna, caso.Alteracoes);
        try {
            Gravar(banco, cTitulo, caso.Texto);
            ADD_FAILURE() << "sem erro";
        } catch (const EErro& erro) {
            EXPECT_NE(std::string(erro.what()).find(caso.Mensagem), std::string::npos) << erro.what();
        }
        EXPECT_EQ(Avisos(banco).size(), caso.AvisosFicam);
        // No attachment may outlive the failed call.
        EXPECT_EQ(OutrasConexoes(banco), 0u);
        // Skipped when DVLAVISODESTIN was dropped, since querying it would fail.
        if (caso.Alteracoes.find("drop table DVLAVISODESTIN") == std::string::npos) {
            EXPECT_TRUE(Destinatarios(banco).empty());
        }
    }
}

// A text longer than the VARCHAR(4000) column keeps its beginning and its end, with a line in the middle that
// tells how much was cut; the notice and its recipients are written.
TEST_F(TesteAviso, TextoLongoNaColunaVarcharEAjustado) {
    // Both sizes exceed the 4000-character column; tamanho - 40 leaves room for the closing line
    // appended after the loop.
    for (const size_t tamanho : {size_t{6549}, size_t{40000}}) {
        SCOPED_TRACE(tamanho);
        const std::string banco = NovoBanco(TTextoAviso::Varchar);
        std::string texto = "Restore:\r\nError cod: 1\r\ncomeço do log ção\r\n";
        // Counts characters rather than bytes, since every line holds multi-byte accented letters.
        while (ContarCaracteres(texto) < tamanho - 40)
            texto += "gbak:    restoring data for table DADOS çãõ " + std::to_string(texto.size()) + "\r\n";
        texto += "\r\ngbak: ERROR: a causa está no fim ção\r\n";
        EXPECT_NO_THROW(Gravar(banco, cTitulo, texto));

        const TLinhasIsql avisos = Avisos(banco);
        ASSERT_EQ(avisos.size(), 1u);
        const std::string& gravado = avisos[0][2];
        // The stored text fills the column exactly: 4000 characters.
        EXPECT_EQ(ContarCaracteres(gravado), 4000u);
        EXPECT_EQ(gravado.rfind("Restore:\r\nError cod: 1\r\ncomeço do log ção\r\n", 0), 0u);
        const std::string fim = "gbak: ERROR: a causa está no fim ção\r\n";
        EXPECT_EQ(gravado.substr(gravado.size() - fim.size()), fim);
        // On failure shows 200 bytes from offset 1900, near where the middle marker should sit.
        EXPECT_NE(gravado.find(" caracteres omitidos ...]\r\n"), std::string::npos) << gravado.substr(1900, 200);
        EXPECT_EQ(Destinatarios(banco).size(), 2u);
    }
}

TEST(AjustarTextoAviso, InicioFimEMarca) {
    // A 9-character text at a limit of 9 comes back unchanged.
    EXPECT_EQ(TResgardAviso::AjustarTexto("curto ção", 9), "curto ção");
    std::string texto;
    // 1000 copies of ç, two bytes each in UTF-8, so byte offsets are twice the character offsets.
    for (int i = 0; i < 1000; ++i)
        texto += "ç";
    const std::string ajustado = TResgardAviso::AjustarTexto(texto, 100);
    EXPECT_EQ(ContarCaracteres(ajustado), 100u);
    // 100 kept: the marker's 37 characters, 31 from the beginning and 32 from the end; 937 cut.
    const std::string marca = "\r\n[... 937 caracteres omitidos ...]\r\n";
    ASSERT_EQ(marca.size(), 37u);
    // 100 - 37 = 63 characters of text are kept, 31 from the start and 32 from the end, 1000 - 63
    // = 937 cut; as every character is ç, the end equals the first 32 characters, and substr takes
    // 31 * 2 and 32 * 2 bytes.
    EXPECT_EQ(ajustado, texto.substr(0, 31 * 2) + marca + texto.substr(0, 32 * 2));
    // Even a limit below the marker's 37 characters yields exactly the limit.
    EXPECT_EQ(ContarCaracteres(TResgardAviso::AjustarTexto(texto, 10)), 10u);
}

// A database without a character set (NONE) gets the texts as Windows-1252 bytes, what the product's own
// clients write there; the recipients are written as usual.
TEST_F(TesteAviso, BaseSemConjuntoDeCaracteresRecebeWindows1252) {
    for (const TTextoAviso coluna : {TTextoAviso::Varchar, TTextoAviso::Blob}) {
        SCOPED_TRACE(coluna == TTextoAviso::Blob ? "blob" : "varchar");
        // Static, so the counter survives loop iterations and each column kind gets its own
        // aviso-noneN.fdb.
        static int contador = 0;
        const std::string banco = Servidor().Arquivo("aviso-none" + std::to_string(++contador) + ".fdb");
        Servidor().CriarBancoAviso(banco, coluna, "NONE");
        Gravar(banco);
        // Casting to OCTETS returns the stored bytes without any transliteration by the
        // connection.
        const TLinhasIsql bytes = Servidor().Consultar(
            banco, "select cast(ASSUNTO as varchar(400) character set octets), cast(TEXTOAVISO as varchar(8000) "
                   "character set octets) from DVLAVISO");
        // Two uppercase hex digits per byte, so the expected bytes compare as text with the
        // query's output.
        auto hex = [](const std::string& _ATexto) {
            std::string h;
            char par[3];
            for (const unsigned char c : _ATexto) {
                std::snprintf(par, sizeof par, "%02X", c);
                h += par;
            }
            return h;
        };
        // The expected bytes are the UTF-8 constants converted by Utf8ParaAnsi, then hex-encoded.
        const TLinhasIsql esperado = {{hex(plataforma::Utf8ParaAnsi(cTitulo)), hex(plataforma::Utf8ParaAnsi(cTexto))}};
        EXPECT_EQ(bytes, esperado);
        EXPECT_EQ(Destinatarios(banco).size(), 2u);
    }
}

// Without a server name the client opens the file itself (embedded), whatever the port says.
TEST_F(TesteAviso, SemServidorAbreOArquivoDiretamente) {
    const std::string banco = NovoBanco(TTextoAviso::Blob);
    // Empty server, port 3050 and an empty password: the notice and both recipients must still be
    // written.
    TResgardAviso::GravarErro("", "3050", banco, "SYSDBA", "", cTitulo, cTexto);

    const TLinhasIsql esperados = {{"1", cTitulo, cTexto}};
    EXPECT_EQ(Avisos(banco), esperados);
    EXPECT_EQ(Destinatarios(banco).size(), 2u);
}

} // namespace
