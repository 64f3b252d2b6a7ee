// The settings file's values as they are checked before anything is installed: which ones pass, and what the
// message of a wrong one says.

#include "common/EErro.h"
#include "common/Texto.h"
#include "pontelar/core/ConferirConfiguracoes.h"
#include "pontelar/core/IdDispositivo.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ServidorSyncthing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The message of the EErro that _AAcao raises; "" when it raises none.
std::string Erro(const std::function<void()>& _AAcao) {
    // Only EErro is caught, so any other exception leaves Erro and gtest reports the test as
    // failed instead of comparing a message.
    try {
        _AAcao();
        return "";
    } catch (const EErro& e) {
        return e.what();
    }
}

// Removes every '-' from its own copy with C++20 std::erase, so a 63-character ID comes back as 56
// letters and digits.
std::string SemTracos(std::string _ATexto) {
    std::erase(_ATexto, '-');
    return _ATexto;
}

// Message templates for a wrong IDServer; Com puts the tested value where "{}" stands.
const std::string cForma =
    "IDServer inválido no arquivo ini: \"{}\" (um ID de dispositivo do Syncthing tem oito grupos de "
    "sete letras de A a Z e algarismos de 2 a 7, separados por \"-\").";
const std::string cVerificador = "IDServer inválido no arquivo ini: \"{}\" (os caracteres de verificação não conferem: "
                                 "confira se o ID foi copiado inteiro).";

// Replaces only the first "{}"; a template without one hands npos to replace, which throws
// std::out_of_range.
std::string Com(const std::string& _AModelo, const std::string& _AValor) {
    std::string texto = _AModelo;
    return texto.replace(texto.find("{}"), 2, _AValor);
}

} // namespace

TEST(ConferirIdServer, FormaEVerificadoresDoSyncthing) {
    // IDs that Syncthing itself made, as it shows them and as people copy them.
    const std::string id = NovoIdDispositivoTeste();
    // Accepted spellings are the ID as made, all lowercase, without dashes, and a second fresh ID.
    for (const std::string& valido : {id, MinusculasAscii(id), SemTracos(id), NovoIdDispositivoTeste()})
        EXPECT_EQ(Erro([&] { ConferirIdServer(valido); }), "") << valido;

    // One character off, anywhere (a check character, or the last one of a block): its block's check fails.
    std::string trocado = id;
    // Swapping between 'A' and 'B' always changes the character, whatever it was; index 3 lies
    // inside the first block.
    trocado[3] = trocado[3] == 'A' ? 'B' : 'A';
    std::string verificadorTrocado = id;
    // An ID is 8 blocks of 7 plus 7 dashes, 63 characters, so index 62 is the last character of
    // the eighth block.
    verificadorTrocado[62] = verificadorTrocado[62] == 'A' ? 'B' : 'A';
    // Eight blocks of allowed letters and digits: the shape passes and only the check characters
    // reject it.
    const std::string lixo = "abcdefg-hijklmn-opqrstu-vwxyz23-4567abc-defghij-klmnopq-rstuvwx";
    // Lengths off by one either way, spaces for dashes, 52 of the 56 undashed characters, a '0'
    // outside the alphabet in place of the first dash or first character, and 300 characters,
    // which the message shows as the first 80 plus "...".
    struct TCaso {
        std::string Id, Erro;
    } casos[] = {
        {"", "IDServer não informado no arquivo ini."},
        {"ABC-123", Com(cForma, "ABC-123")},
        {id.substr(0, 62), Com(cForma, id.substr(0, 62))},
        {id + "A", Com(cForma, id + "A")},
        {SubstituirTudo(id, "-", " "), Com(cForma, SubstituirTudo(id, "-", " "))},
        {SemTracos(id).substr(0, 52), Com(cForma, SemTracos(id).substr(0, 52))},
        {id.substr(0, 7) + "0" + id.substr(8), Com(cForma, id.substr(0, 7) + "0" + id.substr(8))},
        {"0" + id.substr(1), Com(cForma, "0" + id.substr(1))},
        {trocado, Com(cVerificador, trocado)},
        {verificadorTrocado, Com(cVerificador, verificadorTrocado)},
        {lixo, Com(cVerificador, lixo)},
        {std::string(300, 'x'), Com(cForma, std::string(80, 'x') + "...")},
    };
    // Messages are compared whole, so changed wording fails here.
    for (const TCaso& caso : casos)
        EXPECT_EQ(Erro([&] { ConferirIdServer(caso.Id); }), caso.Erro) << caso.Id;
}

TEST(ConferirCodigoCliente, SoLetrasAlgarismosEHifen) {
    for (const char* codigo : {"123", "00042", "ABC-12", "x"})
        EXPECT_EQ(Erro([&] { ConferirCodigoCliente(codigo); }), "") << codigo;
    EXPECT_EQ(Erro([] { ConferirCodigoCliente(""); }), "CodigoCliente não informado no arquivo ini.");
    // Path pieces, separators, spaces, a backslash, non-ASCII letters, a dot, a colon and a
    // newline all get one message that quotes the value as given.
    for (const std::string codigo : {"../segredo", "..", "/", "12/3", "1 2", "12\\3", "ção", "1.2", "C:x", "1\n2"})
        EXPECT_EQ(Erro([&] { ConferirCodigoCliente(codigo); }),
                  "CodigoCliente inválido no arquivo ini: \"" + codigo + "\" (use apenas letras, algarismos e \"-\").")
            << codigo;
}

