// The installer step: the embedded setup program, running and waiting for it, and reading the new Syncthing's
// identity out of its configuration file.

#include "InterfaceGravada.h"
#include "common/EErro.h"
#include "common/Texto.h"
#include "pontelar/core/IdDispositivo.h"
#include "pontelar/core/Recursos.h"
#include "pontelar/core/SyncthingSetup_U.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// A minimal Syncthing configuration. The first device element is the local one, with ID "ABC-123",
// and the gui element holds a 15-character API key. The masked log line later shows 15 asterisks
// for that key.
const std::string cConfigExemplo = "<configuration version=\"36\">\n"
                                   "    <device id=\"ABC-123\" name=\"vm\" compression=\"metadata\">\n"
                                   "    </device>\n"
                                   "    <gui enabled=\"true\" tls=\"true\">\n"
                                   "        <address>127.0.0.1:8384</address>\n"
                                   "        <apikey>chave0123456789</apikey>\n"
                                   "    </gui>\n"
                                   "</configuration>\n";

// One installer step over a temporary program folder.
struct TInstalacao {
    TPastaTemporaria Pasta;
    TInterfaceGravada Interface;
    TSyncthingVars Vars;
    TConfiguracaoSyncthing Config;
    TParada Parada;
    // Members are built in declaration order, so Interface, Vars, Config, Pasta and Parada exist
    // before Contexto refers to them, and Contexto exists before Setup takes it. Moving these
    // lines would pass references to unbuilt members.
    TContextoInstalacao Contexto{Interface, Vars, Config, Pasta.Caminho(), Parada};
    TSyncThingSetup Setup{Contexto};

    // The configuration lives in the "st" subfolder of the temporary folder, which is where the
    // planted setup scripts write it.
    TInstalacao() { Config.ArquivoConfigSyncthing = Pasta / "st/config.xml"; }

    // A setup program of our own in the program's folder: the step runs it instead of the embedded one.
    void PlantarSetup(const std::string& _ACorpo) { GravarScriptTeste(Pasta / cProgramaSetup, _ACorpo); }
};

} // namespace

// Markers match regardless of letter case, and the value comes back with its case unchanged. A
// missing start or end marker gives "". The end marker is searched only after the first start
// marker, so an earlier "</apikey>" is skipped. In "<a><a>x</a>" the first "<a>" starts the value,
// giving "<a>x".
TEST(TextoEntre, MarcadoresSemCaixaEValoresComoEstao) {
    struct TCaso {
        std::string Texto, Inicio, Fim, Esperado;
    } casos[] = {
        {cConfigExemplo, "<apikey>", "</apikey>", "chave0123456789"},
        {cConfigExemplo, "<device id=\"", "\"", "ABC-123"},
        {"<APIKEY>AbC</ApiKey>", "<apikey>", "</apikey>", "AbC"},
        {"<apikey>sem fim", "<apikey>", "</apikey>", ""},
        {"nada aqui", "<apikey>", "</apikey>", ""},
        {"</apikey> antes <apikey>x</apikey>", "<apikey>", "</apikey>", "x"},
        {"<a><a>x</a>", "<a>", "</a>", "<a>x"},
        {"<a></a>", "<a>", "</a>", ""},
        {"<tag>São Paulo</TAG>", "<TAG>", "</tag>", "São Paulo"},
        {"", "<a>", "</a>", ""},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(TextoEntre(caso.Texto, caso.Inicio, caso.Fim), caso.Esperado) << caso.Texto;
}

// The encoding is chosen by the byte-order mark: a UTF-8 mark, a UTF-16 little-endian mark (FF
// FE), or no mark, in which case the file is read as ANSI. All three files give the same UTF-8
// text. A missing file throws EErro.
TEST(LerArquivoTexto, MarcaDecideACodificacaoSemMarcaEAnsi) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "utf8", "\xEF\xBB\xBF<a>ção</a>");
    GravarArquivoTeste(pasta / "ansi", "<a>\xE7\xE3o</a>");
    // The length 22 is given because the literal holds NUL bytes, and without it the string would
    // end at the first one. The count is 2 mark bytes, 6 for "<a>", 6 for the three letters and 8
    // for "</a>".
    GravarArquivoTeste(pasta / "utf16", std::string("\xFF\xFE<\0a\0>\0\xE7\0\xE3\0o\0<\0/\0a\0>\0", 22));
    for (const char* nome : {"utf8", "ansi", "utf16"})
        EXPECT_EQ(TextoEntre(LerArquivoTexto(pasta / nome), "<a>", "</a>"), "ção") << nome;
    EXPECT_THROW(LerArquivoTexto(pasta / "ausente"), EErro);
}

