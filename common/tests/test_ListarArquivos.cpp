/*
 * Checks ListarArquivos, a folder walk that fills a list of files (a path plus a size or date
 * value), a list of folders and two counters, against a fixed tree that SetUp builds for each
 * test. The fixture's Listar calls the walk and passes its output through Relativos, which turns
 * the paths into sorted paths relative to the root, so each case compares plain vectors. The cases
 * cover include and exclude masks, non-recursive walks, symlinks, a FIFO, a progress callback
 * every 20 files, a missing root, and folders the user may not read. The last case runs in a child
 * process as nobody.
 */
#include "common/ListarArquivos.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// A tree with the kinds of entries a real source folder holds: hidden files, a name without a dot,
// folders named like excluded files, links to a folder and to a file, and a FIFO.
class ListarArquivosTeste : public ::testing::Test {
protected:
    // FRaiz is built from FPasta in its initialiser, so FPasta must stay declared first: members
    // are initialised in declaration order.
    TPastaTemporaria FPasta;
    // The trailing separator lets names be appended directly, and it lets substr(FRaiz.size()) in
    // Relativos leave no leading slash.
    std::string FRaiz = FPasta / "raiz/";

    void SetUp() override {
        // Each file holds 7 bytes, which is why Listar expects Valor 7 for every entry. Writing
        // sub/pasta.dcu/e.txt also creates a folder whose name matches the *.dcu exclusion mask.
        for (const char* nome : {"a.txt", "b.dat", "semponto", ".oculto.txt", "sub/c.txt", "sub/d.dcu",
                                 "sub/pasta.dcu/e.txt", "tmp/f.txt", "lixo/g.txt"})
            GravarArquivoTeste(FRaiz + nome, std::string(7, 'x'));
        // A link to a folder never appears in the expected lists, and nothing beneath it is walked
        // a second time.
        std::filesystem::create_symlink(FRaiz + "sub", FRaiz + "link_pasta");
        // A link to a file is listed as link_arquivo, and Listar still expects the 7-byte size of
        // a.txt for it.
        std::filesystem::create_symlink(FRaiz + "a.txt", FRaiz + "link_arquivo");
        // A FIFO is neither a file nor a folder, and no expected list contains it. ASSERT stops
        // SetUp if it cannot be made.
        ASSERT_EQ(::mkfifo((FRaiz + "fifo").c_str(), 0644), 0);
    }

    // Paths relative to the root, sorted; every path must begin with the root.
    std::vector<std::string> Relativos(const std::vector<std::string>& caminhos) const {
        std::vector<std::string> relativos;
        for (const std::string& caminho : caminhos) {
            // rfind(prefix, 0) returns 0 only when the path starts with the root. On failure the
            // mismatch is reported, but the entry is still trimmed.
            EXPECT_EQ(caminho.rfind(FRaiz, 0), 0u) << caminho;
            relativos.push_back(caminho.substr(FRaiz.size()));
        }
        // Sorting makes the comparison independent of the order in which the walk visits entries.
        std::sort(relativos.begin(), relativos.end());
        return relativos;
    }

    std::vector<std::string> Listar(const std::string& incluir, const std::string& excluir, bool recursivo = true) {
        TListaArquivos arquivos;
        // The arguments are the root, the include mask, the exclude mask, the file list, no folder
        // list, recursion, no counters, and false as the last one. With false, Valor holds the
        // size; the counting test passes true and gets a modification time instead.
        ListarArquivos(FRaiz, incluir, excluir, &arquivos, nullptr, recursivo, nullptr, nullptr, false);
        std::vector<std::string> caminhos;
        for (const TArquivoListado& arquivo : arquivos) {
            EXPECT_EQ(arquivo.Valor, 7) << arquivo.Caminho;
            caminhos.push_back(arquivo.Caminho);
        }
        return Relativos(caminhos);
    }
};

// One table row holds the masks as typed, whether to descend, and the expected relative paths in
// any order, since each case sorts them before comparing.
struct TCaso {
    const char* Descricao;
    const char* Incluir;
    const char* Excluir;
    bool Recursivo;
    std::vector<std::string> Esperado;
};

