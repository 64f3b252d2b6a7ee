/*
 * Tests the FTP stage of a backup job against local FTP servers. Each test fills the job's host,
 * user, password and folder fields and writes archives into the job's destination folder, grouped
 * in TBackupFile entries. It then calls EnviarFTP once and checks the error text, the files and
 * log on the server, the status lines and progress seen by the scripted interface, and the job's
 * flags. Error text is a list of entries joined by CRLF, counted by ContarEntradas. Tests that
 * need a dropped connection, limited permissions or a slow confirmation build their own server
 * from options; the others share one server and keep to separate folders.
 */
#include "resgard/core/Resgard_U.h"
#include "resgard/run/Execucao.h"
#include "resgard/transfer/EnderecoServidor.h"
#include "resgard/transfer/EnviarFTP.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/PortaTeste.h"
#include "testsupport/ServidorFtp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

// Counts CRLF-separated entries: an empty text gives 0, otherwise one more than the number of
// separators, so "a\r\nb" gives 2 and a trailing CRLF would count as one more entry.
size_t ContarEntradas(const std::string& _AErro) {
    if (_AErro.empty())
        return 0;
    size_t n = 1;
    // Each search resumes two characters past the last hit, so the same separator is never counted
    // twice.
    for (size_t p = _AErro.find("\r\n"); p != std::string::npos; p = _AErro.find("\r\n", p + 2))
        ++n;
    return n;
}

class EnviarFTPTeste : public ::testing::Test {
protected:
    // Every test starts with the server copy turned on, the Brazilian locale, the temporary folder
    // as destination, and one empty group for the first Arquivo call to fill.
    EnviarFTPTeste() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.FDirDestino = local.Caminho();
        job.CheckBoxCopiarServidor.DefinirMarcado(true);
        grupos.push_back(std::make_unique<TBackupFile>());
    }

    // FChanged is reset last, so afterwards a test can tell whether EnviarFTP itself marked the
    // job changed, as it does when it rewrites the folder field.
    void Apontar(const TServidorFtp& _AServidor, const std::string& _APasta, bool _APassivo = true) {
        job.EditHost.DefinirTexto(_AServidor.Host());
        job.EditUsuario.DefinirTexto(_AServidor.Usuario());
        job.EditSenhaServidor.DefinirTexto(_AServidor.Senha());
        job.EditDiretorio.DefinirTexto(_APasta);
        job.CheckBoxModoPassivo.DefinirMarcado(_APassivo);
        job.FChanged = false;
    }

    // An archive in the first destination, in a group of its own.
    std::string Arquivo(const std::string& _ANome, size_t _ATamanho) {
        // The content depends on the size and on the name's length, so the same call always writes
        // the same bytes.
        std::string bytes = BytesAleatoriosTeste(_ATamanho, _ATamanho + _ANome.size());
        GravarArquivoTeste(local / _ANome, bytes);
        // A new group is opened only when the last one already holds a file: the constructor's
        // empty group takes the first archive, each later archive gets its own group, and a group
        // cleared by a test is reused.
        if (!grupos.back()->FileBackup.empty())
            grupos.push_back(std::make_unique<TBackupFile>());
        grupos.back()->FileBackup.push_back(_ANome);
        return bytes;
    }

    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    TPastaTemporaria local;
    TListaBackupFile grupos;
};

} // namespace

// The port falls back to the default 21 when it is missing, empty or not wholly numeric, as in
// "ftp.exemplo:21x"; spaces around host and port are trimmed, and an empty text gives an empty
// host.
TEST(EnderecoServidor, HostEPortaDaConfiguracao) {
    struct Caso {
        const char* Texto;
        const char* Host;
        int64_t Porta;
    };
    for (const Caso& c :
         {Caso{"ftp.exemplo", "ftp.exemplo", 21}, Caso{"ftp.exemplo:2121", "ftp.exemplo", 2121},
          Caso{"ftp.exemplo:abc", "ftp.exemplo", 21}, Caso{"ftp.exemplo:", "ftp.exemplo", 21},
          Caso{"ftp.exemplo:21x", "ftp.exemplo", 21}, Caso{" 10.0.0.1 : 990 ", "10.0.0.1", 990}, Caso{"", "", 21}}) {
        const TEnderecoServidor e = SepararHostPorta(c.Texto, 21);
        EXPECT_EQ(e.Host, c.Host) << c.Texto;
        EXPECT_EQ(e.Porta, c.Porta) << c.Texto;
    }
}

