// Mail over TLS: STARTTLS whenever the server offers it and always before a login, TLS from the start on port
// 465, the server's certificate checked against the system's authorities and the one of "ArquivoCA", and no
// way back to plain text when the certificate does not check out.

#include "resgard/core/Resgard_U.h"
#include "resgard/transfer/EnviarEmail.h"
#include "testsupport/CertificadosTeste.h"
#include "testsupport/ConfiguracaoLocalTeste.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorSmtp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string cUsuario = "remetente";
// The password mixes a space and accented letters, so the login must carry it as UTF-8 text; its
// "Senha" part also lets the tests search every error message for a leaked password.
const std::string cSenha = "Senha SMTP ção";

// The tests' authority and a server certificate for 127.0.0.1, made once for the program.
const TCertificadosTeste& Certificados() {
    static const TCertificadosTeste certificados;
    return certificados;
}

// Server options for one TLS mode with the certificate and key of _ACertificados; with _ALogin the
// server gets this file's user and password, otherwise those fields keep their defaults.
TOpcoesServidorSmtp OpcoesTls(TTlsServidorSmtp _ATls, const TCertificadosTeste& _ACertificados, bool _ALogin) {
    TOpcoesServidorSmtp opcoes;
    opcoes.Tls = _ATls;
    opcoes.Certificado = _ACertificados.Certificado();
    opcoes.Chave = _ACertificados.Chave();
    if (_ALogin) {
        opcoes.Usuario = cUsuario;
        opcoes.Senha = cSenha;
    }
    return opcoes;
}

// Each test gets a fresh job whose destination is a temporary folder holding the 5000-byte
// "seguro.7z" as the only archive of one group, addressed to one recipient; Enviar changes only
// the server and the credentials.
class EmailSeguroTeste : public ::testing::Test {
protected:
    EmailSeguroTeste() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FDirDestino = local.Caminho();
        job.EditEmails.DefinirTexto("destino@exemplo.com.br");
        GravarArquivoTeste(local / "seguro.7z", bytes);
        grupos.push_back(std::make_unique<TBackupFile>());
        grupos.back()->FileBackup.push_back("seguro.7z");
    }

    // Clears FErro first, so that a second call in one test is judged only by its own error.
    void Enviar(const TServidorSmtp& _AServidor, const std::string& _AUsuario, const std::string& _ASenha) {
        job.FErro.clear();
        job.EditEmailHost.DefinirTexto(_AServidor.Host());
        job.EditEmailUsuario.DefinirTexto(_AUsuario);
        job.EditEmailSenha.DefinirTexto(_ASenha);
        EnviarEmail(job, grupos);
    }

    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    TPastaTemporaria local;
    TListaBackupFile grupos;
    const std::string bytes = BytesAleatoriosTeste(5000, 11);
};

} // namespace

// Two logins against a STARTTLS server: the right password delivers the archive over TLS, the
// wrong one ends with the server's 535 reply and no mail; neither error shows the password.
TEST_F(EmailSeguroTeste, StartTlsAntesDoLoginComAAutoridadeDaEmpresa) {
    TServidorSmtp servidor(OpcoesTls(TTlsServidorSmtp::StartTls, Certificados(), true));
    // A relative "ArquivoCA" lies beside the settings file.
    TConfiguracaoLocalTeste configuracao("ArquivoCA", "autoridade da empresa.pem");
    // Puts the authority under the relative name the setting holds, in the settings folder, so the
    // send only finds it by resolving the name there.
    std::filesystem::copy_file(Certificados().Autoridade(), configuracao.Pasta() + "autoridade da empresa.pem");
    struct Caso {
        std::string Usuario, Senha;
        bool Chega;
    };
    // Both cases log in: the server records two logins, each over TLS, which the check after the
    // loop expects.
    for (const Caso& c : {Caso{cUsuario, cSenha, true}, Caso{cUsuario, "SenhaErrada!", false}}) {
        SCOPED_TRACE(c.Senha);
        servidor.ApagarMensagens();
        Enviar(servidor, c.Usuario, c.Senha);
        EXPECT_EQ(job.FErro.empty(), c.Chega) << job.FErro;
        const auto mensagens = servidor.Mensagens();
        ASSERT_EQ(mensagens.size(), c.Chega ? 1u : 0u);
        if (c.Chega) {
            EXPECT_TRUE(mensagens[0].Tls);
            EXPECT_EQ(mensagens[0].Anexos.at(0).Dados, bytes);
        } else {
            // rfind at position 0 is a prefix test: the stage's label, the archive's name, then
            // the server's reply code.
            EXPECT_EQ(job.FErro.rfind("Email: seguro.7z 535 ", 0), 0u) << job.FErro;
        }
        // Searching for "Senha" covers both passwords, which contain it.
        EXPECT_EQ(job.FErro.find("Senha"), std::string::npos) << job.FErro;
    }
    // Every login went over the encrypted connection.
    EXPECT_EQ(servidor.Logins(), std::vector<std::string>(2, "tls=sim usuario=" + cUsuario));
}

