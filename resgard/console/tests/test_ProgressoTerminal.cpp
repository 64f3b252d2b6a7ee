// The progress line on a real terminal (a pseudo-terminal): what it shows while the archivers work, and that
// nothing of it stays on the screen afterwards.

#include "resgard/console/tests/TerminalTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

std::string Job(const TPastaTemporaria& pasta, bool seteZip) {
    const std::string job = pasta / "job.rsg";
    GravarArquivoTeste(job, "[nfrmBackup]\r\nMemoBackup=" + (pasta / "dados/") + "\r\nEditDestino=" + (pasta / "d0/") +
                                "\r\nEditMascara='copia'\r\nCheckBoxUsar7Zip=" + (seteZip ? "1" : "0") + "\r\n");
    return job;
}

// A line of the screen that is the progress line, or a progress text of 7-Zip ("  3% + dados/a.txt").
bool EhProgresso(const std::string& linha) {
    static const std::regex percentual(R"(^\s*\d+% .*)");
    return linha.rfind("Progresso:", 0) == 0 || std::regex_match(linha, percentual);
}

} // namespace

// The internal writer shows the file it packs in the progress line, after the percentage; no line per file
// stays on the screen.
TEST(ProgressoTerminal, ZipInternoMostraOArquivoNaLinhaDeProgresso) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(48 << 20, 3));
    for (int i = 0; i < 20; ++i)
        GravarArquivoTeste(pasta / ("dados/p" + std::to_string(i) + ".txt"), "x");
    TTerminal terminal(Job(pasta, false), {"/auto"});
    ASSERT_TRUE(terminal.Esperar("Backup Finalizado!", 120)) << terminal.Tela();
    EXPECT_EQ(terminal.Fim(), 0) << terminal.Tela();
    EXPECT_NE(terminal.Tela().find("% Arquivo: " + (pasta / "dados/grande.bin")), std::string::npos) << terminal.Tela();
    for (const std::string& linha : terminal.LinhasQueFicam()) {
        EXPECT_FALSE(EhProgresso(linha)) << linha;
        EXPECT_NE(linha.rfind("Arquivo: ", 0), 0u) << linha;
    }
}

// Ctrl-C during 7-Zip and Yes to "Cancelar Resgard?": 7-Zip stops in the middle of its progress text, which
// stays neither on the screen nor in the run's errors.
TEST(ProgressoTerminal, SeteZipCanceladoNaoDeixaProgressoNaTela) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "dados/grande.bin", BytesAleatoriosTeste(96 << 20, 4));
    TTerminal terminal(Job(pasta, true));
    ASSERT_TRUE(terminal.Esperar("> "));
    terminal.Digitar("i\r");
    ASSERT_TRUE(terminal.Esperar("% + ", 60)) << terminal.Tela();
    terminal.Digitar("\x03");
    ASSERT_TRUE(terminal.Esperar("Cancelar Resgard?")) << terminal.Tela();
    terminal.Digitar("s\r");
    ASSERT_TRUE(terminal.Esperar("[OK: Enter]", 60)) << terminal.Tela();
    terminal.Digitar("\r");
    ASSERT_TRUE(terminal.Esperar("Repetir as cópias que falharam?")) << terminal.Tela();
    terminal.Digitar("n\r");
    ASSERT_TRUE(terminal.Esperar("> "));
    terminal.Digitar("q\r");
    EXPECT_EQ(terminal.Fim(), 1) << terminal.Tela();
    const std::vector<std::string> linhas = terminal.LinhasQueFicam();
    for (const std::string& linha : linhas)
        EXPECT_FALSE(EhProgresso(linha)) << linha;
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "Arquivo não foi criado: " + (pasta / "d0/copia.7z")),
              linhas.end())
        << terminal.Tela();
}
