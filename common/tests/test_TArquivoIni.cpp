#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ArquivoIni, RegrasDeLeitura) {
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
    EXPECT_EQ(ini.Secoes(), (std::vector<std::string>{"Secao", "outra"}));
    EXPECT_EQ(ini.Ler("secao", "CHAVE"), "valor com espaço");
    EXPECT_EQ(ini.Ler("Secao", "depois"), "2");
    EXPECT_EQ(ini.Ler("Secao", "semIgual"), "");
    EXPECT_EQ(ini.Ler("outra", "a"), "1");
    EXPECT_FALSE(ini.Ler("Secao", "antes").has_value());
}

TEST(ArquivoIni, EscritaMantemOrdemEAcrescentaNoFim) {
    TArquivoIni ini = TArquivoIni::DeBytes("[A]\r\nx=1\r\nlivre\r\ny=2\r\n[B]\r\nz=3\r\n");
    ini.Escrever("a", "X", "10");
    ini.Escrever("A", "nova", "n");
    ini.Escrever("C", "c", "linha1\nlinha2");
    EXPECT_EQ(ini.Bytes(),
              "[A]\r\nx=10\r\nlivre\r\ny=2\r\nnova=n\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nc=linha1{#13#10}linha2\r\n\r\n");
    ini.ApagarSecao("b");
    ini.ApagarChave("A", "y");
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx=10\r\nlivre\r\nnova=n\r\n\r\n[C]\r\nc=linha1{#13#10}linha2\r\n\r\n");
}

TEST(ArquivoIni, CodificacaoAnsiEArquivosComMarca) {
    TArquivoIni ansi = TArquivoIni::DeBytes("[S]\r\nk=a\xE7\xE3o \x80\r\n");
    EXPECT_EQ(ansi.Ler("S", "k"), "ação €");
    ansi.Escrever("S", "k", "ü日");
    EXPECT_EQ(ansi.Bytes(), "[S]\r\nk=\xFC?\r\n\r\n");

    const std::string utf8 = "\xEF\xBB\xBF[S]\r\nk=ação 日\r\n\r\n";
    EXPECT_EQ(TArquivoIni::DeBytes(utf8).Ler("S", "k"), "ação 日");
    EXPECT_EQ(TArquivoIni::DeBytes(utf8).Bytes(), utf8);

    static const char cUtf16[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE7\0\r\0\n\0\r\0\n\0";
    const std::string utf16(cUtf16, sizeof cUtf16 - 1);
    EXPECT_EQ(TArquivoIni::DeBytes(utf16).Ler("S", "k"), "ç");
    EXPECT_EQ(TArquivoIni::DeBytes(utf16).Bytes(), utf16);
}

TEST(ArquivoIni, ArquivoAusenteLeVazioEIlegivelDaErro) {
    TPastaTemporaria pasta;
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
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    GravarArquivoTeste(pasta / "alvo.rsg", "[S]\r\nk=velho\r\n");
    ::chmod((pasta / "alvo.rsg").c_str(), 0640);
    ::symlink((pasta / "alvo.rsg").c_str(), (pasta / "link.rsg").c_str());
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
