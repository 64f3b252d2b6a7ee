// Archives with a password: every entry in WinZip's AES form (AE-2), read back by 7-Zip with the right and a
// wrong password, and by a reader of our own that checks every field of the form, the password verifier, the
// authentication code and the data. The reader is first shown to read what 7-Zip itself writes in that form.

#include "resgard/archive/TCifraZipAes.h"
#include "resgard/archive/tests/EscritorZipTeste.h"

#include "platform/Criptografia.h"
#include "testsupport/ScriptsTeste.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <map>

namespace {

const std::string cSenha = "senha çá 123";

// One entry as the archive holds it, and what came of reading it.
struct TEntradaLida {
    uint16_t Versao = 0, Flags = 0, Metodo = 0;
    uint32_t Crc = 0;
    uint16_t VersaoAes = 0, MetodoReal = 0;
    std::string Fornecedor;
    int Forca = 0;
    bool LocalIgual = false; // the local header says the same as the central one
    std::string Erro;        // empty when the password, the authentication code and the data checked out
    std::string Conteudo;
};

class TLeitorZipAes {
public:
    explicit TLeitorZipAes(const std::string& zip) : FDescritor(::open(zip.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~TLeitorZipAes() { ::close(FDescritor); }

    std::map<std::string, TEntradaLida> Ler(const std::string& senha) {
        std::map<std::string, TEntradaLida> entradas;
        const uint64_t tamanho = static_cast<uint64_t>(::lseek(FDescritor, 0, SEEK_END));
        const std::string fim = Bytes(tamanho - 22, 22); // no archive comment
        if (U32(fim, 0) != 0x06054b50)
            throw std::runtime_error("sem registro final");
        uint64_t total = U16(fim, 10), inicio = U32(fim, 16);
        if (total == 0xFFFF || inicio == 0xFFFFFFFF) {
            const std::string localizador = Bytes(tamanho - 42, 20);
            const std::string fim64 = Bytes(U64(localizador, 8), 56);
            total = U64(fim64, 32);
            inicio = U64(fim64, 48);
        }
        uint64_t posicao = inicio;
        for (uint64_t n = 0; n < total; ++n) {
            const std::string c = Bytes(posicao, 46);
            if (U32(c, 0) != 0x02014b50)
                throw std::runtime_error("registro central fora do lugar");
            const size_t nome = U16(c, 28), extra = U16(c, 30), comentario = U16(c, 32);
            const std::string resto = Bytes(posicao + 46, nome + extra);
            TEntradaLida e;
            e.Versao = U16(c, 6);
            e.Flags = U16(c, 8);
            e.Metodo = U16(c, 10);
            e.Crc = U32(c, 16);
            uint64_t comprimido = U32(c, 20), original = U32(c, 24), deslocamento = U32(c, 42);
            LerExtra(resto.substr(nome), e, original, comprimido, deslocamento);
            LerDados(e, deslocamento, comprimido, original, senha, resto.substr(0, nome));
            entradas[resto.substr(0, nome)] = e;
            posicao += 46 + nome + extra + comentario;
        }
        return entradas;
    }

private:
    int FDescritor;

    std::string Bytes(uint64_t posicao, size_t n) const {
        std::string s(n, '\0');
        if (::pread(FDescritor, s.data(), n, static_cast<off_t>(posicao)) != static_cast<ssize_t>(n))
            throw std::runtime_error("leitura curta");
        return s;
    }
    static uint64_t U(const std::string& s, size_t p, int n) {
        uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(s.at(p + static_cast<size_t>(i)));
        return v;
    }
    static uint16_t U16(const std::string& s, size_t p) { return static_cast<uint16_t>(U(s, p, 2)); }
    static uint32_t U32(const std::string& s, size_t p) { return static_cast<uint32_t>(U(s, p, 4)); }
    static uint64_t U64(const std::string& s, size_t p) { return U(s, p, 8); }

    static void LerExtra(const std::string& extra, TEntradaLida& e, uint64_t& original, uint64_t& comprimido,
                         uint64_t& deslocamento) {
        for (size_t p = 0; p + 4 <= extra.size();) {
            const uint16_t id = U16(extra, p), n = U16(extra, p + 2);
            const std::string dados = extra.substr(p + 4, n);
            if (id == 0x0001) {
                size_t q = 0;
                for (uint64_t* valor : {&original, &comprimido, &deslocamento})
                    if (*valor == 0xFFFFFFFF) {
                        *valor = U64(dados, q);
                        q += 8;
                    }
            } else if (id == 0x9901 && n == 7) {
                e.VersaoAes = U16(dados, 0);
                e.Fornecedor = dados.substr(2, 2);
                e.Forca = static_cast<unsigned char>(dados[4]);
                e.MetodoReal = U16(dados, 5);
            }
            p += 4 + n;
        }
    }

    void LerDados(TEntradaLida& e, uint64_t deslocamento, uint64_t comprimido, uint64_t original,
                  const std::string& senha, const std::string& nome) {
        const std::string local = Bytes(deslocamento, 30);
        const size_t nomeLocal = U16(local, 26), extraLocal = U16(local, 28);
        e.LocalIgual = U32(local, 0) == 0x04034b50 && U16(local, 6) == e.Flags && U16(local, 8) == e.Metodo &&
                       U32(local, 14) == e.Crc && Bytes(deslocamento + 30, nomeLocal) == nome;
        const std::string dados = Bytes(deslocamento + 30 + nomeLocal + extraLocal, comprimido);
        constexpr size_t sal = 16, verificador = 2, codigo = 10;
        if (dados.size() < sal + verificador + codigo) {
            e.Erro = "curta";
            return;
        }
        const std::string chaves = plataforma::Pbkdf2(plataforma::TResumo::Sha1, senha, dados.substr(0, sal), 1000, 66);
        if (chaves.substr(64) != dados.substr(sal, verificador)) {
            e.Erro = "senha";
            return;
        }
        std::string cifrado = dados.substr(sal + verificador, dados.size() - sal - verificador - codigo);
        plataforma::THmac hmac(plataforma::TResumo::Sha1, chaves.substr(32, 32));
        hmac.Atualizar(cifrado.data(), cifrado.size());
        if (hmac.Finalizar().substr(0, codigo) != dados.substr(dados.size() - codigo)) {
            e.Erro = "código de autenticação";
            return;
        }
        // Counter mode, counted the way the form does: the block number from 1, little-endian, in the low bytes.
        plataforma::TCifraSimetrica aes(plataforma::TAlgoritmoCifra::Aes256, plataforma::TModoCifra::Ecb,
                                        chaves.substr(0, 32), {}, true);
        for (size_t i = 0; i < cifrado.size(); i += 16) {
            unsigned char bloco[16] = {};
            for (uint64_t k = 0, contador = i / 16 + 1; k < 8; ++k, contador >>= 8)
                bloco[k] = static_cast<unsigned char>(contador);
            aes.Processar(bloco, bloco, 16);
            for (size_t k = 0; k < 16 && i + k < cifrado.size(); ++k)
                cifrado[i + k] = static_cast<char>(cifrado[i + k] ^ static_cast<char>(bloco[k]));
        }
        e.Conteudo = e.MetodoReal == 0 ? cifrado : Inflar(cifrado, original); // 7-Zip stores what does not shrink
        if (e.Conteudo.size() != original)
            e.Erro = "tamanho";
    }

    static std::string Inflar(const std::string& comprimido, uint64_t original) {
        std::string saida(original, '\0');
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.data()));
        z.avail_in = static_cast<uInt>(comprimido.size());
        z.next_out = reinterpret_cast<Bytef*>(saida.data());
        z.avail_out = static_cast<uInt>(saida.size());
        const int r = inflate(&z, Z_FINISH);
        saida.resize(z.total_out);
        inflateEnd(&z);
        return r == Z_STREAM_END ? saida : "(Deflate inválido)";
    }
};

class ZipAes : public EscritorZipTeste {
protected:
    // Files of no, one and several blocks of the writer, text and random bytes.
    void CriarArquivos() {
        GravarArquivoTeste(FOrigem + "vazio", "");
        GravarArquivoTeste(FOrigem + "um bloco.txt", TextoRepetitivo(300));
        GravarArquivoTeste(FOrigem + "ação/vários blocos.bin", Aleatorio(3 * cBloco + 7, 9));
        GravarArquivoTeste(FOrigem + "ação/vários blocos.txt", TextoRepetitivo(9000));
    }

