// The setup script that the program carries, run for real as root: it installs Syncthing as a service into a
// temporary place and starts it in the background; a second run changes nothing.

#include "InstalacaoTeste.h"
#include "pontelar/core/Recursos.h"
#include "pontelar/core/SyncthingSetup_U.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// The script as the program carries it.
std::string Script(const TPastaTemporaria& _APasta) {
    // Writes the embedded setup resource into the temporary folder with mode 0755 so it runs as a
    // program.
    const std::string caminho = _APasta / cProgramaSetup;
    GravarArquivoTeste(caminho, std::string(*LerRecurso(cRecursoSetup)));
    std::filesystem::permissions(caminho, std::filesystem::perms(0755));
    return caminho;
}

TResultadoProcesso Rodar(const std::string& _AScript, const std::string& _ALog, const TAmbienteTeste& _AAmbiente,
                         const std::string& _AUsuario = "") {
    // The script's own switches: install for all users, without prompts, logging to the given
    // file.
    std::vector<std::string> comando{_AScript, "/allusers", "/silent", "/log=" + _ALog};
    // runuser -u runs the script as another account, letting a root test reach the root check.
    if (!_AUsuario.empty())
        comando.insert(comando.begin(), {"runuser", "-u", _AUsuario, "--"});
    return ExecutarProcessoTeste(comando, "", _AAmbiente);
}

uid_t Dono(const std::string& _ACaminho) {
    struct stat dados {};
    EXPECT_EQ(::stat(_ACaminho.c_str(), &dados), 0) << _ACaminho;
    return dados.st_uid;
}

uid_t UsuarioProcesso(pid_t _APid) {
    std::ifstream estado("/proc/" + std::to_string(_APid) + "/status");
    // The Uid: line lists real, effective, saved and filesystem uids; stoul skips the leading
    // whitespace and stops at the first tab, giving the real uid.
    for (std::string linha; std::getline(estado, linha);)
        if (linha.rfind("Uid:", 0) == 0)
            return static_cast<uid_t>(std::stoul(linha.substr(4)));
    // With no Uid: line, as for a process that is gone, uid_t(-1) is returned, which matches no
    // account.
    return static_cast<uid_t>(-1);
}

} // namespace

TEST(ScriptSetup, InstalaIniciaEUmaSegundaExecucaoNaoMudaNada) {
    TServicoSyncthingTeste servico;
    const std::string script = Script(servico.Pasta());
    const std::string log = servico.Pasta() / "SetupSyncthing.log";
    const TResultadoProcesso primeira = Rodar(script, log, servico.Ambiente());
    ASSERT_EQ(primeira.Codigo, 0) << LerArquivoTeste(log);
    EXPECT_NE(LerArquivoTeste(log).find("Instalação concluída"), std::string::npos) << LerArquivoTeste(log);

    const std::string configuracao = LerArquivoTeste(servico.ArquivoConfig());
    EXPECT_NE(configuracao.find("<gui enabled=\"true\" tls=\"true\""), std::string::npos);
    EXPECT_NE(configuracao.find("<address>127.0.0.1:" + std::to_string(servico.PortaGui()) + "</address>"),
              std::string::npos);
    // Usage reporting, automatic upgrades, crash reports, opening a browser, global announcement
    // and relays all come switched off.
    for (const char* opcao : {"<urAccepted>-1<", "<autoUpgradeIntervalH>0<", "<crashReportingEnabled>false<",
                              "<startBrowser>false<", "<globalAnnounceEnabled>false<", "<relaysEnabled>false<"})
        EXPECT_NE(configuracao.find(opcao), std::string::npos) << opcao;
    const std::string chave = TextoEntre(configuracao, "<apikey>", "</apikey>");
    EXPECT_EQ(chave.size(), 32u);
    const std::string id = TextoEntre(configuracao, "<device id=\"", "\"");
    // 63 characters is the 8×7 plus seven dashes shape that ConferirIdServer expects.
    EXPECT_EQ(id.size(), 63u) << id;

    // The service runs as its own user and answers on 127.0.0.1 with a certificate that holds that address.
    const passwd* usuario = ::getpwnam("syncthing");
    ASSERT_NE(usuario, nullptr);
    // The config file and the shared folder belong to the syncthing account, not to root.
    EXPECT_EQ(Dono(servico.ArquivoConfig()), usuario->pw_uid);
    EXPECT_EQ(Dono(servico.PastaCompartilhada()), usuario->pw_uid);
    // Waits until the GUI answers with this key and this certificate before looking at the
    // process.
    ASSERT_TRUE(AguardarSyncthing(servico.Endereco(), chave, servico.Certificado()));
    const pid_t pid = servico.Pid();
    EXPECT_EQ(UsuarioProcesso(pid), usuario->pw_uid);
    const std::string status =
        ObterRestSyncthing(servico.Endereco(), chave, servico.Certificado(), "/rest/system/status").Corpo;
    // The running instance reports the device ID written in its config file.
    EXPECT_NE(status.find("\"myID\": \"" + id + "\""), std::string::npos) << status;

    // A second run keeps the config byte for byte and leaves the same process alive, so nothing is
    // rewritten or restarted.
    const TResultadoProcesso segunda = Rodar(script, log, servico.Ambiente());
    EXPECT_EQ(segunda.Codigo, 0) << LerArquivoTeste(log);
    EXPECT_NE(LerArquivoTeste(log).find("Configuração existente mantida"), std::string::npos);
    EXPECT_EQ(LerArquivoTeste(servico.ArquivoConfig()), configuracao);
    EXPECT_EQ(servico.Pid(), pid);
    EXPECT_TRUE(ProcessoVivo(pid));
}