TEST(ConferirServidorCloud, RotulosDeUmNomeDeServidor) {
    // One dot between labels passes; below, a leading, trailing or doubled dot, an underscore, and
    // a path, user, port or fragment are refused.
    for (const char* servidor : {"nuvem", "nuvem-01", "a.b", "X9"})
        EXPECT_EQ(Erro([&] { ConferirServidorCloud(servidor); }), "") << servidor;
    EXPECT_EQ(Erro([] { ConferirServidorCloud(""); }), "ServidorCloud não informado no arquivo ini.");
    for (const std::string servidor : {"evil.com/x?y=", "a@b", "a b", "a:1", "a#", "ação", ".a", "a.", "a..b", "a_b"})
        EXPECT_EQ(Erro([&] { ConferirServidorCloud(servidor); }),
                  "ServidorCloud inválido no arquivo ini: \"" + servidor +
                      "\" (use apenas letras, algarismos, \"-\" e \".\").")
            << servidor;
}

TEST(ConferirConfiguracoes, ChavesOpcionaisDaNossaParte) {
    TPastaTemporaria pasta;
    // The file exists but holds no PEM block, for the ArquivoCA case that reads it and finds no
    // certificates.
    GravarArquivoTeste(pasta / "vazio.pem", "nada\n");
    // The three checked vars are valid, so only the changed configuration key can make a case
    // fail.
    TSyncthingVars vars;
    vars.CodigoCliente = "123";
    vars.IDServer = NovoIdDispositivoTeste();
    vars.ServidorCloud = "nuvem";
    const TConfiguracaoSyncthing padrao;
    EXPECT_EQ(Erro([&] { ConferirConfiguracoes(vars, padrao); }), "");

    // A bracketed IPv6 address and a dotted domain with a port pass; http, a path or query, no
    // leading dot, port 70000, an empty port, relative paths and unusable CA files do not.
    struct TCaso {
        std::function<void(TConfiguracaoSyncthing&)> Mudar;
        std::string Erro; // "" : accepted
    } casos[] = {
        {[](TConfiguracaoSyncthing& c) { c.EnderecoSyncthing = "https://[::1]:8384"; }, ""},
        {[](TConfiguracaoSyncthing& c) { c.DominioRegistro = ".exemplo.com.br:8443"; }, ""},
        {[](TConfiguracaoSyncthing& c) { c.EnderecoSyncthing = "http://127.0.0.1:8384"; },
         "EnderecoSyncthing inválido no arquivo ini: \"http://127.0.0.1:8384\" (use https:// e o endereço, como "
         "https://127.0.0.1:8384)."},
        {[](TConfiguracaoSyncthing& c) { c.EnderecoSyncthing = "https://127.0.0.1:8384/x?y"; },
         "EnderecoSyncthing inválido no arquivo ini: \"https://127.0.0.1:8384/x?y\" (use https:// e o endereço, "
         "como https://127.0.0.1:8384)."},
        {[](TConfiguracaoSyncthing& c) { c.DominioRegistro = "exemplo.com"; },
         "DominioRegistro inválido no arquivo ini: \"exemplo.com\" (use um domínio que comece com \".\", com a porta "
         "opcional, como .exemplo.com.br:8443)."},
        {[](TConfiguracaoSyncthing& c) { c.DominioRegistro = ".evil.com/x?"; }, "DominioRegistro inválido"},
        {[](TConfiguracaoSyncthing& c) { c.DominioRegistro = ".a.com:70000"; }, "DominioRegistro inválido"},
        {[](TConfiguracaoSyncthing& c) { c.DominioRegistro = ".a.com:"; }, "DominioRegistro inválido"},
        {[](TConfiguracaoSyncthing& c) { c.ArquivoConfigSyncthing = "st/config.xml"; },
         "ArquivoConfigSyncthing inválido no arquivo ini: \"st/config.xml\" (use um caminho absoluto)."},
        {[](TConfiguracaoSyncthing& c) { c.PastaCompartilhada = "tavo/"; },
         "PastaCompartilhada inválido no arquivo ini: \"tavo/\" (use um caminho absoluto)."},
        {[&](TConfiguracaoSyncthing& c) { c.ArquivoCA = pasta / "vazio.pem"; },
         "O arquivo de certificados \"" + pasta / "vazio.pem" + "\" (ArquivoCA) não contém certificados PEM."},
        {[&](TConfiguracaoSyncthing& c) { c.ArquivoCA = pasta / "nao-existe.pem"; },
         "Não foi possível ler o arquivo de certificados \"" + pasta / "nao-existe.pem" + "\" (ArquivoCA)"},
    };
    for (const TCaso& caso : casos) {
        // Each case starts from a fresh default and changes one key, so no case carries over into
        // the next.
        TConfiguracaoSyncthing config;
        caso.Mudar(config);
        const std::string erro = Erro([&] { ConferirConfiguracoes(vars, config); });
        if (caso.Erro.empty())
            EXPECT_EQ(erro, "");
        else
            EXPECT_EQ(erro.rfind(caso.Erro, 0), 0u) << erro;
    }
}