// "syncthingsetup_sh" is written as the file syncthingsetup.sh from the resource
// SYNCTHINGSETUP_SH. The file holds the resource's bytes and has the owner's execute bit set.
TEST(ExtrairRecurso, GravaOInstaladorEmbutidoExecutavel) {
    TInstalacao instalacao;
    instalacao.Setup.ExtrairRecurso("syncthingsetup_sh");
    const std::string gravado = instalacao.Pasta / "syncthingsetup.sh";
    EXPECT_EQ(LerArquivoTeste(gravado), std::string(*LerRecurso("SYNCTHINGSETUP_SH")));
    EXPECT_EQ(LerArquivoTeste(gravado).rfind("#!/bin/sh\n", 0), 0u);
    struct stat dados {};
    ASSERT_EQ(::stat(gravado.c_str(), &dados), 0);
    EXPECT_TRUE(dados.st_mode & S_IXUSR);
}

// A file already in the folder is not overwritten.
TEST(ExtrairRecurso, ArquivoExistenteFicaComoEsta) {
    TInstalacao instalacao;
    GravarArquivoTeste(instalacao.Pasta / "syncthingsetup.sh", "meu");
    instalacao.Setup.ExtrairRecurso("syncthingsetup_sh");
    EXPECT_EQ(LerArquivoTeste(instalacao.Pasta / "syncthingsetup.sh"), "meu");
}

// An unknown resource throws. A folder where nothing can be written throws with "Não foi possível
// gravar o arquivo" and leaves no partial file.
TEST(ExtrairRecurso, FalhasDaoErroENaoDeixamArquivoPelaMetade) {
    TInstalacao instalacao;
    EXPECT_THROW(instalacao.Setup.ExtrairRecurso("nao_existe"), EErro);
    // A program folder that cannot hold files (a path below a regular file).
    GravarArquivoTeste(instalacao.Pasta / "arquivo", "x");
    TContextoInstalacao contexto{instalacao.Interface, instalacao.Vars, instalacao.Config,
                                 instalacao.Pasta / "arquivo/", instalacao.Parada};
    TSyncThingSetup setup(contexto);
    try {
        setup.ExtrairRecurso("syncthingsetup_sh");
        FAIL() << "gravou abaixo de um arquivo";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível gravar o arquivo"), std::string::npos) << e.what();
    }
    // ls -A lists hidden entries too, so a leftover temporary file would show up beside "arquivo".
    EXPECT_EQ(ExecutarTeste("ls -A '" + instalacao.Pasta.Caminho() + "'"), "arquivo\n");
}

// Programs are found in the program folder. The result is the exit code when there is one. A
// process killed by a signal, a missing program or an empty command all give cSemCodigoSaida.
TEST(ExecutarEAguardar, CodigoDeSaidaOuMenosUm) {
    TInstalacao instalacao;
    GravarScriptTeste(instalacao.Pasta / "sete.sh", "exit 7");
    GravarScriptTeste(instalacao.Pasta / "morto.sh", "kill -KILL $$");
    GravarScriptTeste(instalacao.Pasta / "args.sh", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"");
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("sete.sh", cSwShowNormal, cInfinito), 7);
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("morto.sh", cSwShowNormal, cInfinito), cSemCodigoSaida);
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("nao-existe.sh", cSwShowNormal, cInfinito), cSemCodigoSaida);
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("", cSwShowNormal, cInfinito), cSemCodigoSaida);
    // The command line is split as on Windows: the quotes group and go.
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("args.sh /allusers /log=\"/a b/c.log\"", cSwShowNormal, cInfinito), 0);
    EXPECT_EQ(LerArquivoTeste(instalacao.Pasta / "args.txt"), "/allusers|/log=/a b/c.log|");
}

// After the 300 ms limit, the call returns cSemCodigoSaida well within 10 s, and the process has
// ended. Because of exec, the recorded PID belongs to the sleep itself.
TEST(ExecutarEAguardar, TempoEsgotadoDaMenosUmENaoDeixaOProgramaRodando) {
    TInstalacao instalacao;
    GravarScriptTeste(instalacao.Pasta / "lento.sh", "echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 30");
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(instalacao.Setup.ExecutarEAguardar("lento.sh", cSwShowNormal, 300), cSemCodigoSaida);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
    EXPECT_TRUE(AguardarFimProcesso(LerPidArquivo(instalacao.Pasta / "pid")));
}

