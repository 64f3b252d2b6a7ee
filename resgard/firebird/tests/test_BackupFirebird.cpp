#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "common/firebird/ClienteFirebird.h"
#include "common/nUtilConfig.h"
#include "common/nUtilMini.h"
#include "resgard/core/Resgard_U.h"
#include "resgard/firebird/BackupFirebird.h"
#include "resgard/firebird/GbakLinhas.h"
#include "resgard/firebird/RegistroReconstrucao.h"
#include "testsupport/InterfaceRoteirizada.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorFirebird.h"
#include "testsupport/SessoesEscritorasTeste.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

class BackupFirebirdTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
    }
    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    BackupFirebirdTeste() {
        job.FLocalidade = plataforma::LocalidadeBrasil();
        job.RemoverTodasEntradas();
        job.FDirDestino = pasta / "destino com espaço/";
        // The rebuild keeps its record beside the job file.
        job.FNomeArquivo = pasta / "trabalho.rsg";
    }

    // A product database with the notice tables and one table of data.
    std::string NovoBanco(const std::string& nome) {
        const std::string caminho = Servidor().Arquivo(nome + std::to_string(++FContador) + ".fdb");
        Servidor().CriarBanco(caminho, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Blob) +
                                           "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                           "insert into DADOS values (1, 'ação');\n"
                                           "insert into DADOS values (2, 'relatório');\n");
        return caminho;
    }

    TfraFbBase& Entrada(const std::string& base, const std::string& senha = "") {
        TfraFbBase& e = job.AdicionarBaseFb();
        e.EditServidor.DefinirTexto("127.0.0.1");
        e.EditPorta.DefinirTexto(std::to_string(Servidor().Porta()));
        e.EditBase.DefinirTexto(base);
        e.EditSenha.DefinirTexto(senha.empty() ? Servidor().Senha() : senha);
        e.OcultarSenha();
        return e;
    }

    std::string NomeDoBackup() const {
        return NomeArquivoBackupFirebird(*job.Entradas().at(0)) + ExtensaoBackupFirebird(*job.Entradas().at(0));
    }

    // Rows enough to give the database a few megabytes.
    void Encher(const std::string& base, int linhas) {
        Servidor().Executar(base, "set term ^ ;\nexecute block as declare i integer = 1000; begin\n"
                                  "  while (i < " +
                                      std::to_string(1000 + linhas) +
                                      ") do begin\n"
                                      "    insert into DADOS values (:i, lpad('', 90, uuid_to_char(gen_uuid())));\n"
                                      "    i = i + 1;\n  end\nend^\nset term ; ^\n");
    }

    TLinhasIsql Dados(const std::string& base) {
        return Servidor().Consultar(base, "select ID, TEXTO from DADOS order by ID");
    }

    // 0 when the database is in use (online), 2 single-user shutdown, 3 full (MON$SHUTDOWN_MODE).
    std::string ModoDesligamento(const std::string& base) {
        return Servidor().Consultar(base, "select MON$SHUTDOWN_MODE from MON$DATABASE").at(0).at(0);
    }

    TPastaTemporaria pasta;
    TInterfaceRoteirizada ui;
    TnfrmBackup job{ui};
    int FContador = 0;
};

} // namespace