    // Every entry checks out with the password and has the fields of the form; the contents are the files'.
    void ConferirComLeitorProprio(const std::string& zip, const std::string& senha, size_t entradas) {
        const auto lidas = TLeitorZipAes(zip).Ler(senha);
        ASSERT_EQ(lidas.size(), entradas);
        for (const auto& [nome, e] : lidas) {
            SCOPED_TRACE(nome);
            EXPECT_EQ(e.Erro, "");
            EXPECT_EQ(e.Conteudo, LerArquivoTeste("/" + nome));
            EXPECT_EQ(e.Metodo, 99);
            EXPECT_EQ(e.Flags & 1, 1);
            EXPECT_EQ(e.Crc, 0u);
            EXPECT_EQ(e.VersaoAes, 2);
            EXPECT_EQ(e.Fornecedor, "AE");
            EXPECT_EQ(e.Forca, 3);
            EXPECT_EQ(e.MetodoReal, 8);
            EXPECT_GE(e.Versao, 51);
            EXPECT_TRUE(e.LocalIgual);
        }
    }

    int SeteZip(const std::string& comando, std::string* saida = nullptr) {
        int codigo = -1;
        const std::string texto = ExecutarTeste("LC_ALL=C.UTF-8 7zz " + comando + " 2>&1", &codigo);
        if (saida != nullptr)
            *saida = texto;
        return codigo;
    }
};

TEST_F(ZipAes, LeitorProprioLeOQue7ZipCifra) {
    CriarArquivos();
    const std::string zip = FPasta / "destino/do7zip.zip";
    // 7-Zip makes ZIP archives only with passwords of ASCII letters (it reads others as UTF-8, as we write them).
    const std::string senha = "senha-ascii";
    ASSERT_EQ(SeteZip("a -tzip -mem=AES256 -p" + senha + " '" + zip + "' '" + FOrigem + "' -bso0"), 0);
    // 7-Zip names the entries from the folder it was given, not by the full path.
    const auto lidas = TLeitorZipAes(zip).Ler(senha);
    ASSERT_EQ(lidas.size(), 6u); // four files and two folders
    for (const auto& [nome, e] : lidas) {
        if (nome.back() == '/')
            continue;
        EXPECT_EQ(e.Erro, "") << nome;
        EXPECT_EQ(e.Conteudo, LerArquivoTeste(FPasta / nome)) << nome;
    }
    EXPECT_EQ(TLeitorZipAes(zip).Ler("errada").at("origem/um bloco.txt").Erro, "senha");
}

// Every block size of entry, on one and on several threads (the blocks of one entry compressed at once and
// encrypted in their order), with a password of non-ASCII letters.
TEST_F(ZipAes, SenhaCifraTodasAsEntradasQue7ZipAbreSoComEla) {
    CriarArquivos();
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        {
            TEscritorZip escritor({}, {.Threads = threads, .TamanhoBloco = cBloco, .Senha = cSenha});
            escritor.Abrir(FZip);
            AdicionarPasta(escritor, FOrigem);
            escritor.Fechar();
        }
        ConferirComLeitorProprio(FZip, cSenha, 4);
        for (const auto& [nome, e] : TLeitorZipAes(FZip).Ler("senha errada"))
            EXPECT_EQ(e.Erro, "senha") << nome;

        std::string saida;
        EXPECT_EQ(SeteZip("t '-p" + cSenha + "' '" + FZip + "'", &saida), 0) << saida;
        EXPECT_NE(SeteZip("t -psenha-errada '" + FZip + "'", &saida), 0) << saida;
        EXPECT_NE(saida.find("Wrong password"), std::string::npos) << saida;
        const std::string extraido = FPasta / "extraido";
        std::filesystem::remove_all(extraido);
        ASSERT_EQ(SeteZip("x '-p" + cSenha + "' -o'" + extraido + "' '" + FZip + "' -bso0"), 0);
        EXPECT_EQ(ExecutarTeste("diff -r '" + FOrigem + "' '" + extraido + FOrigem + "' 2>&1"), "");
        // Nothing of the contents shows in the clear.
        EXPECT_EQ(LerArquivoTeste(FZip).find("Linha 1 do relatório"), std::string::npos);
    }
    // Each entry has its own salt: the same file twice gives two different streams.
    TEscritorZip escritor({}, {.Senha = cSenha});
    escritor.Abrir(FZip);
    escritor.Adicionar(FOrigem + "um bloco.txt", "a.txt");
    escritor.Adicionar(FOrigem + "um bloco.txt", "b.txt");
    escritor.Fechar();
    const std::string bytes = LerArquivoTeste(FZip);
    const size_t a = bytes.find("a.txt"), b = bytes.find("b.txt");
    EXPECT_NE(bytes.substr(a + 5 + 11 + 9, 40), bytes.substr(b + 5 + 11 + 9, 40));
}

