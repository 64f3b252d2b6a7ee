// The settings file beside the program: which file is taken, its keys, its encodings, bad files.

#include "common/EErro.h"
#include "platform/Caminhos.h"
#include "pontelar/core/ArquivoIniPontelar.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

// A complete [Config] section with CRLF endings and accented UTF-8 values, for the tests that need
// a valid file.
const std::string cIniCompleto = "[Config]\r\n"
                                 "CodigoCliente=123\r\n"
                                 "NomeCliente=Padaria Pão & Cia\r\n"
                                 "ServidorDados=dados01\r\n"
                                 "ServidorCloud=nuvem\r\n"
                                 "NomeUsuario=José\r\n"
                                 "IDServer=ABC-123\r\n"
                                 "ChaveServer=segredo\r\n";

// Turns the test's UTF-8 into single-byte Latin-1: a pair starting with 0xC3 becomes 0x40 plus its
// second byte, so é (C3 A9) becomes E9. Every other byte is copied.
std::string Ansi(const std::string& _AUtf8) {
    std::string s;
    for (size_t i = 0; i < _AUtf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(_AUtf8[i]);
        if (c == 0xC3) // the accented letters used here are all U+00C0..U+00FF
            s += static_cast<char>(0x40 + static_cast<unsigned char>(_AUtf8[++i]));
        else
            s += _AUtf8[i];
    }
    return s;
}

// The names of the folder's entries in the order in which the file system lists them.
std::vector<std::string> OrdemListada(const std::string& _APasta) {
    std::vector<std::string> nomes;
    // directory_iterator yields entries in the file system's own order, unsorted, which is the
    // order the test compares against.
    for (const auto& entrada : std::filesystem::directory_iterator(_APasta))
        nomes.push_back(entrada.path().filename().string());
    return nomes;
}

} // namespace

// Each casing of the extension is tried in a fresh folder, beside decoys: a .txt, an .ini in a
// subfolder, a folder named pasta.ini and a file named just ini. Only the real file may be found.
TEST(ProcurarArquivoIni, QualquerCaixaDaExtensaoContaESoArquivosDaPropriaPasta) {
    for (const char* nome : {"a.ini", "b.Ini", "c.INI", "d.iNi"}) {
        TPastaTemporaria pasta;
        GravarArquivoTeste(pasta / "notas.txt", "x");
        GravarArquivoTeste(pasta / "sub/outro.ini", "x");
        std::filesystem::create_directory(pasta / "pasta.ini");
        GravarArquivoTeste(pasta / "ini", "x");
        GravarArquivoTeste(pasta / nome, cIniCompleto);
        EXPECT_EQ(ProcurarArquivoIni(pasta.Caminho()), pasta / nome);
    }
}

TEST(ProcurarArquivoIni, DeDoisArquivosValeOPrimeiroListado) {
    TPastaTemporaria pasta;
    // Enough names that the listing order differs from the alphabetical one on any file system.
    for (int i = 0; i < 8; ++i)
        GravarArquivoTeste(pasta / ("config" + std::to_string(i) + (i % 2 ? ".INI" : ".ini")), cIniCompleto);
    // The expected file is the first one listed, not the first alphabetically; odd i gives an
    // upper-case extension, so both casings compete.
    EXPECT_EQ(ProcurarArquivoIni(pasta.Caminho()), pasta / OrdemListada(pasta.Caminho()).front());
}

// A folder holding only a .txt, and a folder that does not exist, both give the empty string
// rather than an error.
TEST(ProcurarArquivoIni, SemArquivoOuSemPastaDaVazio) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "config.txt", cIniCompleto);
    EXPECT_EQ(ProcurarArquivoIni(pasta.Caminho()), "");
    // The path keeps a trailing separator, as the program's folder does.
    EXPECT_EQ(ProcurarArquivoIni(pasta / "nao-existe/"), "");
}