TEST_F(BackupFirebirdTeste, AutomaticoTresBasesUmaFalhaTresAvisos) {
    const std::string primeira = NovoBanco("primeira");
    const std::string terceira = NovoBanco("terceira");
    Entrada(primeira);
    Entrada(Servidor().Arquivo("nao-existe.fdb"));
    Entrada(terceira);
    job.FModoAutomatico = true;

    const std::vector<std::string> backups = BackupFirebird(job);
    ASSERT_EQ(backups.size(), 3u);
    EXPECT_TRUE(ArquivoExisteTeste(backups[0]));
    EXPECT_FALSE(ArquivoExisteTeste(backups[1]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[2]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[0] + ".log"));
    EXPECT_EQ(backups[0].rfind(pasta / "destino com espaço/Firebird/127.0.0.1_", 0), 0u) << backups[0];
    EXPECT_TRUE(job.FUltimaExecucaoFalhou);

    const TLinhasIsql avisos =
        Servidor().Consultar(primeira, "select NUMERODVLAVISO, ASSUNTO, TEXTOAVISO from DVLAVISO order by 1");
    ASSERT_EQ(avisos.size(), 3u);
    EXPECT_EQ(avisos[0], (std::vector<std::string>{"1", "Backup realizado com sucesso",
                                                   "O Backup Automático do sistema foi realizado com sucesso, nenhum "
                                                   "problema encontrado. "}));
    EXPECT_EQ(avisos[1][1], "Falha ao realizar o backup Automático");
    const std::string esperado = "Ocorreu uma falha ao realizar o backup Automático do sistema: \r\nBackup:\r\nError "
                                 "cod: 1\r\n127.0.0.1/" +
                                 std::to_string(Servidor().Porta()) + ":" + Servidor().Arquivo("nao-existe.fdb") +
                                 " -USER SYSDBA\r\n";
    EXPECT_EQ(avisos[1][2].substr(0, esperado.size()), esperado);
    // gbak writes its errors only into its log: the notice carries them, not "not found".
    EXPECT_NE(avisos[1][2].find("I/O error during \"open\" operation"), std::string::npos) << avisos[1][2];
    EXPECT_EQ(avisos[1][2].find(Servidor().Senha()), std::string::npos);
    EXPECT_EQ(avisos[2][0], "3");
    EXPECT_EQ(Servidor().Consultar(primeira, "select count(*) from DVLAVISODESTIN").at(0).at(0), "6");
    EXPECT_TRUE(Servidor().Consultar(terceira, "select count(*) from DVLAVISO").at(0).at(0) == "0");
}

TEST_F(BackupFirebirdTeste, InterativoParaNaPrimeiraFalhaComOTextoDoErro) {
    const std::string primeira = NovoBanco("interativa");
    Entrada(primeira);
    Entrada(primeira, "senha-errada");
    Entrada(primeira);
    try {
        BackupFirebird(job);
        FAIL() << "deveria falhar";
    } catch (const EErro& e) {
        const std::string texto = e.what();
        EXPECT_EQ(texto.rfind("Backup:\r\nError cod: 1\r\n127.0.0.1/", 0), 0u) << texto;
        EXPECT_NE(texto.find("Your user name and password are not defined"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("senha-errada"), std::string::npos);
    }
    EXPECT_EQ(Servidor().Consultar(primeira, "select count(*) from DVLAVISO").at(0).at(0), "0");
}

TEST_F(BackupFirebirdTeste, SemGbakESemServidor) {
    const std::string base = NovoBanco("semgbak");
    Entrada(base);
    const std::string caminho = std::getenv("PATH");
    ::setenv("PATH", "/nao/existe", 1);
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        EXPECT_EQ(std::string(e.what()), "Backup:\r\nError cod: -2\r\n127.0.0.1/" + std::to_string(Servidor().Porta()) +
                                             ":" + base + " -USER SYSDBA\r\ngbak.exe não Encontrado.");
    }
    ::setenv("PATH", caminho.c_str(), 1);

    job.Entradas()[0]->EditPorta.DefinirTexto("1"); // nobody listens there
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("Unable to complete network request"), std::string::npos) << e.what();
    }
}

TEST_F(BackupFirebirdTeste, RestauracaoRecriaABaseComOsMesmosDados) {
    const std::string base = NovoBanco("restaurar");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    const auto backups = BackupFirebird(job);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    EXPECT_EQ(Dados(base), antes);
    EXPECT_FALSE(ArquivoExisteTeste(Servidor().Arquivo("restaurar" + std::to_string(FContador) + "velho.fdb")));
    EXPECT_TRUE(ArquivoExisteTeste(base + ".log"));
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
    EXPECT_FALSE(ArquivoExisteTeste(Servidor().Arquivo("restaurar" + std::to_string(FContador) + "novo.fdb")));
    EXPECT_EQ(ModoDesligamento(base), "0");
}