// A stop request during the wait sends TERM to the script, whose trap writes "limpo" and exits,
// and the call throws EAbortSilencioso. The sleep runs in the background under "wait" because a
// signal interrupts wait at once, while a foreground sleep would hold the trap back until it
// finished.
TEST(ExecutarEAguardar, ParadaPedeOFimAoProgramaQuePodeLimpar) {
    TInstalacao instalacao;
    GravarScriptTeste(instalacao.Pasta / "lento.sh",
                      "d=$(dirname \"$0\"); trap 'echo limpo > \"$d/limpo\"; exit 1' TERM; "
                      "echo $$ > \"$d/pid\"; sleep 30 & wait");
    std::thread parar([&] {
        // The stop is requested only after the PID file is read, so the script has already set its
        // trap.
        LerPidArquivo(instalacao.Pasta / "pid");
        instalacao.Parada.Solicitar();
    });
    EXPECT_THROW(instalacao.Setup.ExecutarEAguardar("lento.sh", cSwShowNormal, cInfinito), EAbortSilencioso);
    parar.join();
    EXPECT_EQ(LerArquivoTeste(instalacao.Pasta / "limpo"), "limpo\n");
}

// Execute runs the setup program found in the folder with /allusers, /silent and
// /log=<folder>/SetupSyncthing.log. It then reads the API key and the local ID from the
// configuration. The key is logged masked, with one asterisk per character.
TEST(TSyncThingSetup, ExecuteRodaOInstaladorPresenteELeAIdentidade) {
    TInstalacao instalacao;
    // The setup program beside the program is the one that runs, unchanged; it gets the log's path.
    instalacao.PlantarSetup("d=$(dirname \"$0\"); printf '%s\\n' \"$@\" > \"$d/args.txt\"; mkdir -p \"$d/st\"; "
                            "cat > \"$d/st/config.xml\" <<'FIM'\n" +
                            cConfigExemplo + "FIM\n");
    instalacao.Setup.Execute();
    const std::string log = instalacao.Pasta / "SetupSyncthing.log";
    EXPECT_EQ(instalacao.Setup.ALogFile, log);
    EXPECT_EQ(LerArquivoTeste(instalacao.Pasta / "args.txt"), "/allusers\n/silent\n/log=" + log + "\n");
    EXPECT_EQ(instalacao.Vars.ChaveAPILocal, "chave0123456789");
    EXPECT_EQ(instalacao.Vars.IDLocal, "ABC-123");
    const std::vector<std::string> esperado = {"Iniciando instalação...",
                                               "Instalação concluída, log em \"" + log + "\"",
                                               "Chave API local \"***************\"", "ID local \"ABC-123\""};
    EXPECT_EQ(instalacao.Interface.Linhas, esperado);
}

