// Known answers of the published test vectors: every back end of platform/Criptografia.h must give these bytes.

#include "platform/Criptografia.h"
#include "platform/Hexadecimal.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plataforma;

namespace {

// Turns pairs of hex digits into bytes, the first digit of each pair giving the high four bits.
// The loop needs both digits, so an odd last digit is dropped: "0b0" gives the single byte 0x0b.
std::string Bytes(std::string_view _AHex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < _AHex.size(); i += 2)
        bytes += static_cast<char>(ValorHexadecimal(_AHex[i]) << 4 | ValorHexadecimal(_AHex[i + 1]));
    return bytes;
}

// Writes each byte as two lowercase digits, high four bits first, so 0xab gives "ab". Reading the
// bytes as unsigned char keeps those above 0x7f from shifting to a negative index.
std::string Hex(std::string_view _ABytes) {
    static const char digitos[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : _ABytes)
        hex += std::string{digitos[c >> 4], digitos[c & 15]};
    return hex;
}

// One-shot HMAC-SHA-1: all the data goes into a single Atualizar before Finalizar, and the code
// comes back as hex to match the expected strings.
std::string Hmac(std::string_view chave, std::string_view dados) {
    THmac hmac(TResumo::Sha1, chave);
    hmac.Atualizar(dados.data(), dados.size());
    return Hex(hmac.Finalizar());
}

} // namespace