// Splitting is on '/' only: one trailing slash is dropped, but a leading slash yields an empty
// first segment and a double slash an empty middle one.
TEST(EnderecoServidor, SegmentosDaPasta) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SegmentosPastaFtp(""), V{});
    EXPECT_EQ(SegmentosPastaFtp("a/b"), (V{"a", "b"}));
    EXPECT_EQ(SegmentosPastaFtp("a/b/"), (V{"a", "b"}));
    EXPECT_EQ(SegmentosPastaFtp("/a"), (V{"", "a"}));
    EXPECT_EQ(SegmentosPastaFtp("a//b"), (V{"a", "", "b"}));
}

// A folder typed with backslashes and accented names is stored with forward slashes, which marks
// the job changed, and is created level by level on the server; both archives arrive in group
// order.
TEST_F(EnviarFTPTeste, DoisArquivosEmOrdemNaPastaCriadaUmaDentroDaOutra) {
    TServidorFtp& servidor = TServidorFtp::Compartilhado();
    Apontar(servidor, "backup\\diário\\Relatório ação");
    const std::string primeiro = Arquivo("2412131530_Usuário final.7z", 300 * 1024 + 7);
    const std::string segundo = Arquivo("2412131530.7z", 1024 * 1024);
    std::vector<bool> emFtpDuranteProgresso;
    // Each message pump during the upload records EmFTP; it must be true every time and false
    // again once EnviarFTP returns.
    ui.AoProcessarMensagens = [&] { emFtpDuranteProgresso.push_back(job.EmFTP); };

    EnviarFTP(job, grupos);

    EXPECT_EQ(job.FErro, "");
    EXPECT_EQ(job.EditDiretorio.Texto(), "backup/diário/Relatório ação");
    EXPECT_TRUE(job.FChanged);
    const std::string pasta = servidor.Raiz() + "backup/diário/Relatório ação/";
    EXPECT_EQ(LerArquivoTeste(pasta + "2412131530_Usuário final.7z"), primeiro);
    EXPECT_EQ(LerArquivoTeste(pasta + "2412131530.7z"), segundo);
    const std::string log = servidor.Log();
    // The server log proves the order: the first archive's completed upload appears before the
    // second's.
    EXPECT_LT(log.find("Usuário final.7z completed=1"), log.find("2412131530.7z completed=1")) << log;
    // One plain "FTP" status while connecting, then one per file with its full local path.
    EXPECT_EQ(ui.Status, (std::vector<std::string>{"FTP", "FTP: " + local / "2412131530_Usuário final.7z",
                                                   "FTP: " + local / "2412131530.7z"}));
    // The bar follows the uploads: the last one sets the maximum to its size and ends there.
    EXPECT_EQ(ui.ProgressoMaximo, static_cast<int64_t>(segundo.size()));
    EXPECT_EQ(ui.ProgressoPosicao, static_cast<int64_t>(segundo.size()));
    ASSERT_FALSE(emFtpDuranteProgresso.empty());
    EXPECT_EQ(std::count(emFtpDuranteProgresso.begin(), emFtpDuranteProgresso.end(), false), 0);
    EXPECT_FALSE(job.EmFTP);
    // The archives stay where they were.
    EXPECT_EQ(LerArquivoTeste(local / "2412131530.7z"), segundo);
}