TEST_F(BackupFirebirdTeste, RestauracaoQueFalhaDevolveABaseAntigaComAsMensagensDePausa) {
    const std::string base = NovoBanco("falharestaurar");
    Servidor().Executar(base, "insert into DADOS values (3, 'depois');");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    // The pause switch shows two messages; at the second the backup is spoiled, so the rebuild fails.
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", true);
    std::vector<std::string> mensagens;
    auto anterior = DefinirExibidorMensagem([&](const std::string& t) {
        mensagens.push_back(t);
        if (mensagens.size() == 2)
            GravarArquivoTeste(job.FDirDestino + "Firebird/" + NomeDoBackup(), "isto não é um backup");
    });
    EXPECT_THROW(BackupFirebird(job), EErro);
    DefinirExibidorMensagem(anterior);
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", false);

    ASSERT_EQ(mensagens.size(), 2u);
    EXPECT_EQ(mensagens[0], "Criar Base velha " + base.substr(0, base.size() - 4) + "velho.fdb");
    EXPECT_EQ(mensagens[1].rfind("Restaurar \r\nBase: " + job.FDirDestino + "Firebird/", 0), 0u) << mensagens[1];
    EXPECT_NE(mensagens[1].find(" -PAS *****"), std::string::npos) << mensagens[1];
    EXPECT_EQ(mensagens[1].find(Servidor().Senha()), std::string::npos);
    EXPECT_EQ(Dados(base), antes);
    EXPECT_FALSE(ArquivoExisteTeste(base.substr(0, base.size() - 4) + "velho.fdb"));
    EXPECT_FALSE(ArquivoExisteTeste(base.substr(0, base.size() - 4) + "novo.fdb"));
    EXPECT_EQ(ModoDesligamento(base), "0");
}

TEST_F(BackupFirebirdTeste, BaseComOutraConexaoNaoERestaurada) {
    const std::string base = NovoBanco("emuso");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    {
        TClienteFirebird cliente;
        TFb<Firebird::IAttachment> conexao(ConectarFb(cliente, Servidor().Conexao(base), "SYSDBA", Servidor().Senha()));
        BackupFirebird(job);
        EXPECT_TRUE(job.FUltimaExecucaoFalhou);
        // The other connection still works on the same, live database.
        EXPECT_NO_THROW(conexao->ping(cliente.St()));
    }
    EXPECT_EQ(Dados(base), antes);
    const TLinhasIsql aviso = Servidor().Consultar(base, "select ASSUNTO, TEXTOAVISO from DVLAVISO");
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0][0], "Falha ao realizar o Restore Automático");
    EXPECT_NE(aviso[0][1].find("Restore:\r\nError cod: "), std::string::npos);
}

// Fault: in an unattended run a notice that could not be written ended the run: the next databases were not
// backed up. It is an error of the run now, and the run goes on.
TEST_F(BackupFirebirdTeste, AvisoQueNaoPodeSerGravadoNaoParaAsOutrasBases) {
    const std::string base = NovoBanco("recusa");
    const std::string segunda = NovoBanco("segunda");
    Servidor().Executar(base, "drop table DVLAVISO;");
    Entrada(base);
    Entrada(segunda);
    job.FModoAutomatico = true;
    std::vector<std::string> backups;
    ASSERT_NO_THROW(backups = BackupFirebird(job));
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_TRUE(ArquivoExisteTeste(backups[0]));
    EXPECT_TRUE(ArquivoExisteTeste(backups[1]));
    EXPECT_EQ(job.FErro.rfind("Aviso não gravado: 127.0.0.1/", 0), 0u) << job.FErro;
    EXPECT_NE(job.FErro.find("Aviso: Backup realizado com sucesso"), std::string::npos) << job.FErro;
    EXPECT_EQ(job.FErro.find(Servidor().Senha()), std::string::npos);
    EXPECT_EQ(job.Entradas()[0]->EditSenha.Texto(), std::string(Servidor().Senha().size(), '*'));
}

