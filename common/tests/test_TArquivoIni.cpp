/*
 * Tests TArquivoIni, an INI document held in memory. DeBytes and Carregar parse bytes; Ler, Secoes
 * and ExisteSecao query them; Escrever, ApagarChave and ApagarSecao edit them; Bytes and Gravar
 * write them back. The expected outputs show CR LF line ends and a blank line after each section.
 * They also show that the original order of sections and keys is kept, and that new keys and
 * sections are appended at the end. The encodings checked are the ANSI code page, UTF-8 with and
 * without a mark, and UTF-16 with a mark, each kept on write.
 */
#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tuple>

TEST(ArquivoIni, RegrasDeLeitura) {
    // Text before the first section is dropped, section names and keys are trimmed, comment and
    // blank lines are skipped, and the repeated [SECAO] merges into the first section.
    const TArquivoIni ini = TArquivoIni::DeBytes("antes=ignorado\r\n"
                                                 "  [ Secao ]  \r\n"
                                                 "; comentario\r\n"
                                                 "\r\n"
                                                 " Chave  =  valor com espa\xE7o  \r\n"
                                                 "semIgual\n"
                                                 "[outra]\r"
                                                 "a=1\r\n"
                                                 "[SECAO]\r\n"
                                                 "depois=2\r\n");
    // Each section is listed once, in order of first appearance, with the spelling it had there.
    EXPECT_EQ(ini.Secoes(), (std::vector<std::string>{"Secao", "outra"}));
    EXPECT_EQ(ini.Ler("secao", "CHAVE"), "valor com espaço");
    EXPECT_EQ(ini.Ler("Secao", "depois"), "2");
    // A line without '=' is a key with an empty value, unlike antes, which has no value at all.
    EXPECT_EQ(ini.Ler("Secao", "semIgual"), "");
    EXPECT_EQ(ini.Ler("outra", "a"), "1");
    EXPECT_FALSE(ini.Ler("Secao", "antes").has_value());
}

// Every way a line can end, mixed in one file: the search for the next CR and the next LF, each kept until the
// lines pass it, must find every line end whichever comes first.
TEST(ArquivoIni, FinsDeLinhaMisturados) {
    // The line ends here are CR, LF, CR LF, LF CR and CR CR LF, and the last line has no line end
    // at all.
    const TArquivoIni ini = TArquivoIni::DeBytes("[A]\ra=1\rb=2\n\nc=3\r\n\rd=4\n\re=5\r\r\n[B]\nf=6\rg=7");
    EXPECT_EQ(ini.Secoes(), (std::vector<std::string>{"A", "B"}));
    for (const auto& [secao, chave, valor] :
         std::vector<std::tuple<std::string, std::string, std::string>>{{"A", "a", "1"},
                                                                        {"A", "b", "2"},
                                                                        {"A", "c", "3"},
                                                                        {"A", "d", "4"},
                                                                        {"A", "e", "5"},
                                                                        {"B", "f", "6"},
                                                                        {"B", "g", "7"}})
        EXPECT_EQ(ini.Ler(secao, chave), valor) << chave;
    // A file of bare CRs (an old Mac editor's) reads like one of CR LF.
    std::string so;
    // A thousand CR-only sections: every one must be found, and the key of the last one read.
    for (int i = 0; i < 1000; ++i)
        so += "[S" + std::to_string(i) + "]\rk=" + std::to_string(i) + "\r";
    const TArquivoIni cr = TArquivoIni::DeBytes(so);
    EXPECT_EQ(cr.Secoes().size(), 1000u);
    EXPECT_EQ(cr.Ler("S999", "k"), "999");
}