// With no user the mode only asks for TLS when offered; the server offers STARTTLS and ArquivoCA
// names its authority, so the mail still arrives encrypted.
TEST_F(EmailSeguroTeste, SemUsuarioUsaStartTlsQuandoOferecido) {
    TServidorSmtp servidor(OpcoesTls(TTlsServidorSmtp::StartTls, Certificados(), false));
    TConfiguracaoLocalTeste configuracao("ArquivoCA", Certificados().Autoridade());
    Enviar(servidor, "", "");
    EXPECT_EQ(job.FErro, "");
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_TRUE(mensagens[0].Tls);
}

// Three certificates that fail the check, each with and without a login: the mail ends with the
// certificate message, and the server sees neither a message nor a login, so no send falls back to
// plain text.
TEST_F(EmailSeguroTeste, CertificadoQueNaoConfereEncerraOEmailSemTextoPuro) {
    const TCertificadosTeste outraAutoridade;
    const TCertificadosTeste outroEndereco({"127.0.0.2"});
    struct Caso {
        const char* Nome;
        const TCertificadosTeste& DoServidor;
        std::string ArquivoCA; // empty: the system's authorities only
    };
    for (const Caso& c : {Caso{"autoridade desconhecida", Certificados(), ""},
                          Caso{"outra autoridade", Certificados(), outraAutoridade.Autoridade()},
                          Caso{"outro endereço", outroEndereco, outroEndereco.Autoridade()}}) {
        SCOPED_TRACE(c.Nome);
        for (const bool login : {true, false}) {
            TServidorSmtp servidor(OpcoesTls(TTlsServidorSmtp::StartTls, c.DoServidor, login));
            TConfiguracaoLocalTeste configuracao("ArquivoCA", c.ArquivoCA);
            Enviar(servidor, login ? cUsuario : "", login ? cSenha : "");
            EXPECT_EQ(job.FErro.rfind("Email: seguro.7z O certificado do servidor não foi aceito: ", 0), 0u)
                << job.FErro;
            EXPECT_EQ(job.FErro.find(cSenha), std::string::npos) << job.FErro;
            EXPECT_TRUE(servidor.Mensagens().empty());
            EXPECT_TRUE(servidor.Logins().empty());
        }
    }
}

TEST_F(EmailSeguroTeste, LoginNuncaSaiSemTls) {
    // The server takes a login in plain text and offers no STARTTLS: the password stays here.
    TOpcoesServidorSmtp opcoes;
    opcoes.Usuario = cUsuario;
    opcoes.Senha = cSenha;
    TServidorSmtp servidor(opcoes);
    Enviar(servidor, cUsuario, cSenha);
    // With a user, TLS is demanded, so the send stops before any login with the stage's own
    // message.
    EXPECT_EQ(job.FErro, "Email: seguro.7z O servidor não oferece conexão segura (STARTTLS), que o login exige.");
    EXPECT_TRUE(servidor.Logins().empty());
    EXPECT_TRUE(servidor.Mensagens().empty());
    // Without a user the same server still refuses, for want of a login.
    Enviar(servidor, "", "");
    EXPECT_EQ(job.FErro.rfind("Email: seguro.7z 530 ", 0), 0u) << job.FErro;
}

// The sending side picks implicit TLS from the port number alone, so the server must listen on
// exactly 465 with a certificate for the chosen loopback address.
TEST_F(EmailSeguroTeste, TlsDesdeOInicioNaPorta465) {
    // Port 465 on an address of our own, so that no other test program meets it.
    const std::string endereco = EnderecoLoopbackTeste();
    const TCertificadosTeste certificados({endereco});
    TOpcoesServidorSmtp opcoes = OpcoesTls(TTlsServidorSmtp::Implicito, certificados, true);
    opcoes.Endereco = endereco;
    opcoes.Porta = 465;
    TServidorSmtp servidor(opcoes);
    TConfiguracaoLocalTeste configuracao("ArquivoCA", certificados.Autoridade());
    Enviar(servidor, cUsuario, cSenha);
    EXPECT_EQ(job.FErro, "");
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_TRUE(mensagens[0].Tls);
    EXPECT_EQ(servidor.Logins(), std::vector<std::string>{"tls=sim usuario=" + cUsuario});
}

// An ArquivoCA that is missing or holds no PEM certificate ends the mail with a message naming the
// file and the setting, before the server receives anything.
TEST_F(EmailSeguroTeste, ArquivoCAQueNaoServeEncerraOEmail) {
    TServidorSmtp servidor(OpcoesTls(TTlsServidorSmtp::StartTls, Certificados(), false));
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "vazio.pem", "nada aqui\n");
    struct Caso {
        std::string Arquivo;
        std::string Mensagem;
    };
    for (const Caso& c :
         {Caso{pasta / "nao-existe.pem", "Não foi possível ler o arquivo de certificados \"" +
                                             pasta / "nao-existe.pem" + "\" (ArquivoCA): No such file or directory"},
          Caso{pasta / "vazio.pem",
               "O arquivo de certificados \"" + pasta / "vazio.pem" + "\" (ArquivoCA) não contém certificados PEM."}}) {
        TConfiguracaoLocalTeste configuracao("ArquivoCA", c.Arquivo);
        Enviar(servidor, "", "");
        EXPECT_EQ(job.FErro, "Email: seguro.7z " + c.Mensagem);
    }
    EXPECT_TRUE(servidor.Mensagens().empty());
}