TEST_F(ListarArquivosTeste, FiltraPorMascarasComoOsCasosPedem) {
    // This is the full recursive result: no fifo, no link_pasta and nothing beneath it, while
    // link_arquivo counts as a file.
    const std::vector<std::string> todos = {".oculto.txt",         "a.txt",    "b.dat",     "lixo/g.txt",
                                            "link_arquivo",        "semponto", "sub/c.txt", "sub/d.dcu",
                                            "sub/pasta.dcu/e.txt", "tmp/f.txt"};
    // Masks are split on ';', and surrounding spaces and an empty trailing item are allowed.
    // Matching ignores case ("C.TXT", "*.DCU"), '*.txt' also takes the hidden .oculto.txt, and
    // '*.*' takes names without a dot. '/name/' or '\\name\\' excludes a folder, and '>' inverts
    // an exclusion mask.
    const std::vector<TCaso> casos = {
        {"tudo, sem FIFO e sem entrar no link de pasta", "", "", true, todos},
        {"só a pasta de cima", "", "", false, {".oculto.txt", "a.txt", "b.dat", "link_arquivo", "semponto"}},
        {"inclusão vale em cada subpasta",
         "*.txt",
         "",
         true,
         {".oculto.txt", "a.txt", "lixo/g.txt", "sub/c.txt", "sub/pasta.dcu/e.txt", "tmp/f.txt"}},
        {"nome de um arquivo, sem caixa", "C.TXT", "", true, {"sub/c.txt"}},
        {"*.* aceita nome sem ponto", "*.*", "", true, todos},
        {"exclusão por máscara ainda percorre pasta de mesmo nome",
         "",
         "*.DCU",
         true,
         {".oculto.txt", "a.txt", "b.dat", "lixo/g.txt", "link_arquivo", "semponto", "sub/c.txt", "sub/pasta.dcu/e.txt",
          "tmp/f.txt"}},
        {"exclusão de pasta com /nome/",
         "",
         "/tmp/",
         true,
         {".oculto.txt", "a.txt", "b.dat", "lixo/g.txt", "link_arquivo", "semponto", "sub/c.txt", "sub/d.dcu",
          "sub/pasta.dcu/e.txt"}},
        {"exclusão de pasta com \\nome\\ e de extensão",
         "",
         "\\lixo\\ ; *.dat;",
         true,
         {".oculto.txt", "a.txt", "link_arquivo", "semponto", "sub/c.txt", "sub/d.dcu", "sub/pasta.dcu/e.txt",
          "tmp/f.txt"}},
        {"exclusão de pasta também com inclusão",
         "*.txt",
         "\\sub\\;/tmp/",
         true,
         {".oculto.txt", "a.txt", "lixo/g.txt"}},
        // "/sub/" does not match "*.txt" either, so the inverted mask keeps the folders out as well.
        {"máscara invertida exclui o resto, pastas também", "", ">*.txt", true, {".oculto.txt", "a.txt"}},
    };
    // caso is copied so that its expected list can be sorted in place without touching the table.
    for (TCaso caso : casos) {
        std::sort(caso.Esperado.begin(), caso.Esperado.end());
        EXPECT_EQ(Listar(caso.Incluir, caso.Excluir, caso.Recursivo), caso.Esperado) << caso.Descricao;
    }
}

TEST_F(ListarArquivosTeste, ListaPastasSemSeguirLinkNemPastaExcluida) {
    std::vector<std::string> pastas;
    // The root is passed without a trailing separator, yet folders still come back under FRaiz.
    // The root itself, link_pasta and the excluded lixo are absent.
    ListarArquivos(FPasta / "raiz", "", "/lixo/", nullptr, &pastas, true, nullptr, nullptr, false);
    EXPECT_EQ(Relativos(pastas), (std::vector<std::string>{"sub", "sub/pasta.dcu", "tmp"}));
}

TEST_F(ListarArquivosTeste, ContaEChamaAsMensagensACada20ComDataNoLugarDoTamanho) {
    const std::string pasta = FPasta / "muitos/";
    // 41 files here plus one in sub makes 42 files, which passes the 20-file mark twice (at 20 and
    // at 40), matching the two callback calls.
    for (int i = 0; i < 41; ++i)
        GravarArquivoTeste(pasta + std::to_string(i) + ".bin", "12345");
    GravarArquivoTeste(pasta + "sub/ultimo.bin", "1");
    // Both times are set to 1000000000 seconds, earlier than the files just written, so 7.bin is
    // the only value that is not greater.
    const timespec quando[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (pasta + "7.bin").c_str(), quando, 0), 0);

    TListaArquivos arquivos;
    int contaPastas = 0, contaArquivos = 0, chamadas = 0;
    // true as the ninth argument puts dates in Valor. The counters receive the totals, and the
    // lambda is called as the progress message.
    ListarArquivos(pasta, "", "", &arquivos, nullptr, true, &contaPastas, &contaArquivos, true, [&] { ++chamadas; });
    EXPECT_EQ(contaArquivos, 42);
    // Only sub is counted; the walked root is not counted as a folder.
    EXPECT_EQ(contaPastas, 1);
    EXPECT_EQ(chamadas, 2);
    ASSERT_EQ(arquivos.size(), 42u);
    for (const TArquivoListado& arquivo : arquivos)
        if (arquivo.Caminho == pasta + "7.bin")
            EXPECT_EQ(arquivo.Valor, 1000000000);
        else
            EXPECT_GT(arquivo.Valor, 1000000000);
}

