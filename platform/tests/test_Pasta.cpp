/*
 * Tests TLeitorPasta, which reads a folder entry by entry, giving each entry's name and a type
 * that tells real files and folders apart from links and special files. AbrirSubpasta opens a
 * folder relative to a reader that is already open, and only real folders can be entered this way,
 * so a recursive walk never follows a link back up the tree. Failures come back as codes that are
 * checked with EhErro, and the reader's Erro repeats the failure of its last Abrir.
 */
#include "platform/ErroSistema.h"
#include "platform/Pasta.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace plataforma;

namespace {

// Reads the remaining entries into a map of name to type; Proxima returns false once nothing is
// left.
std::map<std::string, TTipoEntrada> Entradas(TLeitorPasta& leitor) {
    std::map<std::string, TTipoEntrada> entradas;
    TEntradaPasta entrada;
    while (leitor.Proxima(entrada))
        entradas[entrada.Nome] = entrada.Tipo;
    return entradas;
}

// Every file below the folder, walked the way the backup walks sources.
void Percorrer(TLeitorPasta& leitor, const std::string& prefixo, std::vector<std::string>& achados) {
    // Each name is recorded before its folder is opened, so a folder comes before its contents; an
    // ASSERT failure here returns only from this call.
    TEntradaPasta entrada;
    while (leitor.Proxima(entrada)) {
        achados.push_back(prefixo + entrada.Nome);
        if (entrada.Tipo != TTipoEntrada::Pasta)
            continue;
        TLeitorPasta sub;
        // The child reader opens the entry relative to the parent reader, which is still open at
        // this point.
        ASSERT_EQ(sub.AbrirSubpasta(leitor, entrada.Nome), 0);
        Percorrer(sub, prefixo + entrada.Nome + "/", achados);
    }
}

} // namespace

TEST(Pasta, CadaEntradaComSeuTipoESemDescerPorLigacoes) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "arquivo", "12345");
    GravarArquivoTeste(pasta / "sub/dentro", "x");
    GravarArquivoTeste(pasta / "Ação Çedilha ñ 日本 €.txt", "");
    ASSERT_EQ(::symlink("arquivo", (pasta / "ligacao-arquivo").c_str()), 0);
    ASSERT_EQ(::symlink("..", (pasta / "sub/acima").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (pasta / "ligacao-pasta").c_str()), 0);
    ASSERT_EQ(::symlink("nada", (pasta / "quebrada").c_str()), 0);
    ASSERT_EQ(::mkfifo((pasta / "fifo").c_str(), 0600), 0); // Linux only

    TLeitorPasta leitor;
    ASSERT_EQ(leitor.Abrir(pasta.Caminho()), 0);
    const std::map<std::string, TTipoEntrada> esperado = {
        {"arquivo", TTipoEntrada::Arquivo},
        {"sub", TTipoEntrada::Pasta},
        {"Ação Çedilha ñ 日本 €.txt", TTipoEntrada::Arquivo},
        {"ligacao-arquivo", TTipoEntrada::Arquivo},
        {"ligacao-pasta", TTipoEntrada::Ligacao},
        {"quebrada", TTipoEntrada::Outro},
        {"fifo", TTipoEntrada::Outro},
    };
    // The link to a file counts as a file; the link to a folder is reported, but not as Pasta; and
    // the broken link and the fifo are both Outro.
    EXPECT_EQ(Entradas(leitor), esperado);
    EXPECT_EQ(leitor.Erro(), 0);

    // Informacoes gives the target of a link to a file.
    ASSERT_EQ(leitor.Abrir(pasta.Caminho()), 0);
    TEntradaPasta entrada;
    std::map<std::string, uint64_t> tamanhos;
    while (leitor.Proxima(entrada)) {
        TInfoArquivo info;
        // Informacoes is asked only of file entries, and for the link it reports its target's
        // size, 5 bytes.
        if (entrada.Tipo == TTipoEntrada::Arquivo && leitor.Informacoes(entrada, info) == 0)
            tamanhos[entrada.Nome] = info.Tamanho;
    }
    // operator[] reads a missing name as 0, so an entry that was skipped fails here.
    EXPECT_EQ(tamanhos["arquivo"], 5u);
    EXPECT_EQ(tamanhos["ligacao-arquivo"], 5u);

    // The link back up is never walked: the walk ends with the tree.
    ASSERT_EQ(leitor.Abrir(pasta.Caminho()), 0);
    std::vector<std::string> achados;
    Percorrer(leitor, "", achados);
    // Nine entries: the seven at the top plus sub/dentro and sub/acima, whose link to the parent
    // is listed but never opened.
    EXPECT_EQ(achados.size(), 9u);
    TLeitorPasta porLigacao;
    // Opening the link to a folder as a subfolder is refused.
    EXPECT_NE(porLigacao.AbrirSubpasta(leitor, "ligacao-pasta"), 0);
}

TEST(Pasta, PastaQueNaoSePodeLerDizPorque) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "fechada/dentro", "x");
    ASSERT_EQ(::chmod((pasta / "fechada").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(pasta.Caminho().c_str(), 0755), 0);
    TLeitorPasta leitor;
    EXPECT_TRUE(EhErro(leitor.Abrir(pasta / "falta"), TTipoErro::Inexistente));
    // After a failed Abrir, Proxima yields no entry.
    EXPECT_FALSE(leitor.Proxima(*std::make_unique<TEntradaPasta>()));
    // Opening a plain file as a folder is reported as Inexistente too.
    EXPECT_TRUE(EhErro(leitor.Abrir(pasta / "fechada/dentro"), TTipoErro::Inexistente));
    // As nobody the folder of root cannot be opened (Linux only: the fault needs another user).
    const int resultado = ExecutarEmFilhoTeste([&] {
        if (!TornarNinguemTeste())
            return 2;
        TLeitorPasta fechada;
        const int erro = fechada.Abrir(pasta / "fechada");
        // Passes only when the error is AcessoNegado and Erro repeats the code that Abrir
        // returned.
        return EhErro(erro, TTipoErro::AcessoNegado) && fechada.Erro() == erro ? 0 : 1;
    });
    EXPECT_EQ(resultado, 0);
}