TEST(ScriptSetup, SemRootOuComLugaresInvalidosRecusaSemMexerEmNada) {
    TServicoSyncthingTeste servico;
    const std::string script = Script(servico.Pasta());
    std::filesystem::create_directory(servico.Pasta() / "logs");
    // A world-writable folder lets nobody create the log there.
    std::filesystem::permissions(servico.Pasta() / "logs", std::filesystem::perms(0777));
    const std::string log = servico.Pasta() / "logs/SetupSyncthing.log";
    // Run as nobody, the script must stop with 1 and name root as the cause.
    EXPECT_EQ(Rodar(script, log, servico.Ambiente(), "nobody").Codigo, 1);
    EXPECT_NE(LerArquivoTeste(log).find("ERRO: é preciso executar a instalação como root"), std::string::npos)
        << LerArquivoTeste(log);

    struct TCaso {
        std::string Variavel, Valor, Mensagem;
    } casos[] = {
        {"PONTELAR_CONFIG_SYNCTHING", servico.Pasta() / "st/outro.xml", "terminado em /config.xml"},
        {"PONTELAR_CONFIG_SYNCTHING", servico.Pasta() / "s t/config.xml", "Arquivo de configuração inválido"},
        {"PONTELAR_SERVICO_SYNCTHING", "a/b", "Nome do serviço inválido"},
        {"PONTELAR_GUI_SYNCTHING", "127.0.0.1:1#x", "Endereço da interface inválido"},
        {"PONTELAR_INICIO_SYNCTHING", "outro", "PONTELAR_INICIO_SYNCTHING inválido"},
    };
    // Each case overrides one variable on a copy of the environment: wrong file name, a space in
    // the path, a slash in the service name, '#' in the GUI address, an unknown start mode.
    for (const TCaso& caso : casos) {
        TAmbienteTeste ambiente = servico.Ambiente();
        ambiente[caso.Variavel] = caso.Valor;
        EXPECT_EQ(Rodar(script, log, ambiente).Codigo, 1) << caso.Valor;
        EXPECT_NE(LerArquivoTeste(log).find(caso.Mensagem), std::string::npos) << LerArquivoTeste(log);
    }
    // Every check comes before the first change: nothing was made or started.
    EXPECT_FALSE(ArquivoExisteTeste(servico.Pasta() / "st"));
    EXPECT_FALSE(ArquivoExisteTeste(servico.PastaCompartilhada()));
    EXPECT_FALSE(ArquivoExisteTeste("/run/" + servico.Servico() + ".pid"));
}