TEST_F(ListarArquivosTeste, PastaInexistenteOuSemListaNaoDaNada) {
    TListaArquivos arquivos;
    // A missing root yields an empty list rather than an exception.
    ListarArquivos(FPasta / "nao-existe", "", "", &arquivos, nullptr, true, nullptr, nullptr, false);
    EXPECT_TRUE(arquivos.empty());
    int conta = 0;
    // Both counters point at the same int. It stays 0 when no file list is given.
    ListarArquivos(FRaiz, "", "", nullptr, nullptr, true, &conta, &conta, false);
    EXPECT_EQ(conta, 0);
}

// A folder the user may not read (no right to list it, or only to pass through it) is a failure of the walk,
// said with the system's reason; the rest is walked. Tests run as root, who reads everything: the walk runs as
// nobody.
TEST_F(ListarArquivosTeste, PastaSemDireitoDeLeituraEhFalhaEORestoSegue) {
    GravarArquivoTeste(FRaiz + "fechada/segredo.txt", "x");
    GravarArquivoTeste(FRaiz + "sub/so-passagem/h.txt", "x");
    // The temporary folder is opened to 0755 so that the unprivileged child can reach the root at
    // all.
    ASSERT_EQ(::chmod(FPasta.Caminho().c_str(), 0755), 0);
    // Mode 0 denies both listing and passing through.
    ASSERT_EQ(::chmod((FRaiz + "fechada").c_str(), 0), 0);
    // 0311 gives everyone but the owner only execute, so nobody may pass through this folder but
    // may not list it.
    ASSERT_EQ(::chmod((FRaiz + "sub/so-passagem").c_str(), 0311), 0);
    const std::vector<std::string> esperadas = {
        "Não foi possível ler a pasta \"" + FRaiz + "fechada/\": Permission denied",
        "Não foi possível ler a pasta \"" + FRaiz + "sub/so-passagem/\": Permission denied"};
    // The privilege drop happens only in the child. Its exit code tells apart a failed drop (2),
    // wrong failure messages (3) and a wrong file list (4).
    const int resultado = ExecutarEmFilhoTeste([&] {
        if (!TornarNinguemTeste())
            return 2;
        TListaArquivos arquivos;
        std::vector<std::string> falhas;
        ListarArquivos(FRaiz, "", "", &arquivos, nullptr, true, nullptr, nullptr, false, {}, false, &falhas);
        // The failures are sorted so that the order in which the walk meets the two folders does
        // not matter.
        std::sort(falhas.begin(), falhas.end());
        for (const std::string& falha : falhas)
            std::fprintf(stderr, "falha: %s\n", falha.c_str());
        if (falhas != esperadas)
            return 3;
        const bool outrosListados = std::any_of(arquivos.begin(), arquivos.end(), [&](const TArquivoListado& a) {
            return a.Caminho == FRaiz + "sub/pasta.dcu/e.txt";
        });
        // Ten files means the same ten as the full recursive case: neither unreadable folder adds
        // its file.
        return outrosListados && arquivos.size() == 10 ? 0 : 4;
    });
    EXPECT_EQ(resultado, 0);
    ::chmod((FRaiz + "fechada").c_str(), 0755);

    // A source that is not there is no failure of the walk (the stage says so in its own words).
    TListaArquivos arquivos;
    std::vector<std::string> falhas;
    ListarArquivos(FPasta / "nao-existe", "", "", &arquivos, nullptr, true, nullptr, nullptr, false, {}, false,
                   &falhas);
    // A missing source leaves the failure list empty, unlike an unreadable folder.
    EXPECT_TRUE(falhas.empty());
}

} // namespace