// One private server takes an active upload and then a passive one, each into its own folder; the
// commands logged before the passive folder first appears must be active-mode only, and those
// after it passive-mode only.
TEST_F(EnviarFTPTeste, ModoAtivoEPassivo) {
    TServidorFtp servidor;
    for (const bool passivo : {false, true}) {
        const std::string pasta = passivo ? "passivo" : "ativo";
        Apontar(servidor, pasta, passivo);
        const std::string bytes = Arquivo(pasta + ".zip", 200 * 1024);
        EnviarFTP(job, grupos);
        EXPECT_EQ(job.FErro, "") << pasta;
        EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + pasta + "/" + pasta + ".zip"), bytes) << pasta;
        // Emptying the group makes the next Arquivo call reuse it, so the passive pass uploads
        // only its own archive.
        grupos.back()->FileBackup.clear();
    }
    const std::string log = servidor.Log();
    const size_t passivo = log.find("raiz/passivo ");
    ASSERT_NE(passivo, std::string::npos) << log;
    // Active: the server connects back (EPRT or PORT); passive: the client does (EPSV or PASV).
    const std::string ativo = log.substr(0, passivo), depois = log.substr(passivo);
    EXPECT_TRUE(ativo.find("EPRT") != std::string::npos || ativo.find("PORT") != std::string::npos) << log;
    EXPECT_EQ(ativo.find("EPSV"), std::string::npos) << log;
    EXPECT_TRUE(depois.find("EPSV") != std::string::npos || depois.find("PASV") != std::string::npos) << log;
    EXPECT_EQ(depois.find("EPRT"), std::string::npos) << log;
}

// Each case gives the folder as typed, what the field must hold afterwards, and where under the
// server root the file lands: backslashes become slashes, an absolute path is kept as typed but
// lands under the root, and a double slash stays in the field while the server collapses it.
TEST_F(EnviarFTPTeste, FormasDaPasta) {
    TServidorFtp& servidor = TServidorFtp::Compartilhado();
    std::filesystem::create_directories(servidor.Raiz() + "existe/dentro");
    struct Caso {
        const char* Pasta;
        const char* Gravada;
        const char* NoServidor;
    };
    for (const Caso& c : {Caso{"", "", ""}, Caso{"/raiz/abs", "/raiz/abs", "raiz/abs/"},
                          Caso{"existe\\dentro\\", "existe/dentro/", "existe/dentro/"},
                          Caso{"dupla//barra", "dupla//barra", "dupla/barra/"}}) {
        Apontar(servidor, c.Pasta);
        // Each case uploads only its own archive, since the reused group is emptied first.
        grupos.back()->FileBackup.clear();
        // The name carries the typed folder's length (0, 9, 14, 12), so every case writes a
        // different file.
        const std::string nome = "forma" + std::to_string(std::strlen(c.Pasta)) + ".7z";
        const std::string bytes = Arquivo(nome, 1000);
        EnviarFTP(job, grupos);
        EXPECT_EQ(job.FErro, "") << c.Pasta;
        EXPECT_EQ(job.EditDiretorio.Texto(), c.Gravada);
        // FChanged is expected only when the stored folder differs from the typed one.
        EXPECT_EQ(job.FChanged, std::string(c.Pasta) != c.Gravada) << c.Pasta;
        EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + c.NoServidor + nome), bytes) << c.Pasta;
    }
}

// A wrong password yields a single "FTP: " entry that shows neither the wrong nor the right
// password, and creates nothing on the server.
TEST_F(EnviarFTPTeste, SenhaErradaDaUmaEntradaENadaEnvia) {
    TServidorFtp& servidor = TServidorFtp::Compartilhado();
    Apontar(servidor, "negado\\aqui");
    job.EditSenhaServidor.DefinirTexto("Senha-Errada-123");
    // Reset again after the password edit, so FChanged reflects only what EnviarFTP does.
    job.FChanged = false;
    Arquivo("negado.7z", 5000);

    EnviarFTP(job, grupos);

    EXPECT_EQ(job.FErro.rfind("FTP: ", 0), 0u) << job.FErro;
    EXPECT_EQ(ContarEntradas(job.FErro), 1u) << job.FErro;
    EXPECT_EQ(job.FErro.find("Senha-Errada-123"), std::string::npos) << job.FErro;
    EXPECT_EQ(job.FErro.find(servidor.Senha()), std::string::npos) << job.FErro;
    EXPECT_FALSE(std::filesystem::exists(servidor.Raiz() + "negado"));
    // Not connected: no status, the folder setting untouched.
    EXPECT_TRUE(ui.Status.empty());
    EXPECT_EQ(job.EditDiretorio.Texto(), "negado\\aqui");
    EXPECT_FALSE(job.FChanged);
    EXPECT_FALSE(job.EmFTP);
}