// Section and key names match in any case, and spaces around the equals sign are dropped. A key
// under another section ([Outra]) is not read, so ServidorCloud stays empty.
TEST(LerArquivoIni, LeAsSeteChavesEmQualquerCaixaEOsPadroesDasOpcionais) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "p.ini", "[config]\r\nCODIGOCLIENTE=123\r\nnomecliente = Padaria\r\nIDServer=ABC-123\r\n"
                                        "[Outra]\r\nServidorCloud=errado\r\n");
    TSyncthingVars vars;
    TConfiguracaoSyncthing config;
    LerArquivoIni(pasta / "p.ini", vars, config);
    EXPECT_EQ(vars.CodigoCliente, "123");
    EXPECT_EQ(vars.NomeCliente, "Padaria");
    EXPECT_EQ(vars.IDServer, "ABC-123");
    EXPECT_EQ(vars.ServidorCloud, "");
    EXPECT_EQ(vars.ChaveServer, "");
    // Keys absent from the file take their defaults: the platform's config path with the
    // certificate beside it, the local address, the default domain, no CA file, /Tavo/ and a 1000
    // ms pause.
    EXPECT_EQ(config.ArquivoConfigSyncthing, plataforma::ArquivoConfigSyncthing());
    EXPECT_EQ(config.ArquivoCertificadoSyncthing(), "/var/lib/syncthing/https-cert.pem");
    EXPECT_EQ(config.EnderecoSyncthing, "https://127.0.0.1:8384");
    EXPECT_EQ(config.DominioRegistro, cDominioRegistroPadrao);
    EXPECT_EQ(config.ArquivoCA, "");
    EXPECT_EQ(config.PastaCompartilhada, "/Tavo/");
    EXPECT_EQ(config.PausaTentativaMs, 1000);
}

TEST(LerArquivoIni, AsOpcionaisSubstituemOsPadroesQuandoPresentes) {
    TPastaTemporaria pasta;
    // Uses LF endings instead of CRLF. The address loses its trailing slash, the shared folder
    // gains one, and the certificate path follows the config file's folder.
    GravarArquivoTeste(pasta / "p.ini", "[Config]\nArquivoConfigSyncthing=/srv/st/config.xml\n"
                                        "EnderecoSyncthing=https://127.0.0.1:9999/\nDominioRegistro=.localhost:8443\n"
                                        "ArquivoCA=/etc/ca.pem\nPastaCompartilhada=/dados/tavo\nPausaTentativaMs=5\n"
                                        "ServidorDados=\n");
    TSyncthingVars vars;
    TConfiguracaoSyncthing config;
    LerArquivoIni(pasta / "p.ini", vars, config);
    EXPECT_EQ(config.ArquivoConfigSyncthing, "/srv/st/config.xml");
    EXPECT_EQ(config.ArquivoCertificadoSyncthing(), "/srv/st/https-cert.pem");
    EXPECT_EQ(config.EnderecoSyncthing, "https://127.0.0.1:9999");
    EXPECT_EQ(config.DominioRegistro, ".localhost:8443");
    EXPECT_EQ(config.ArquivoCA, "/etc/ca.pem");
    EXPECT_EQ(config.PastaCompartilhada, "/dados/tavo/");
    EXPECT_EQ(config.PausaTentativaMs, 5);
}

// The same names must read alike in three encodings: UTF-8 with its byte order mark, Latin-1
// without one, and UTF-16 little-endian with its mark.
TEST(LerArquivoIni, AcentosComMarcaUtf8OuUtf16ESemMarcaNoCodigoAnsi) {
    const std::string utf16 = [] {
        std::string s = "\xFF\xFE";
        for (const char16_t c : std::u16string(u"[Config]\r\nNomeCliente=Padaria Pão & Cia\r\nNomeUsuario=José\r\n")) {
            // Each UTF-16 unit is written low byte first, matching the FF FE mark.
            s += static_cast<char>(c & 0xFF);
            s += static_cast<char>(c >> 8);
        }
        return s;
    }();
    for (const std::string& bytes : {"\xEF\xBB\xBF" + cIniCompleto, Ansi(cIniCompleto), utf16}) {
        TPastaTemporaria pasta;
        GravarArquivoTeste(pasta / "p.ini", bytes);
        TSyncthingVars vars;
        TConfiguracaoSyncthing config;
        LerArquivoIni(pasta / "p.ini", vars, config);
        EXPECT_EQ(vars.NomeCliente, "Padaria Pão & Cia");
        EXPECT_EQ(vars.NomeUsuario, "José");
    }
}