// A file of an earlier program left beside the database is none of this run's: it stays as it was, and a new
// database in the way stops the rebuild without touching anything.
TEST_F(BackupFirebirdTeste, ArquivosAlheiosAoLadoDaBaseFicamIntocados) {
    const std::string base = NovoBanco("velhaexiste");
    const TLinhasIsql antes = Dados(base);
    const std::string velha = base.substr(0, base.size() - 4) + "velho.fdb";
    const std::string nova = base.substr(0, base.size() - 4) + "novo.fdb";
    GravarArquivoTeste(velha, "sobra de uma execução anterior");
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    EXPECT_NO_THROW(BackupFirebird(job));
    EXPECT_EQ(LerArquivoTeste(velha), "sobra de uma execução anterior");
    EXPECT_EQ(Dados(base), antes);
    EXPECT_EQ(ModoDesligamento(base), "0");

    GravarArquivoTeste(nova, "outra sobra");
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("O arquivo " + nova + " já existe; nada foi alterado."), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(LerArquivoTeste(nova), "outra sobra");
    EXPECT_EQ(Dados(base), antes); // back in use
    EXPECT_EQ(ModoDesligamento(base), "0");
    EXPECT_FALSE(ArquivoExisteTeste(ArquivoRegistroReconstrucao(job.FNomeArquivo)));
}

namespace {

std::set<std::string> Ids(const TLinhasIsql& _ALinhas) {
    std::set<std::string> ids;
    for (const auto& linha : _ALinhas)
        ids.insert(linha.at(0));
    return ids;
}

} // namespace

// Fault: rows committed between the start of the backup and the rebuild were lost. Now the database is out of
// use from before the backup until the rebuilt one is in use: every committed row is in it.
TEST_F(BackupFirebirdTeste, SessoesQueVemEVaoDuranteAReconstrucaoNaoPerdemNada) {
    const std::string base = NovoBanco("sessoes");
    // Enough rows for a backup and a rebuild that take a while.
    Servidor().Executar(base, "set term ^ ;\nexecute block as declare i integer = 1000000; begin\n"
                              "  while (i < 1060000) do begin\n"
                              "    insert into DADOS values (:i, lpad('', 90, uuid_to_char(gen_uuid())));\n"
                              "    i = i + 1;\n  end\nend^\nset term ; ^\n");
    Servidor().CriarUsuario("ESCRITOR", "escreve");
    Servidor().Executar(base, "grant select, insert on DADOS to ESCRITOR;");
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;

    TSessoesEscritoras sessoes(Servidor().Conexao(base), "ESCRITOR", "escreve", 10);
    ASSERT_TRUE(sessoes.EsperarConfirmacoes(3));
    BackupFirebird(job);
    // Sessions go on a little while the rebuilt database is in use.
    const size_t depois = sessoes.Confirmadas().size();
    ASSERT_TRUE(sessoes.EsperarConfirmacoes(depois + 3));
    sessoes.Parar();

    EXPECT_FALSE(job.FUltimaExecucaoFalhou)
        << Servidor().Consultar(base, "select TEXTOAVISO from DVLAVISO").at(0).at(0);
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
    const std::set<std::string> presentes = Ids(Servidor().Consultar(base, "select ID from DADOS where ID < 1000000"));
    for (const int id : sessoes.Confirmadas())
        EXPECT_TRUE(presentes.count(std::to_string(id))) << "a linha confirmada " << id << " sumiu";
    EXPECT_GT(sessoes.Recusadas(), 0) << "nenhuma sessão encontrou a base fora de uso";
    EXPECT_EQ(Servidor().Consultar(base, "select count(*) from DADOS where ID >= 1000000").at(0).at(0), "60000");
    EXPECT_EQ(ModoDesligamento(base), "0");
}

