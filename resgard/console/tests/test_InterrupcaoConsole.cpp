// The console program rebuilding a database of the real server, ended by a signal or killed outright in the
// middle, and started again as an administrator would: the database is in use, in place and whole.

#include "common/nCifraSenha.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/ServidorFirebird.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/wait.h>

namespace {

class InterrupcaoConsole : public ::testing::Test {
protected:
    static TServidorFirebird& Servidor() { return TServidorFirebird::Compartilhado(); }

    InterrupcaoConsole() {
        for (const auto& [nome, valor] : Servidor().Ambiente())
            ::setenv(nome.c_str(), valor.c_str(), 1);
        std::filesystem::create_directories(Servidor().Arquivo("console"));
        base = Servidor().Arquivo("console/empresa.fdb");
        // Enough rows for a backup and a restore that last a moment.
        Servidor().CriarBanco(base, TServidorFirebird::SqlTabelasAviso(TTextoAviso::Varchar) +
                                        "create table DADOS (ID integer, TEXTO varchar(120));\n"
                                        "set term ^ ;\nexecute block as declare i integer = 0; begin\n"
                                        "  while (i < 100000) do begin\n"
                                        "    insert into DADOS values (:i, lpad('', 110, uuid_to_char(gen_uuid())));\n"
                                        "    i = i + 1;\n  end\nend^\nset term ; ^\n");
        antes = Soma();
        GravarArquivoTeste(pasta / "dados/a.txt", "a");
        GravarArquivoTeste(job,
                           "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") + "\r\nEditDestino=" + (pasta / "d0/") +
                               "\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=0\r\n\r\n[fb_0]\r\n"
                               "EditServidor=127.0.0.1\r\nEditPorta=" +
                               std::to_string(Servidor().Porta()) + "\r\nEditBase=" + base +
                               "\r\nEditUser=SYSDBA\r\nEditSenha=" + CriptografarSenha(Servidor().Senha()) + "\r\n");
    }

    std::string Soma() {
        const TLinhasIsql linhas = Servidor().Consultar(base, "select count(*), sum(ID), max(TEXTO) from DADOS");
        return linhas.at(0).at(0) + "/" + linhas.at(0).at(1) + "/" + linhas.at(0).at(2);
    }
    std::string Modo() { return Servidor().Consultar(base, "select MON$SHUTDOWN_MODE from MON$DATABASE").at(0).at(0); }
    // Everything beside the database and in the backup folder but the logs.
    std::string Sobras() {
        return ExecutarTeste("ls -A '" + Servidor().Arquivo("console") + "' '" + (pasta / "d0/Firebird") +
                             "' 2>/dev/null | grep -v -e '^empresa.fdb$' -e '.log$' -e ':$' -e '^$' || true");
    }

    // Starts "resgard-cli job /auto /restore" and sends the signal once the condition holds.
    int InterromperQuando(int _ASinal, const std::function<bool()>& _ACondicao) {
        const pid_t programa =
            IniciarProcessoTeste({RESGARD_CLI, job, "/auto", "/restore"}, {}, pasta / "saida-interrompida.txt");
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!_ACondicao() && ProcessoTesteAtivo(programa) && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(programa, _ASinal);
        int estado = 0;
        ::waitpid(programa, &estado, 0);
        return WIFSIGNALED(estado) ? WTERMSIG(estado) : -1;
    }

    TPastaTemporaria pasta;
    const std::string job = pasta / "diario.rsg";
    std::string base;
    std::string antes;
};

bool Cresce(const std::string& _AArquivo) {
    std::error_code erro;
    return std::filesystem::file_size(_AArquivo, erro) > 2 * 1024 * 1024 && !erro;
}

} // namespace

// Faults: killed while gbak restored, the program left the new file half made and the database shut down; the
// next runs never brought it back and refused every rebuild ("já existe"). Now the next start (interactive,
// here) ends what the killed run left, removes its files and brings the database back.
TEST_F(InterrupcaoConsole, MortoDuranteARestauracaoAProximaPartidaRecolocaABase) {
    const std::string nova = Servidor().Arquivo("console/empresanovo.fdb");
    ASSERT_EQ(InterromperQuando(SIGKILL, [&] { return Cresce(nova); }), SIGKILL)
        << LerArquivoTeste(pasta / "saida-interrompida.txt");

    int codigo = -1;
    const std::string saida = ExecutarTeste(
        "printf 'q\\n' | " + std::string(RESGARD_CLI) + " '" + job + "' 2> '" + (pasta / "erro.txt") + "'", &codigo);
    const std::string erro = LerArquivoTeste(pasta / "erro.txt");
    EXPECT_EQ(codigo, 0) << saida << erro;
    EXPECT_NE(erro.find("Reconstrução interrompida da base 127.0.0.1/"), std::string::npos) << erro;
    EXPECT_NE(LerArquivoTeste(job + ".log").find("Reconstrução interrompida da base"), std::string::npos);
    EXPECT_EQ(Modo(), "0");
    EXPECT_EQ(Soma(), antes);
    EXPECT_EQ(Sobras(), "");

    // The scheduled run of the next night rebuilds it again.
    const std::string noite =
        ExecutarTeste(std::string(RESGARD_CLI) + " '" + job + "' /auto /restore 2>&1 < /dev/null", &codigo);
    EXPECT_EQ(codigo, 0) << noite;
    EXPECT_EQ(Modo(), "0");
    EXPECT_EQ(Soma(), antes);
    EXPECT_EQ(Sobras(), "");
}

// Fault: SIGTERM while gbak backed the database up ended the program at once and left the database shut down,
// the product unable to connect. Now the run brings it back before it ends by the signal.
TEST_F(InterrupcaoConsole, SigtermDuranteOBackupDeixaABaseEmUso) {
    const std::string backups = pasta / "d0/Firebird";
    const auto backupComecou = [&] {
        std::error_code erro;
        for (const auto& entrada : std::filesystem::directory_iterator(backups, erro))
            if (entrada.path().extension() == ".FBK" && std::filesystem::file_size(entrada.path(), erro) > 0)
                return true;
        return false;
    };
    ASSERT_EQ(InterromperQuando(SIGTERM, backupComecou), SIGTERM) << LerArquivoTeste(pasta / "saida-interrompida.txt");
    EXPECT_EQ(Modo(), "0");
    EXPECT_EQ(Soma(), antes);
    EXPECT_EQ(Sobras(), "");
    const std::string registro = LerArquivoTeste(job + ".log");
    EXPECT_NE(registro.find("Fim: encerrado pelo sinal 15 (SIGTERM)"), std::string::npos) << registro;
}