// The server drops the connection after 64 KiB of the 16 MiB first archive, in active mode. The
// job must delete the partial file with DELE and report one entry naming it. It must then
// reconnect and deliver the second archive into the same folder, leaving both local archives
// intact.
TEST_F(EnviarFTPTeste, ConexaoDerrubadaNoPrimeiroEnvioEOSegundoChega) {
    TOpcoesServidorFtp opcoes;
    opcoes.DerrubarApos = 64 * 1024;
    TServidorFtp servidor(opcoes);
    Apontar(servidor, "queda/dia", false);
    const std::string primeiro = Arquivo("primeiro.7z", 16 * 1024 * 1024);
    const std::string segundo = Arquivo("segundo.7z", 2 * 1024 * 1024 + 3);

    EnviarFTP(job, grupos);

    // One entry with the reason (the server's reply or the broken connection), and nothing about the partial
    // file: it is gone.
    EXPECT_EQ(job.FErro.rfind("FTP: primeiro.7z ", 0), 0u) << job.FErro;
    EXPECT_EQ(ContarEntradas(job.FErro), 1u) << job.FErro;
    EXPECT_EQ(job.FErro.find("arquivo incompleto"), std::string::npos) << job.FErro;
    EXPECT_NE(servidor.Log().find("DELE " + servidor.Raiz() + "queda/dia/primeiro.7z"), std::string::npos)
        << servidor.Log();
    EXPECT_FALSE(std::filesystem::exists(servidor.Raiz() + "queda/dia/primeiro.7z"));
    // After the new connection the stage is in the job's folder again.
    EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + "queda/dia/segundo.7z"), segundo);
    EXPECT_EQ(LerArquivoTeste(local / "primeiro.7z"), primeiro);
    EXPECT_EQ(LerArquivoTeste(local / "segundo.7z"), segundo);
    EXPECT_FALSE(job.EmFTP);
}

// Same drop, but the server refuses the new login. Two entries are expected: the first names the
// file and warns that the partial upload may remain, and the second is the server's 530 reply. The
// second archive is never sent.
TEST_F(EnviarFTPTeste, NovaConexaoRecusadaEncerraOEnvio) {
    TOpcoesServidorFtp opcoes;
    opcoes.DerrubarApos = 64 * 1024;
    opcoes.NegarLoginAposQueda = true;
    TServidorFtp servidor(opcoes);
    Apontar(servidor, "negada");
    Arquivo("primeiro.7z", 16 * 1024 * 1024);
    Arquivo("segundo.7z", 1000);

    EnviarFTP(job, grupos);

    const size_t quebra = job.FErro.find("\r\n");
    ASSERT_NE(quebra, std::string::npos) << job.FErro;
    EXPECT_EQ(job.FErro.rfind("FTP: primeiro.7z ", 0), 0u) << job.FErro;
    // The partial file could not be deleted without a connection: the entry says it may be there.
    EXPECT_NE(job.FErro.substr(0, quebra).find("; o arquivo incompleto pode ter ficado no servidor"), std::string::npos)
        << job.FErro;
    EXPECT_EQ(job.FErro.substr(quebra + 2).rfind("FTP: 530 ", 0), 0u) << job.FErro;
    EXPECT_EQ(ContarEntradas(job.FErro), 2u) << job.FErro;
    EXPECT_FALSE(std::filesystem::exists(servidor.Raiz() + "negada/segundo.7z"));
    // The last status is the interrupted file, since no later upload began.
    EXPECT_EQ(ui.Status.back(), "FTP: " + local / "primeiro.7z");
    EXPECT_FALSE(job.EmFTP);
}