// Fault: a row committed while the first diagnostic pause waited vanished. A SYSDBA session at each pause
// cannot work on the database (it is out of use and its one place is taken); whatever it did commit stays.
TEST_F(BackupFirebirdTeste, ConfirmacaoDuranteAsPausasNaoSePerde) {
    const std::string base = NovoBanco("pausas");
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", true);
    std::vector<int> confirmadas;
    int pausas = 0;
    auto anterior = DefinirExibidorMensagem([&](const std::string&) {
        const int id = 100 + ++pausas;
        TClienteFirebird cliente;
        try {
            TFb<Firebird::IAttachment> conexao(
                ConectarFb(cliente, Servidor().Conexao(base), "SYSDBA", Servidor().Senha()));
            TFb<Firebird::ITransaction> transacao(conexao->startTransaction(cliente.St(), 0, nullptr));
            const std::string sql = "insert into DADOS values (" + std::to_string(id) + ", 'na pausa')";
            conexao->execute(cliente.St(), transacao.Get(), 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
            ConfirmarFb(cliente, transacao);
            confirmadas.push_back(id);
        } catch (const Firebird::FbException&) {
        }
    });
    EXPECT_NO_THROW(BackupFirebird(job));
    DefinirExibidorMensagem(anterior);
    ConfigGlobal().AlterarArquivoMagico("MardenoBakcup.pausado", false);

    EXPECT_EQ(pausas, 2);
    const std::set<std::string> presentes = Ids(Dados(base));
    for (const int id : confirmadas)
        EXPECT_TRUE(presentes.count(std::to_string(id))) << "a linha confirmada " << id << " sumiu";
    EXPECT_TRUE(confirmadas.empty()) << "a base estava em uso durante a pausa";
    EXPECT_EQ(ModoDesligamento(base), "0");
}

// Fault: a database path with a blank was split on gbak's command line and never backed up.
TEST_F(BackupFirebirdTeste, CaminhoComEspacos) {
    std::filesystem::create_directories(Servidor().Arquivo("pasta com espaco"));
    const std::string base = NovoBanco("pasta com espaco/base com espaco");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    const auto backups = BackupFirebird(job);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
    EXPECT_TRUE(ArquivoExisteTeste(backups.at(0)));
    EXPECT_EQ(Dados(base), antes);
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
}

namespace {
// The command lines of our gbak and gfix children, read from /proc while they run.
class TVigiaLinhas {
public:
    TVigiaLinhas() : FLinha([this] { Vigiar(); }) {}
    ~TVigiaLinhas() {
        FParar = true;
        FLinha.join();
    }
    std::vector<std::vector<std::string>> Linhas() {
        std::lock_guard<std::mutex> trava(FTrava);
        return {FLinhas.begin(), FLinhas.end()};
    }

private:
    void Vigiar() {
        const std::string pai = std::to_string(::getpid());
        while (!FParar) {
            for (const auto& entrada : std::filesystem::directory_iterator("/proc")) {
                const std::string nome = entrada.path().filename();
                if (nome.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                std::ifstream estado(entrada.path() / "stat");
                std::string pid, comando, situacao, ppid;
                estado >> pid >> comando >> situacao >> ppid;
                if (ppid != pai || (comando != "(gbak)" && comando != "(gfix)" && comando != "(fbstat)"))
                    continue;
                std::ifstream arquivo(entrada.path() / "cmdline", std::ios::binary);
                std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
                std::vector<std::string> argumentos;
                for (size_t inicio = 0; inicio < texto.size();) {
                    const size_t fim = texto.find('\0', inicio);
                    argumentos.push_back(texto.substr(inicio, fim - inicio));
                    inicio = fim == std::string::npos ? texto.size() : fim + 1;
                }
                if (!argumentos.empty()) {
                    std::lock_guard<std::mutex> trava(FTrava);
                    FLinhas.insert(argumentos);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<bool> FParar{false};
    std::mutex FTrava;
    std::set<std::vector<std::string>> FLinhas;
    std::thread FLinha;
};
} // namespace

// Fault: with the password "ab cd ef" only "ab" reached the tools and "cd ef" stood on gbak's command line.
// The password goes whole into the tools' environment; no child's command line has any part of it.
TEST_F(BackupFirebirdTeste, SenhaComEspacosNuncaNaLinhaDeComando) {
    // An administrator of the server whose password has blanks.
    Servidor().CriarUsuario("ADMINISTRA", "ab cd ef", true);
    const std::string base = NovoBanco("senha-espacos");
    const TLinhasIsql antes = Dados(base);
    TfraFbBase& e = Entrada(base, "ab cd ef");
    e.EditUser.DefinirTexto("ADMINISTRA");
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    std::vector<std::vector<std::string>> linhas;
    {
        TVigiaLinhas vigia;
        BackupFirebird(job);
        linhas = vigia.Linhas();
    }
    EXPECT_FALSE(job.FUltimaExecucaoFalhou)
        << Servidor().Consultar(base, "select TEXTOAVISO from DVLAVISO").at(0).at(0);
    bool viuGbak = false;
    for (const auto& argumentos : linhas) {
        viuGbak = viuGbak || argumentos.at(0) == "gbak" || NomeDoCaminho(argumentos.at(0)) == "gbak";
        for (const std::string& a : argumentos) {
            EXPECT_NE(a, "ab");
            EXPECT_NE(a, "cd");
            EXPECT_NE(a, "ef");
            EXPECT_EQ(a.find("ab cd"), std::string::npos) << a;
            EXPECT_NE(a, "-PAS");
        }
    }
    EXPECT_TRUE(viuGbak) << "nenhum gbak foi visto";
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
    EXPECT_EQ(Dados(base), antes);
}

// Fault: a missing gfix was reported as "there are other connections". Now its own "not found" text; the
// backup is still made and the database untouched.
TEST_F(BackupFirebirdTeste, GfixAusenteDizQueNaoFoiEncontrado) {
    const std::string base = NovoBanco("semgfix");
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    TPastaTemporaria ferramentas;
    ASSERT_EQ(::symlink("/usr/bin/gbak", (ferramentas / "gbak").c_str()), 0);
    ASSERT_EQ(::symlink("/usr/bin/fbstat", (ferramentas / "fbstat").c_str()), 0);
    const std::string caminho = std::getenv("PATH");
    ::setenv("PATH", ferramentas.Caminho().c_str(), 1);
    const auto backups = BackupFirebird(job);
    ::setenv("PATH", caminho.c_str(), 1);

    EXPECT_TRUE(job.FUltimaExecucaoFalhou);
    EXPECT_TRUE(ArquivoExisteTeste(backups.at(0)));
    EXPECT_EQ(Dados(base), antes);
    const TLinhasIsql aviso = Servidor().Consultar(base, "select ASSUNTO, TEXTOAVISO from DVLAVISO");
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0][0], "Falha ao realizar o Restore Automático");
    EXPECT_NE(aviso[0][1].find("gfix.exe não Encontrado."), std::string::npos) << aviso[0][1];
    EXPECT_EQ(aviso[0][1].find("há outras conexões"), std::string::npos) << aviso[0][1];
}

// Fault: a full disk during the restore was reported as "gbak.exe não Encontrado.": the log that gbak kept lay on
// the full disk too. Now the failure carries what gbak said and why its log is missing; the database stays as
// it was, in use, and nothing is left beside it.
TEST_F(BackupFirebirdTeste, DiscoCheioNaRestauracaoDizOQueOGbakDisse) {
    const std::string origem = NovoBanco("origem");
    Encher(origem, 20000);
    const std::string pastaCheia = Servidor().Arquivo("disco-cheio");
    TDiscoPequenoTeste disco(pastaCheia, static_cast<long long>(std::filesystem::file_size(origem)) + 256 * 1024);
    const std::string base = pastaCheia + "/base.fdb";
    std::filesystem::copy_file(origem, base);
    const TLinhasIsql antes = Dados(base);
    Entrada(base);
    job.CheckBoxRestore.DefinirMarcado(true);
    try {
        BackupFirebird(job);
        ADD_FAILURE() << "deveria falhar";
    } catch (const EErro& e) {
        const std::string texto = e.what();
        EXPECT_EQ(texto.rfind("Restore:\r\nError cod: 1\r\n127.0.0.1/", 0), 0u) << texto;
        EXPECT_NE(texto.find("No space left on device"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("não Encontrado"), std::string::npos) << texto;
        EXPECT_NE(texto.find("O log " + base + ".log não pôde ser gravado: No space left on device"), std::string::npos)
            << texto;
    }
    EXPECT_EQ(Dados(base), antes);
    EXPECT_EQ(ModoDesligamento(base), "0");
    EXPECT_EQ(ExecutarTeste("ls -A '" + pastaCheia + "'"), "base.fdb\n");
    EXPECT_FALSE(ArquivoExisteTeste(ArquivoRegistroReconstrucao(job.FNomeArquivo)));
}

// Fault: the backup name was cut at the first blank, so two databases of "relatório mensal/" got one name and
// the archive held the small one twice. A later entry whose name is taken gets its number.
TEST_F(BackupFirebirdTeste, NomesQueColidemDaoBackupsDistintos) {
    std::filesystem::create_directories(Servidor().Arquivo("relatório mensal"));
    const std::string grande = NovoBanco("relatório mensal/base");
    Encher(grande, 20000);
    const std::string pequena = NovoBanco("relatório mensal/outra");
    Entrada(grande);
    Entrada(pequena);
    job.FModoAutomatico = true;
    const auto backups = BackupFirebird(job);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_NE(backups[0], backups[1]);
    EXPECT_EQ(backups[1], backups[0].substr(0, backups[0].size() - 4) + "_2.FBK");
    ASSERT_TRUE(ArquivoExisteTeste(backups[0]) && ArquivoExisteTeste(backups[1]));
    EXPECT_GT(std::filesystem::file_size(backups[0]), std::filesystem::file_size(backups[1]) + 1000000);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou);
}

// Fault: an entry whose database field held "server/port:path" was backed up, but its rebuild looked for its
// log beside "127.0.0.1/<port>:/...". The file part names the files beside the database.
TEST_F(BackupFirebirdTeste, ServidorNoCampoDaBaseTambemReconstroi) {
    const std::string base = NovoBanco("prefixo");
    const TLinhasIsql antes = Dados(base);
    TfraFbBase& e = job.AdicionarBaseFb();
    e.EditServidor.DefinirTexto("");
    e.EditPorta.DefinirTexto("");
    e.EditBase.DefinirTexto(Servidor().Conexao(base));
    e.EditSenha.DefinirTexto(Servidor().Senha());
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    BackupFirebird(job);
    EXPECT_FALSE(job.FUltimaExecucaoFalhou)
        << Servidor().Consultar(base, "select TEXTOAVISO from DVLAVISO").at(0).at(0);
    EXPECT_EQ(Servidor().Consultar(base, "select ASSUNTO from DVLAVISO").at(0).at(0),
              "Backup e restauração realizados com sucesso");
    EXPECT_TRUE(ArquivoExisteTeste(base + ".log"));
    EXPECT_EQ(Dados(base), antes);
    EXPECT_EQ(ModoDesligamento(base), "0");
}

namespace {
// The notes of a run's record.
class TNotas : public TObservadorExecucao {
public:
    void Nota(const std::string& _ATexto) override { Textos += _ATexto + "\n"; }
    std::string Textos;
};
} // namespace

// Through the service manager the server itself opens the backup file, as its own user. A server that may not
// write where the backup goes (nor read it there) gets it the way a server on another machine does, and the
// run's record says so; the rebuild is done all the same.
TEST_F(BackupFirebirdTeste, ServidorQueNaoPodeGravarNaPastaDoBackupRecebeOPelaRede) {
    TServidorFirebird servidor("firebird");
    const std::string base = servidor.Arquivo("outro-usuario.fdb");
    servidor.CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar) +
                                  "create table DADOS (ID integer, TEXTO varchar(100));\n"
                                  "insert into DADOS values (1, 'ação');\n");
    TfraFbBase& e = job.AdicionarBaseFb();
    e.EditServidor.DefinirTexto("127.0.0.1");
    e.EditPorta.DefinirTexto(std::to_string(servidor.Porta()));
    e.EditBase.DefinirTexto(base);
    e.EditSenha.DefinirTexto(servidor.Senha());
    job.CheckBoxRestore.DefinirMarcado(true);
    job.FModoAutomatico = true;
    TNotas notas;
    job.FObservadorExecucao = &notas;
    const auto backups = BackupFirebird(job);
    job.FObservadorExecucao = nullptr;
    EXPECT_FALSE(job.FUltimaExecucaoFalhou) << servidor.Consultar(base, "select TEXTOAVISO from DVLAVISO").at(0).at(0);
    EXPECT_TRUE(ArquivoExisteTeste(backups.at(0)));
    EXPECT_NE(notas.Textos.find("o servidor não pôde gravar o backup em " + job.FDirDestino + "Firebird/"),
              std::string::npos)
        << notas.Textos;
    EXPECT_NE(notas.Textos.find("o servidor não pôde ler o backup"), std::string::npos) << notas.Textos;
    EXPECT_EQ(servidor.Consultar(base, "select TEXTO from DADOS").at(0).at(0), "ação");
    EXPECT_EQ(servidor.Consultar(base, "select MON$SHUTDOWN_MODE from MON$DATABASE").at(0).at(0), "0");
    // The rebuilt database is the server's, as the old one was.
    EXPECT_EQ(ExecutarTeste("stat -c %U '" + base + "'"), "firebird\n");
}
