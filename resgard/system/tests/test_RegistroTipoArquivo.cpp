/*
 * Tests the registration of the job file type in a throwaway user home. The fixture points HOME
 * and the XDG data and config folders into a temporary folder and restores the old values
 * afterwards, and Consultar runs desktop tools in that same environment. The cases check the MIME
 * type and default program reported by xdg-mime, and the entry's Exec, Icon and print action. They
 * also check that an unchanged second run writes nothing, that the packaged files match, and that
 * the error is reworded.
 */
#include "common/EErro.h"
#include "platform/Shell.h"
#include "resgard/system/RegistroTipoArquivo.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ProcessoTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// A user of our own: HOME and the XDG folders in a temporary folder for the length of a test.
class TipoArquivo : public ::testing::Test {
protected:
    TipoArquivo() {
        // A variable that was unset before the test is remembered as nullopt, so the destructor
        // unsets it instead of setting it to empty.
        for (const char* nome : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* valor = std::getenv(nome);
            FAnteriores.emplace_back(nome, valor != nullptr ? std::optional<std::string>(valor) : std::nullopt);
        }
        ::setenv("HOME", FCasa.c_str(), 1);
        ::setenv("XDG_DATA_HOME", FDados.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", FConfig.c_str(), 1);
    }
    ~TipoArquivo() override {
        for (const auto& [nome, valor] : FAnteriores)
            valor ? ::setenv(nome.c_str(), valor->c_str(), 1) : ::unsetenv(nome.c_str());
    }

    TAmbienteTeste Ambiente() const {
        return {{"HOME", FCasa}, {"XDG_DATA_HOME", FDados}, {"XDG_CONFIG_HOME", FConfig}, {"XDG_CURRENT_DESKTOP", ""}};
    }
    std::string Consultar(const std::vector<std::string>& _AComando) const {
        const auto r = ExecutarProcessoTeste(_AComando, "", Ambiente());
        // A failing tool fails the test with its error output, but its output is still returned.
        EXPECT_EQ(r.Codigo, 0) << r.Erros;
        return r.Saida;
    }

    TPastaTemporaria FPasta;
    std::string FCasa = FPasta / "casa";
    std::string FDados = FPasta / "casa/.local/share";
    std::string FConfig = FPasta / "casa/.config";
    // The desktop entry that the registration writes for the extension rsg.
    std::string FEntrada = FDados + "/applications/resgard-rsg.desktop";
    std::vector<std::pair<std::string, std::optional<std::string>>> FAnteriores;
};

TEST_F(TipoArquivo, ODesktopAbreOTrabalhoComOPrograma) {
    // The user had chosen another program for our type; other choices stay.
    const std::string escolhas = "[Default Applications]\r\ntext/plain=gedit.desktop\r\n"
                                 "application/x-resgard=outro.desktop\r\nimage/png=eog.desktop\r\n\r\n"
                                 "[Added Associations]\r\napplication/x-resgard=outro.desktop;\r\n";
    GravarArquivoTeste(FConfig + "/mimeapps.list", escolhas);
    GravarArquivoTeste(FPasta / "Diario.rsg", "[nfrmBackup]\r\n");

    // With an empty icon and no print arguments, the entry must carry neither Icon nor an action.
    RegistrarExtensao("", "Resgard", "/opt/Meu Resgard/resgard", "rsg", "");

    EXPECT_EQ(Consultar({"xdg-mime", "query", "filetype", FPasta / "Diario.rsg"}), "application/x-resgard\n");
    EXPECT_EQ(Consultar({"xdg-mime", "query", "default", "application/x-resgard"}), "resgard-rsg.desktop\n");
    // The default for application/x-resgard is taken out so the new entry wins; the added
    // association and the CRLF line ends stay untouched.
    EXPECT_EQ(LerArquivoTeste(FConfig + "/mimeapps.list"),
              "[Default Applications]\r\ntext/plain=gedit.desktop\r\nimage/png=eog.desktop\r\n\r\n"
              "[Added Associations]\r\napplication/x-resgard=outro.desktop;\r\n");
    const std::string entrada = LerArquivoTeste(FEntrada);
    // A program path with a space is quoted in Exec and followed by %f, the single file argument.
    EXPECT_NE(entrada.find("\nExec=\"/opt/Meu Resgard/resgard\" %f\n"), std::string::npos) << entrada;
    EXPECT_EQ(entrada.find("Icon="), std::string::npos);
    EXPECT_EQ(entrada.find("Action"), std::string::npos);
    const auto validacao = ExecutarProcessoTeste({"desktop-file-validate", FEntrada}, "");
    EXPECT_EQ(validacao.Codigo, 0) << validacao.Saida << validacao.Erros;

    // A second start finds everything in place: nothing written, nothing to tell the desktop.
    const auto antes = std::filesystem::last_write_time(FEntrada);
    const auto cacheAntes = std::filesystem::last_write_time(FDados + "/mime/globs2");
    // The platform call returns false when nothing changed, and that is what keeps
    // RegistrarExtensao from telling the desktop.
    EXPECT_FALSE(plataforma::RegistrarTipoArquivo("", "Resgard", "/opt/Meu Resgard/resgard", "rsg", ""));
    RegistrarExtensao("", "Resgard", "/opt/Meu Resgard/resgard", "rsg", "");
    EXPECT_EQ(std::filesystem::last_write_time(FEntrada), antes);
    // globs2 belongs to the MIME cache, and its unchanged time shows the cache was not rebuilt.
    EXPECT_EQ(std::filesystem::last_write_time(FDados + "/mime/globs2"), cacheAntes);

    // Another program path (the program moved) is written again; so are stale caches.
    EXPECT_TRUE(plataforma::RegistrarTipoArquivo("", "Resgard", "/usr/bin/resgard", "rsg", ""));
    std::filesystem::remove(FDados + "/mime/globs2");
    // Deleting the cache alone is enough to make registration report a change again.
    EXPECT_TRUE(plataforma::RegistrarTipoArquivo("", "Resgard", "/usr/bin/resgard", "rsg", ""));
}

TEST(PacoteInstalado, DeclaraOMesmoTipoQueORegistroDoUsuario) {
    // The shipped MIME package must equal what PacoteMime generates for the same key and
    // extension.
    EXPECT_EQ(LerArquivoTeste(RESGARD_FONTES "/resgard/dados/resgard.xml"), plataforma::PacoteMime("Resgard", "rsg"));
    const auto validacao =
        ExecutarProcessoTeste({"desktop-file-validate", RESGARD_FONTES "/resgard/dados/resgard.desktop"}, "");
    EXPECT_EQ(validacao.Codigo, 0) << validacao.Saida << validacao.Erros;
}

TEST_F(TipoArquivo, IconeEImpressaoSoQuandoDados) {
    // The path holds quotes, a dollar sign, a backtick, a percent sign and a backslash, each of
    // which must be escaped in Exec.
    const std::string programa = R"(/opt/a "b" $c `d` 100% e\f/resgard)";
    RegistrarExtensao("resgard", "Resgard", programa, "rsg", "/imprimir");
    const std::string entrada = LerArquivoTeste(FEntrada);
    EXPECT_NE(entrada.find("\nIcon=resgard\n"), std::string::npos) << entrada;
    const std::string exec = R"("/opt/a \\"b\\" \\$c \\`d\\` 100%% e\\\\f/resgard" %f)";
    EXPECT_NE(entrada.find("\nExec=" + exec + "\n"), std::string::npos) << entrada;
    // The print arguments become a Desktop Action named Imprimir that reuses the same Exec.
    EXPECT_NE(entrada.find("\n[Desktop Action Imprimir]\nName=Imprimir\nExec=" + exec + " /imprimir\n"),
              std::string::npos)
        << entrada;
    const auto validacao = ExecutarProcessoTeste({"desktop-file-validate", FEntrada}, "");
    EXPECT_EQ(validacao.Codigo, 0) << validacao.Saida << validacao.Erros;
}

TEST_F(TipoArquivo, FalhaReescritaParaOUsuario) {
    GravarArquivoTeste(FPasta / "arquivo", "x");
    ::setenv("XDG_DATA_HOME", (FPasta / "arquivo/dados").c_str(), 1);
    try {
        RegistrarExtensao("", "Resgard", "/usr/bin/resgard", "rsg", "");
        FAIL() << "registrou numa pasta impossível";
    } catch (const EErro& e) {
        const std::string texto = e.what();
        // The message starts with the reworded text, and the original error that follows begins
        // with the failing path.
        EXPECT_EQ(texto.rfind("Não foi possível criar o registro da extensão rsg! Verifique os direitos de usuário do "
                              "Sistema Operacional.\r\nMsg Original: " +
                                  FPasta / "arquivo",
                              0),
                  0u)
            << texto;
        EXPECT_NE(texto.find("Not a directory"), std::string::npos) << texto;
    }
}

} // namespace