// The first group lists a file that was never written; its failure is one entry naming it, and the
// next group's archive still uploads.
TEST_F(EnviarFTPTeste, ArquivoAusenteNaoImpedeOsOutros) {
    TServidorFtp& servidor = TServidorFtp::Compartilhado();
    Apontar(servidor, "ausente");
    grupos.back()->FileBackup.push_back("sumiu.7z");
    grupos.push_back(std::make_unique<TBackupFile>());
    const std::string bytes = Arquivo("ficou.7z", 4096);

    EnviarFTP(job, grupos);

    EXPECT_EQ(job.FErro.rfind("FTP: sumiu.7z ", 0), 0u) << job.FErro;
    EXPECT_EQ(ContarEntradas(job.FErro), 1u) << job.FErro;
    EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + "ausente/ficou.7z"), bytes);
    EXPECT_FALSE(std::filesystem::exists(servidor.Raiz() + "ausente/sumiu.7z"));
}

// Each host must fail before any status appears, with one entry that names the host or port tried
// and never the password. The cases are an unresolvable name, a port with no listener, the default
// 21, a non-numeric port falling back to 21, a port above 65535, an empty host, and a host with a
// user part.
TEST_F(EnviarFTPTeste, ServidorInalcancavel) {
    const std::string porta = std::to_string(PortaLivreTeste());
    struct Caso {
        std::string Host;
        std::string Trecho; // what the message must name
    };
    for (const Caso& c : {Caso{"servidor-que-nao-existe.invalid", "servidor-que-nao-existe.invalid"},
                          Caso{"127.0.0.1:" + porta, "port " + porta}, Caso{"127.0.0.1", "port 21"},
                          Caso{"127.0.0.1:abc", "port 21"}, Caso{"127.0.0.1:70000", "70000"},
                          Caso{"", "Servidor não informado."}, Caso{"usuario@127.0.0.1", "usuario@127.0.0.1"}}) {
        // The job and interface carry over between cases, so the error text and status are cleared
        // first.
        job.FErro.clear();
        ui.Status.clear();
        job.EditHost.DefinirTexto(c.Host);
        job.EditSenhaServidor.DefinirTexto("SenhaQueNaoAparece");
        job.EditDiretorio.DefinirTexto("x");
        // Each pass adds one more group holding the same file; the connection fails before any
        // file is sent, so the entry count stays at one.
        Arquivo("inalcancavel.7z", 10);
        EnviarFTP(job, grupos);
        EXPECT_EQ(job.FErro.rfind("FTP: ", 0), 0u) << c.Host << ": " << job.FErro;
        EXPECT_EQ(ContarEntradas(job.FErro), 1u) << c.Host << ": " << job.FErro;
        EXPECT_NE(job.FErro.find(c.Trecho), std::string::npos) << c.Host << ": " << job.FErro;
        EXPECT_EQ(job.FErro.find("SenhaQueNaoAparece"), std::string::npos) << job.FErro;
        EXPECT_TRUE(ui.Status.empty()) << c.Host;
        EXPECT_FALSE(job.EmFTP);
    }
}

// Delete is missing from the server's permissions, so the DELE after the drop fails. The single
// upload entry then carries the 550 reply, the partial file stays, and the second archive still
// arrives.
TEST_F(EnviarFTPTeste, ArquivoIncompletoQueOServidorNaoApaga) {
    TOpcoesServidorFtp opcoes;
    opcoes.DerrubarApos = 64 * 1024;
    opcoes.Permissoes = "elrafmwMT"; // no delete
    TServidorFtp servidor(opcoes);
    Apontar(servidor, "sem-apagar");
    Arquivo("primeiro.7z", 16 * 1024 * 1024);
    const std::string segundo = Arquivo("segundo.7z", 1000);

    EnviarFTP(job, grupos);

    // One entry for the upload, which also tells of the delete that failed, with the server's reply.
    EXPECT_EQ(job.FErro.rfind("FTP: primeiro.7z ", 0), 0u) << job.FErro;
    EXPECT_NE(job.FErro.find("; o arquivo incompleto não foi apagado do servidor: 550 "), std::string::npos)
        << job.FErro;
    EXPECT_EQ(ContarEntradas(job.FErro), 1u) << job.FErro;
    EXPECT_TRUE(std::filesystem::exists(servidor.Raiz() + "sem-apagar/primeiro.7z"));
    EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + "sem-apagar/segundo.7z"), segundo);
}