TEST(LerArquivoIni, ArquivosRuinsDaoErroClaroOuValoresVazios) {
    TPastaTemporaria pasta;
    // Binary junk, or another program's settings, has no section of ours.
    std::string lixo;
    // 4096 bytes from a fixed formula, identical on every run.
    for (int i = 0; i < 4096; ++i)
        lixo += static_cast<char>((i * 7919) % 256);
    GravarArquivoTeste(pasta / "lixo.ini", lixo);
    // A valid key under a section with another name must fail just as junk does.
    GravarArquivoTeste(pasta / "outro.ini", "[Geral]\r\nCodigoCliente=123\r\n");
    TSyncthingVars vars;
    TConfiguracaoSyncthing config;
    for (const char* nome : {"lixo.ini", "outro.ini"}) {
        try {
            LerArquivoIni(pasta / nome, vars, config);
            FAIL() << nome << " foi lido";
        } catch (const EErro& e) {
            // The message must name the file in quotes and the missing section.
            EXPECT_EQ(std::string(e.what()), "O arquivo ini \"" + pasta / nome + "\" não tem a seção [Config].");
        }
    }
    // The section alone is a settings file whose keys read as empty (ConferirConfiguracoes refuses them).
    GravarArquivoTeste(pasta / "vazio.ini", "[config]\r\n");
    LerArquivoIni(pasta / "vazio.ini", vars, config);
    EXPECT_EQ(vars.IDServer, "");
    EXPECT_EQ(vars.CodigoCliente, "");

    // A valid file padded with cTamanhoMaximoIni semicolons exceeds the limit by the length of
    // cIniCompleto, so the size check must reject it.
    GravarArquivoTeste(pasta / "grande.ini", cIniCompleto + std::string(cTamanhoMaximoIni, ';'));
    try {
        LerArquivoIni(pasta / "grande.ini", vars, config);
        FAIL() << "um arquivo grande demais foi lido";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("é grande demais"), std::string::npos) << e.what();
    }

    // The name ends in .ini, but the link leads to a device with no end; it must be refused as not
    // a regular file.
    std::filesystem::create_symlink("/dev/zero", pasta / "zero.ini");
    try {
        LerArquivoIni(pasta / "zero.ini", vars, config);
        FAIL() << "leu um dispositivo";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("não é um arquivo comum"), std::string::npos) << e.what();
    }

    // Non-numeric, negative, with a unit, and very long: each must be refused, with the value as
    // written quoted in the message.
    for (const char* pausa : {"abc", "-5", "10ms", "99999999999"}) {
        GravarArquivoTeste(pasta / "pausa.ini", std::string("[Config]\nPausaTentativaMs=") + pausa + "\n");
        try {
            LerArquivoIni(pasta / "pausa.ini", vars, config);
            FAIL() << "PausaTentativaMs=" << pausa << " foi aceito";
        } catch (const EErro& e) {
            EXPECT_NE(std::string(e.what()).find(pausa), std::string::npos) << e.what();
        }
    }
}

TEST(LerArquivoIni, ArquivoQueNaoPodeSerLidoDaAMensagemDoSistema) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "p.ini", cIniCompleto);
    TSyncthingVars vars;
    TConfiguracaoSyncthing config;
    try {
        // Opening a path below a regular file fails with ENOTDIR, and the system's text for that
        // error must appear in the message.
        LerArquivoIni(pasta / "p.ini/x.ini", vars, config);
        FAIL() << "leu um arquivo abaixo de um arquivo";
    } catch (const EErro& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}