TEST(ArquivoIni, EscritaMantemOrdemEAcrescentaNoFim) {
    // livre is a key with no '=' and must survive rewriting.
    TArquivoIni ini = TArquivoIni::DeBytes("[A]\r\nx=1\r\nlivre\r\ny=2\r\n[B]\r\nz=3\r\n");
    // Names match regardless of case, so x is replaced in place. The new key nova goes after y,
    // the last key of A.
    ini.Escrever("a", "X", "10");
    ini.Escrever("A", "nova", "n");
    // The LF inside the value is written as the text {#13#10}, which keeps the value on one line.
    ini.Escrever("C", "c", "linha1\nlinha2");
    EXPECT_EQ(ini.Bytes(),
              "[A]\r\nx=10\r\nlivre\r\ny=2\r\nnova=n\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nc=linha1{#13#10}linha2\r\n\r\n");
    ini.ApagarSecao("b");
    ini.ApagarChave("A", "y");
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx=10\r\nlivre\r\nnova=n\r\n\r\n[C]\r\nc=linha1{#13#10}linha2\r\n\r\n");
}

TEST(ArquivoIni, CodificacaoAnsiEArquivosComMarca) {
    // Bytes that are not valid UTF-8 make the file ANSI, so \x80 reads as the euro sign.
    TArquivoIni ansi = TArquivoIni::DeBytes("[S]\r\nk=a\xE7\xE3o \x80\r\n");
    EXPECT_EQ(ansi.Ler("S", "k"), "ação €");
    // A character the code page lacks is written as '?'.
    ansi.Escrever("S", "k", "ü日");
    EXPECT_EQ(ansi.Bytes(), "[S]\r\nk=\xFC?\r\n\r\n");

    const std::string utf8 = "\xEF\xBB\xBF[S]\r\nk=ação 日\r\n\r\n";
    EXPECT_EQ(TArquivoIni::DeBytes(utf8).Ler("S", "k"), "ação 日");
    EXPECT_EQ(TArquivoIni::DeBytes(utf8).Bytes(), utf8);

    // sizeof counts the literal's closing NUL, hence the -1. The length-taking constructor keeps
    // the embedded NULs.
    static const char cUtf16[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE7\0\r\0\n\0\r\0\n\0";
    const std::string utf16(cUtf16, sizeof cUtf16 - 1);
    EXPECT_EQ(TArquivoIni::DeBytes(utf16).Ler("S", "k"), "ç");
    EXPECT_EQ(TArquivoIni::DeBytes(utf16).Bytes(), utf16);
}

TEST(ArquivoIni, Utf8SemMarcaLidoEGravadoComoUtf8) {
    // As a Linux editor writes it: no mark, valid UTF-8 with accents.
    TArquivoIni utf8 = TArquivoIni::DeBytes("[S]\nk=/dados/ação/\n");
    EXPECT_EQ(utf8.Codificacao(), TArquivoIni::TCodificacao::Utf8SemMarca);
    EXPECT_EQ(utf8.Ler("S", "k"), "/dados/ação/");
    utf8.Escrever("S", "n", "日€");
    // An unmarked UTF-8 file is written back as unmarked UTF-8, but its LF line ends become CR LF.
    EXPECT_EQ(utf8.Bytes(), "[S]\r\nk=/dados/ação/\r\nn=日€\r\n\r\n");

    // Windows-1252 with accents is not valid UTF-8; ASCII alone gives no reason to leave the ANSI code page.
    for (const std::string& ansi : {std::string("[S]\r\nk=a\xE7\xE3o\r\n"), std::string("[S]\r\nk=abc\r\n"),
                                    std::string("[S]\r\nk=\xC3\xA7 \xE7\r\n")}) {
        TArquivoIni ini = TArquivoIni::DeBytes(ansi);
        EXPECT_EQ(ini.Codificacao(), TArquivoIni::TCodificacao::Ansi) << ansi;
        ini.Escrever("S", "n", "é");
        // In ANSI, é is written as the single byte \xE9.
        EXPECT_NE(ini.Bytes().find("n=\xE9\r\n"), std::string::npos) << ansi;
    }
}

TEST(ArquivoIni, SecaoRepetidaGuardaCadaChaveUmaVezComOValorLidoPrimeiro) {
    // [a] merges into A: X=9 and the bare Y are dropped because x and y already exist, while w is
    // added after y.
    TArquivoIni ini = TArquivoIni::DeBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nX=9\r\nw=4\r\nY\r\n");
    EXPECT_EQ(ini.Ler("A", "x"), "1");
    EXPECT_EQ(ini.Ler("A", "w"), "4");
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx=1\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n\r\n");
}

TEST(ArquivoIni, SecaoApagadaSomeEVoltaNoFim) {
    TArquivoIni ini = TArquivoIni::DeBytes("[A]\r\na=1\r\n[B]\r\nb=2\r\n[C]\r\nc=3\r\n");
    ini.ApagarSecao("b");
    // Deleting a section that does not exist is accepted silently.
    ini.ApagarSecao("nenhuma");
    EXPECT_FALSE(ini.ExisteSecao("B"));
    EXPECT_FALSE(ini.Ler("B", "b").has_value());
    EXPECT_EQ(ini.Secoes(), (std::vector<std::string>{"A", "C"}));
    ini.Escrever("B", "b", "novo");
    EXPECT_EQ(ini.Secoes(), (std::vector<std::string>{"A", "C", "B"}));
    // A section recreated after deletion goes to the end, not back to its old place.
    EXPECT_EQ(ini.Bytes(), "[A]\r\na=1\r\n\r\n[C]\r\nc=3\r\n\r\n[B]\r\nb=novo\r\n\r\n");
}

TEST(ArquivoIni, ArquivoAusenteLeVazioEIlegivelDaErro) {
    TPastaTemporaria pasta;
    // A missing file reads as empty; a path under a regular file, or a folder, throws EErro.
    EXPECT_TRUE(TArquivoIni::Carregar(pasta / "nao-existe.rsg").Secoes().empty());
    GravarArquivoTeste(pasta / "regular", "x");
    EXPECT_THROW(TArquivoIni::Carregar(pasta / "regular/abaixo.rsg"), EErro);
    EXPECT_THROW(TArquivoIni::Carregar(pasta.Caminho()), EErro); // a folder
}

TEST(ArquivoIni, GravarSubstituiDeUmaVezMantendoPermissoesESeguindoLink) {
    TPastaTemporaria pasta;
    TArquivoIni ini;
    ini.Escrever("S", "k", "v");
    ini.Gravar(pasta / "novo.rsg", true);
    struct stat info {};
    ::stat((pasta / "novo.rsg").c_str(), &info);
    // A file that did not exist before is created with mode 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    GravarArquivoTeste(pasta / "alvo.rsg", "[S]\r\nk=velho\r\n");
    ::chmod((pasta / "alvo.rsg").c_str(), 0640);
    ::symlink((pasta / "alvo.rsg").c_str(), (pasta / "link.rsg").c_str());
    // Writing through a symlink replaces the target's content and keeps both the link and the
    // target's 0640 mode.
    ini.Gravar(pasta / "link.rsg", true);
    struct stat link {};
    ::lstat((pasta / "link.rsg").c_str(), &link);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ::stat((pasta / "alvo.rsg").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(LerArquivoTeste(pasta / "alvo.rsg"), "[S]\r\nk=v\r\n\r\n");

    GravarArquivoTeste(pasta / "regular", "x");
    EXPECT_THROW(ini.Gravar(pasta / "regular/abaixo.rsg", true), EErro);
}