// Entries past 4 GiB (after a sparse hole) keep the AES form with their offsets in ZIP64 fields.
TEST_F(ZipAes, ComZip64) {
    CriarArquivos();
    {
        TEscritorZip escritor({}, {.Threads = 2, .TamanhoBloco = cBloco, .Senha = cSenha});
        escritor.Abrir(FZip, uint64_t{9} << 29);
        AdicionarPasta(escritor, FOrigem);
    }
    EXPECT_TRUE(TemFimZip64(FZip));
    ConferirComLeitorProprio(FZip, cSenha, 4);
    // 7-Zip does not look for an archive past a hole of gigabytes; Python's reader lists the entries.
    GravarArquivoTeste(FPasta / "listar.py", "import sys, zipfile\n"
                                             "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                             "    print(i.header_offset >= int(sys.argv[2]), i.compress_type, "
                                             "i.flag_bits & 1, i.file_size)\n");
    EXPECT_EQ(ExecutarTeste("/usr/bin/python3 '" + FPasta / "listar.py' '" + FZip + "' " +
                            std::to_string(uint64_t{9} << 29) + " 2>&1 | sort"),
              "True 99 1 0\nTrue 99 1 " + std::to_string(TextoRepetitivo(300).size()) + "\nTrue 99 1 " +
                  std::to_string(3 * cBloco + 7) + "\nTrue 99 1 " + std::to_string(TextoRepetitivo(9000).size()) +
                  "\n");
}

// The key stream goes on across pieces of any length, as it would over the blocks of one entry.
TEST(CifraZipAes, PedacosDeQualquerTamanhoDaoOMesmoFluxo) {
    const std::string dados = Aleatorio(100000, 12);
    std::string inteiro = dados;
    TCifraZipAes uma(cSenha, std::string(16, 's'));
    uma.Cifrar(reinterpret_cast<unsigned char*>(inteiro.data()), inteiro.size());
    const std::string codigo = uma.Codigo();
    EXPECT_EQ(codigo.size(), 10u);
    for (size_t pedaco : {1u, 15u, 17u, 4096u, 65537u}) {
        std::string partes = dados;
        TCifraZipAes outra(cSenha, std::string(16, 's'));
        for (size_t i = 0; i < partes.size(); i += pedaco)
            outra.Cifrar(reinterpret_cast<unsigned char*>(partes.data()) + i, std::min(pedaco, partes.size() - i));
        EXPECT_TRUE(partes == inteiro) << pedaco;
        EXPECT_EQ(outra.Codigo(), codigo) << pedaco;
    }
    EXPECT_EQ(uma.Cabecalho().substr(0, 16), std::string(16, 's'));
    EXPECT_EQ(uma.Cabecalho().size(), 18u);
}

} // namespace