// Upload is not permitted: the server's 550 is the whole entry, no DELE is sent, and an older file
// of the same name on the server keeps its content.
TEST_F(EnviarFTPTeste, EnvioRecusadoNaoApagaNada) {
    TOpcoesServidorFtp opcoes;
    opcoes.Permissoes = "elradfmMT"; // no upload
    TServidorFtp servidor(opcoes);
    Apontar(servidor, "");
    GravarArquivoTeste(servidor.Raiz() + "antigo.7z", "backup de ontem");
    Arquivo("antigo.7z", 1000);

    EnviarFTP(job, grupos);

    // The server's refusal alone: nothing of the file reached it, so nothing is deleted there.
    EXPECT_EQ(job.FErro.rfind("FTP: antigo.7z 550 ", 0), 0u) << job.FErro;
    EXPECT_EQ(job.FErro.find("arquivo incompleto"), std::string::npos) << job.FErro;
    EXPECT_EQ(servidor.Log().find("DELE"), std::string::npos) << servidor.Log();
    EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + "antigo.7z"), "backup de ontem");
}

// Cancel is clicked at the first pump after bytes go out. Answering No lets both files finish with
// no error. Answering Yes removes the partial first file, skips the second and leaves exactly one
// entry. CancelFTP is cleared in both cases.
TEST_F(EnviarFTPTeste, CancelarDuranteOEnvioApagaOArquivoEEncerraAEtapa) {
    TServidorFtp& servidor = TServidorFtp::Compartilhado();
    Apontar(servidor, "cancelado");
    Arquivo("primeiro.7z", 8 * 1024 * 1024);
    Arquivo("segundo.7z", 1000);
    // The user presses "Cancelar" as soon as bytes go out, and answers the question.
    for (const TResposta resposta : {TResposta::Nao, TResposta::Sim}) {
        SCOPED_TRACE(resposta == TResposta::Sim ? "Sim" : "Nao");
        job.FErro.clear();
        ui.Perguntas.clear();
        ui.Respostas = {resposta};
        bool clicou = false;
        // clicou limits the click to one per pass.
        ui.AoProcessarMensagens = [&] {
            if (!clicou && ui.ProgressoPosicao > 0) {
                clicou = true;
                ButtonCancelarResgardClick(job);
            }
        };
        EnviarFTP(job, grupos);
        EXPECT_EQ(ui.Perguntas, std::vector<std::string>{"Cancelar Resgard?"});
        const bool cancelou = resposta == TResposta::Sim;
        EXPECT_EQ(job.FErro, cancelou ? "FTP: primeiro.7z Envio cancelado pelo usuário." : "");
        EXPECT_NE(std::filesystem::exists(servidor.Raiz() + "cancelado/primeiro.7z"), cancelou);
        EXPECT_NE(std::filesystem::exists(servidor.Raiz() + "cancelado/segundo.7z"), cancelou);
        EXPECT_FALSE(job.CancelFTP);
        // Removing the folder lets the Yes pass check the server from an empty state.
        std::filesystem::remove_all(servidor.Raiz() + "cancelado");
    }
}

// The server delays its final confirmation (AtrasoConfirmacao 2.5). The pump must run at least
// twice with the position at the full size, so the window keeps handling messages while the reply
// is awaited.
TEST_F(EnviarFTPTeste, JanelaAtendeEnquantoOServidorConfirma) {
    TOpcoesServidorFtp opcoes;
    opcoes.AtrasoConfirmacao = 2.5;
    TServidorFtp servidor(opcoes);
    Apontar(servidor, "");
    const std::string bytes = Arquivo("lento.7z", 100 * 1024);
    int comTudoEnviado = 0;
    ui.AoProcessarMensagens = [&] { comTudoEnviado += ui.ProgressoPosicao == static_cast<int64_t>(bytes.size()); };

    EnviarFTP(job, grupos);

    EXPECT_EQ(job.FErro, "");
    EXPECT_EQ(LerArquivoTeste(servidor.Raiz() + "lento.7z"), bytes);
    // The last bytes went out before the confirmation came: the window kept handling its messages meanwhile.
    EXPECT_GE(comTudoEnviado, 2);
}
