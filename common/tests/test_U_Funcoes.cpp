/*
 * Tests the file helpers. GravarArquivo writes text in ANSI, creates parent folders, honours the
 * overwrite flag and read-only mode, and uses the temporary folder when given no path.
 * CopiarArquivo keeps mode and modification time and reports failures through errno and
 * UltimoErroWindows. TamanhoArquivo accepts wildcards, and the path helpers split and join paths.
 */
#include "common/EErro.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/CodigoPagina.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

TEST(GravarArquivo, EscreveEmAnsiCriaPastasERespeitaSobrescrever) {
    TPastaTemporaria pasta;
    const std::string arquivo = pasta / "a/b/lista.txt";
    // The folders a/b do not exist yet and are created, and the text is converted to ANSI bytes.
    GravarArquivo("ação\r\n€", arquivo, true);
    EXPECT_EQ(LerArquivoTeste(arquivo), "a\xE7\xE3o\r\n\x80");

    // With false, an existing file is left unchanged.
    GravarArquivo("outro", arquivo, false);
    EXPECT_EQ(LerArquivoTeste(arquivo), "a\xE7\xE3o\r\n\x80");

    ::chmod(arquivo.c_str(), 0444); // the read-only attribute
    EXPECT_TRUE(SomenteLeitura(arquivo));
    // Even with true, a read-only file is left unchanged, and no exception is expected.
    GravarArquivo("outro", arquivo, true);
    EXPECT_EQ(LerArquivoTeste(arquivo), "a\xE7\xE3o\r\n\x80");
}

TEST(GravarArquivo, FalhaComAMensagemDaPlataforma) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "arquivo", "x");
    try {
        GravarArquivo("x", pasta / "arquivo/abaixo.txt", true);
        FAIL() << "deveria falhar";
    } catch (const EErro& e) {
        // A path below a regular file fails with the system's ENOTDIR text in the message.
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

TEST(GravarArquivo, SemCaminhoCriaNomesDiferentesNaPastaTemp) {
    const std::string temp = PastaTemp();
    const bool existia = std::filesystem::exists(temp);
    GravarArquivo("1", "", true);
    GravarArquivo("2", "", true);
    size_t quantos = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp))
        if (e.path().filename().string().rfind("GravarArquivo", 0) == 0) {
            ++quantos;
            std::filesystem::remove(e.path());
        }
    // Two distinct files after two calls show that each call picked a new name.
    EXPECT_EQ(quantos, 2u);
    // The temporary folder is removed only if this test created it.
    if (!existia)
        std::filesystem::remove_all(temp);
}

TEST(CopiarArquivo, MantemPermissoesEDataERelataFalhas) {
    TPastaTemporaria pasta;
    const std::string origem = pasta / "ferramenta";
    GravarArquivoTeste(origem, std::string(300000, 'z'));
    ::chmod(origem.c_str(), 0751);
    const timespec tempos[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, origem.c_str(), tempos, 0);

    // With false the copy succeeds; with true an existing destination is refused and errno is
    // EEXIST.
    ASSERT_TRUE(CopiarArquivo(origem, pasta / "copia", false));
    struct stat info {};
    ::stat((pasta / "copia").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0751u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(LerArquivoTeste(pasta / "copia"), LerArquivoTeste(origem));

    EXPECT_FALSE(CopiarArquivo(origem, pasta / "copia", true));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(CopiarArquivo(pasta / "nao-existe", pasta / "x", false));
    // A missing source gives errno 2 in the "Windows Erro" format.
    EXPECT_NE(UltimoErroWindows().find("Windows Erro 2 - No such file or directory"), std::string::npos);
    // A copy onto itself must not destroy the file.
    EXPECT_FALSE(CopiarArquivo(origem, origem, false));
    EXPECT_EQ(LerArquivoTeste(origem).size(), 300000u);
}

TEST(TamanhoArquivo, AceitaCuringasEDevolveMenosUm) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "dados.fdb", std::string(1234, 'x'));
    EXPECT_EQ(TamanhoArquivo(pasta / "dados.fdb"), 1234);
    // Wildcards match without regard to case.
    EXPECT_EQ(TamanhoArquivo(pasta / "*.FDB"), 1234);
    EXPECT_EQ(TamanhoArquivo(pasta / "d?dos.*"), 1234);
    EXPECT_EQ(TamanhoArquivo(pasta / "*.zip"), -1);
    // No match and a missing file both give -1.
    EXPECT_EQ(TamanhoArquivo(pasta / "nada.fdb"), -1);
}

TEST(TextoErroWindows, FormatoComCodigoETextoSemPontoFinal) {
    EXPECT_EQ(TextoErroWindows(13), "Windows Erro 13 - Permission denied");
    // Negative codes are accepted; only the prefix is checked.
    EXPECT_EQ(TextoErroWindows(-5).rfind("Windows Erro -5 - ", 0), 0u);
}

TEST(Caminhos, PartesDoCaminho) {
    EXPECT_EQ(PastaDoCaminho("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(NomeDoCaminho("/a/b/c.txt"), "c.txt");
    // A dot in a folder name does not make an extension.
    EXPECT_EQ(ExtensaoDoCaminho("/a/b.d/c"), "");
    // The whole .exe is replaced by the new suffix, whose own dot is kept.
    EXPECT_EQ(TrocarExtensao("/a/gbak.exe", "_2.5.exe"), "/a/gbak_2.5.exe");
    EXPECT_EQ(ComSeparadorFinal("/a"), "/a/");
    EXPECT_EQ(ComSeparadorFinal("/a/"), "/a/");
}