// The key has no closing marker, so it is empty. The ID comes from "DEVICE ID" in capitals,
// because markers ignore case. A configuration that was never written makes Execute throw an EErro
// naming its path, after only the two installation lines.
TEST(TSyncThingSetup, ConfiguracaoSemMarcadoresDaValoresVaziosEAusenteDaErro) {
    TInstalacao instalacao;
    instalacao.PlantarSetup("d=$(dirname \"$0\"); mkdir -p \"$d/st\"; "
                            "printf '<configuration><DEVICE ID=\"X\"><apikey>sem fim' > \"$d/st/config.xml\"");
    instalacao.Setup.Execute();
    EXPECT_EQ(instalacao.Vars.ChaveAPILocal, "");
    EXPECT_EQ(instalacao.Vars.IDLocal, "X");
    EXPECT_EQ(instalacao.Interface.Linhas.at(2), "Chave API local \"\"");

    TInstalacao semConfiguracao;
    semConfiguracao.PlantarSetup("exit 0");
    try {
        semConfiguracao.Setup.Execute();
        FAIL() << "leu uma configuração que não existe";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find(semConfiguracao.Config.ArquivoConfigSyncthing), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(semConfiguracao.Interface.Linhas.size(), 2u);
}

// A failing installer ends the step with its exit code. When the log is missing, a line says so.
// Otherwise the last lines of the log are shown, indented by two spaces. The long case writes 3000
// filler lines plus 9 steps plus 1 error, 3010 lines in all, and only the last 10 appear. A killed
// installer gets its own message, and its ANSI log with CRLF endings shows as plain UTF-8 lines.
TEST(TSyncThingSetup, InstaladorQueFalhaMostraOFimDoSeuLogEEncerraOPasso) {
    // Each script writes its log where the option /log= says, as the real one does.
    const std::string log = "for a; do case $a in /log=*) log=${a#/log=};; esac; done\n";
    const std::string longo = log + "i=0; while [ $i -lt 3000 ]; do echo \"linha de enchimento $i\"; i=$((i+1)); done "
                                    ">> \"$log\"\nfor i in 1 2 3 4 5 6 7 8 9; do echo \"passo $i\" >> \"$log\"; done\n"
                                    "echo 'ERRO: syncthing generate falhou (usuário inválido)' >> \"$log\"\nexit 1";
    struct TCaso {
        std::string Script;
        std::vector<std::string> Linhas; // after "Iniciando instalação..."; "{log}" stands for the log's path
        std::string Erro;
    } casos[] = {
        {"exit 3",
         {"O instalador não deixou log em \"{log}\"."},
         "A instalação do Syncthing falhou (código de saída 3)."},
        {longo,
         {"Últimas linhas do log da instalação \"{log}\":", "  passo 1", "  passo 2", "  passo 3", "  passo 4",
          "  passo 5", "  passo 6", "  passo 7", "  passo 8", "  passo 9",
          "  ERRO: syncthing generate falhou (usuário inválido)"},
         "A instalação do Syncthing falhou (código de saída 1)."},
        {log + "printf 'in\\355cio\\r\\nERRO: n\\343o deu\\r\\n' > \"$log\"; kill -KILL $$",
         {"Últimas linhas do log da instalação \"{log}\":", "  início", "  ERRO: não deu"},
         "A instalação do Syncthing falhou: o instalador não pôde ser executado ou foi interrompido."},
    };
    for (const TCaso& caso : casos) {
        TInstalacao instalacao;
        instalacao.PlantarSetup(caso.Script);
        // A configuration of an earlier installation is there: the step must not take it for a new one.
        GravarArquivoTeste(instalacao.Config.ArquivoConfigSyncthing, cConfigExemplo);
        try {
            instalacao.Setup.Execute();
            ADD_FAILURE() << "uma instalação que falhou passou: " << caso.Script;
        } catch (const EErro& e) {
            EXPECT_EQ(std::string(e.what()), caso.Erro);
        }
        std::vector<std::string> esperadas = {"Iniciando instalação..."};
        for (const std::string& linha : caso.Linhas)
            esperadas.push_back(SubstituirTudo(linha, "{log}", instalacao.Setup.ALogFile));
        EXPECT_EQ(instalacao.Interface.Linhas, esperadas);
        EXPECT_EQ(instalacao.Vars.ChaveAPILocal, "");
    }
}

// The ID computed from cert.pem must equal the "Device ID: " that syncthing generate prints on its
// error output. 11 is the length of "Device ID: ", and 63 is the ID's length: 8 groups of 7
// characters plus 7 dashes. A file that is not a certificate, or a missing file, gives "".
TEST(IdDispositivo, OMesmoQueOSyncthingDaAoSeuCertificado) {
    TPastaTemporaria pasta;
    const TResultadoProcesso gerado = ExecutarProcessoTeste(
        {"syncthing", "generate", "--home=" + (pasta / "h"), "--no-default-folder", "--skip-port-probing"}, "");
    ASSERT_EQ(gerado.Codigo, 0) << gerado.Erros;
    const size_t inicio = gerado.Erros.find("Device ID: ");
    ASSERT_NE(inicio, std::string::npos) << gerado.Erros;
    EXPECT_EQ(IdDispositivoDoCertificado(pasta / "h/cert.pem"), gerado.Erros.substr(inicio + 11, 63));
    EXPECT_EQ(IdDispositivoDoCertificado(pasta / "h/config.xml"), "");
    EXPECT_EQ(IdDispositivoDoCertificado(pasta / "ausente.pem"), "");
}

// A remote device placed before the local one would be taken as the first device element. The
// local ID must come from the certificate, not from the configuration's first device.
TEST(TSyncThingSetup, NumaConfiguracaoComOutrosDispositivosOIdVemDoCertificado) {
    TInstalacao instalacao;
    const TResultadoProcesso gerado = ExecutarProcessoTeste(
        {"syncthing", "generate", "--home=" + (instalacao.Pasta / "st"), "--no-default-folder", "--skip-port-probing"},
        "");
    ASSERT_EQ(gerado.Codigo, 0) << gerado.Erros;
    const std::string id = IdDispositivoDoCertificado(instalacao.Pasta / "st/cert.pem");
    // A second run: the remote device that the first one added now comes first.
    const std::string configuracao = LerArquivoTeste(instalacao.Config.ArquivoConfigSyncthing);
    GravarArquivoTeste(instalacao.Config.ArquivoConfigSyncthing,
                       SubstituirTudo(configuracao, "<configuration version=\"36\">",
                                      "<configuration version=\"36\">\n    <device id=\"AAAAAAA-REMOTO\"></device>"));
    instalacao.PlantarSetup("exit 0");
    instalacao.Setup.Execute();
    EXPECT_EQ(instalacao.Vars.IDLocal, id);
    EXPECT_EQ(instalacao.Interface.Linhas.back(), "ID local \"" + id + "\"");
}