// FIPS 180 examples: SHA-1 and SHA-256 of "", "abc" and the two-block message.
TEST(Criptografia, ResumosFips180) {
    struct Caso {
        TResumo resumo;
        std::string dados, valor;
    };
    // Fifty-six bytes: with the padding byte and the eight-byte length added, the message no
    // longer fits one 64-byte block, so the hash runs over two.
    const std::string duasPartes = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    for (const Caso& c : std::vector<Caso>{
             {TResumo::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
             {TResumo::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
             {TResumo::Sha1, duasPartes, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
             {TResumo::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
             {TResumo::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
             {TResumo::Sha256, duasPartes, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
         }) {
        // Compared as hex so a mismatch prints readable digits; the input is streamed into the
        // failure message to name the case.
        EXPECT_EQ(Hex(Resumo(c.resumo, c.dados)), c.valor) << c.dados;
        // The expected values fix these sizes: 40 hex digits mean 20 bytes for SHA-1, and 64 mean
        // 32 for SHA-256.
        EXPECT_EQ(Resumo(c.resumo, c.dados).size(), TamanhoResumo(c.resumo));
    }
}

// RFC 2202, section 3: HMAC-SHA-1.
TEST(Criptografia, HmacSha1Rfc2202) {
    struct Caso {
        std::string chave, dados, codigo;
    };
    // Eighty bytes is longer than the 64-byte SHA-1 block, so these two cases take the path where
    // the key is hashed before use.
    const std::string aa80(80, '\xaa');
    for (const Caso& c : std::vector<Caso>{
             {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
             {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
             {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
             {Bytes("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
              "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
             {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
             {aa80, "Test Using Larger Than Block-Size Key - Hash Key First",
              "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
             {aa80, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
              "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
         })
        EXPECT_EQ(Hmac(c.chave, c.dados), c.codigo) << c.dados;
    EXPECT_EQ(TamanhoResumo(TResumo::Sha1), 20u);

    // Fed in pieces of every size, the code is the same as in one piece.
    const std::string dados = "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data";
    // The data is 73 bytes. Pieces of 1 give 73 calls, pieces of 7 give ten full pieces and a last
    // one of 3, and pieces of 64 give one full block and 9 bytes, so piece borders fall both
    // inside a block and on its edge.
    for (size_t pedaco : {1u, 7u, 64u}) {
        THmac hmac(TResumo::Sha1, aa80);
        for (size_t i = 0; i < dados.size(); i += pedaco)
            hmac.Atualizar(dados.data() + i, std::min(pedaco, dados.size() - i));
        EXPECT_EQ(Hex(hmac.Finalizar()), "e8e99d0f45237d786d6bbaa7965c7808bbff1a91") << pedaco;
    }
}

// RFC 6070: PBKDF2 with HMAC-SHA-1 (the case of 16,777,216 iterations is left out for its time).
TEST(Criptografia, Pbkdf2HmacSha1Rfc6070) {
    struct Caso {
        std::string senha, sal;
        unsigned iteracoes;
        std::string chave;
    };
    // The key length asked for is half the expected hex length: 20 bytes for most cases, 25 for
    // the long password, which needs a second SHA-1 output, and 16 for the last, which keeps only
    // part of one. The last case builds its strings with explicit lengths so that the embedded
    // zero bytes stay in.
    for (const Caso& c : std::vector<Caso>{
             {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
             {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
             {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
             {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
             {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
         })
        EXPECT_EQ(Hex(Pbkdf2(TResumo::Sha1, c.senha, c.sal, c.iteracoes, c.chave.size() / 2)), c.chave)
            << c.senha << " " << c.iteracoes;
}

// FIPS-197 appendix C.3 and SP 800-38A F.1.5/F.1.6: AES-256 in ECB, both ways, in one call and block by block.
TEST(Criptografia, Aes256EcbFips197ESp80038A) {
    EXPECT_EQ(TamanhoBlocoCifra(TAlgoritmoCifra::Aes256), 16u);
    // Runs one cipher object over a copy of the input, in place, pedaco bytes per Processar call,
    // and encrypts when sentido is true. ECB takes no initial vector, hence the empty one.
    const auto cifrar = [](const std::string& chave, const std::string& entrada, bool sentido, size_t pedaco) {
        TCifraSimetrica cifra(TAlgoritmoCifra::Aes256, TModoCifra::Ecb, chave, {}, sentido);
        std::string saida = entrada;
        // Processar works on unsigned bytes, so the string's own buffer is viewed as such and
        // overwritten.
        auto* bytes = reinterpret_cast<unsigned char*>(saida.data());
        for (size_t i = 0; i < saida.size(); i += pedaco)
            cifra.Processar(bytes + i, bytes + i, std::min(pedaco, saida.size() - i)); // in place
        return Hex(saida);
    };
    const std::string fips = Bytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    EXPECT_EQ(cifrar(fips, Bytes("00112233445566778899aabbccddeeff"), true, 16), "8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(cifrar(fips, Bytes("8ea2b7ca516745bfeafc49904b496089"), false, 16), "00112233445566778899aabbccddeeff");

    const std::string chave = Bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string claro = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string cifrado = "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
                                "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7";
    // The message is 64 bytes, four AES blocks: pieces of 16 feed one block per call and pieces of
    // 64 feed all four at once, and both must give the same text.
    for (size_t pedaco : {16u, 64u}) {
        EXPECT_EQ(cifrar(chave, Bytes(claro), true, pedaco), cifrado) << pedaco;
        EXPECT_EQ(cifrar(chave, Bytes(cifrado), false, pedaco), claro) << pedaco;
    }
}

// SP 800-67 appendix B: Triple DES with three keys in ECB, both ways, in one call and block by block.
TEST(Criptografia, TripleDesEcbSp80067) {
    EXPECT_EQ(TamanhoBlocoCifra(TAlgoritmoCifra::TripleDes), 8u);
    // Twenty-four bytes of key, that is three separate DES keys of 8 bytes each.
    const std::string chave = Bytes("0123456789abcdef23456789abcdef01456789abcdef0123");
    // Twenty-four characters make exactly three 8-byte blocks, so both piece sizes divide the text
    // and the inner loop can pass pedaco without shortening it.
    const std::string claro = "The qufck brown fox jump";
    const std::string cifrado = "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900";
    for (size_t pedaco : {8u, 24u}) {
        for (const bool cifrar : {true, false}) {
            TCifraSimetrica cifra(TAlgoritmoCifra::TripleDes, TModoCifra::Ecb, chave, {}, cifrar);
            std::string dados = cifrar ? claro : Bytes(cifrado);
            auto* bytes = reinterpret_cast<unsigned char*>(dados.data());
            for (size_t i = 0; i < dados.size(); i += pedaco)
                cifra.Processar(bytes + i, bytes + i, pedaco);
            // Encrypted output is binary and is compared as hex; decrypted output is the readable
            // text itself.
            EXPECT_EQ(cifrar ? Hex(dados) : dados, cifrar ? cifrado : claro) << pedaco;
        }
    }
    // Two DES keys (16 bytes) are not taken for three.
    EXPECT_THROW(TCifraSimetrica(TAlgoritmoCifra::TripleDes, TModoCifra::Ecb, chave.substr(0, 16), {}, true),
                 std::runtime_error);
}

TEST(Criptografia, ErrosDeUsoSaoRecusados) {
    // A 16-byte key is refused for AES-256, which takes the 32 bytes accepted on the next line.
    EXPECT_THROW(TCifraSimetrica(TAlgoritmoCifra::Aes256, TModoCifra::Ecb, std::string(16, 'k'), {}, true),
                 std::runtime_error);
    TCifraSimetrica cifra(TAlgoritmoCifra::Aes256, TModoCifra::Ecb, std::string(32, 'k'), {}, true);
    unsigned char meio[8] = {};
    EXPECT_THROW(cifra.Processar(meio, meio, sizeof meio), std::runtime_error); // not a whole block
    // Zero iterations is refused instead of yielding a key.
    EXPECT_THROW(Pbkdf2(TResumo::Sha1, "senha", "sal", 0, 20), std::runtime_error);
}

TEST(Criptografia, BytesAleatoriosMudamACadaPedido) {
    // Both buffers start as zeros, so a buffer left unfilled fails the first check, and two
    // 32-byte fills matching by chance is far too unlikely to trip the second.
    std::string a(32, '\0'), b(32, '\0');
    BytesAleatorios(a.data(), a.size());
    BytesAleatorios(b.data(), b.size());
    EXPECT_NE(a, std::string(32, '\0'));
    EXPECT_NE(a, b);
}
