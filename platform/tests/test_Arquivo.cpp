/*
 * Tests the platform file layer against the real file system inside a temporary folder. The tests
 * cover how system error codes map to error kinds, the open modes of TArquivo, and positioned I/O
 * past 32-bit offsets. They also cover appends from two threads, file identity across hard links,
 * and the rename, copy, whole-file read and executable checks of the free functions. Each test
 * builds its own files with the test-support helpers and checks results both through the tested
 * calls and by reading the files back. Tested calls return 0 on success and an error code
 * otherwise, which EhErro sorts into kinds.
 */
#include "platform/Arquivo.h"
#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <set>
#include <thread>
#include <utility>

using namespace plataforma;

namespace {

// Builds options from access and creation mode only; every other field stays as a
// default-constructed TOpcoesArquivo has it.
TOpcoesArquivo Opcoes(TAcesso acesso, TCriacao criacao) {
    TOpcoesArquivo opcoes;
    opcoes.Acesso = acesso;
    opcoes.Criacao = criacao;
    return opcoes;
}

} // namespace

TEST(ErroSistema, CodigosDoSistemaCaemNoTipoCerto) {
    struct TCaso {
        int Codigo;
        TTipoErro Tipo;
        bool Esperado;
    };
    // Rows with Esperado false check that a code does not land in an unrelated kind, e.g. EACCES
    // is not Inexistente, and 0 (success) matches no kind.
    const TCaso casos[] = {
        {ENOENT, TTipoErro::Inexistente, true},  {ENOTDIR, TTipoErro::Inexistente, true},
        {EACCES, TTipoErro::Inexistente, false}, {EEXIST, TTipoErro::JaExiste, true},
        {EACCES, TTipoErro::AcessoNegado, true}, {EPERM, TTipoErro::AcessoNegado, true},
        {EISDIR, TTipoErro::EhPasta, true},      {EINVAL, TTipoErro::Invalido, true},
        {ENOSPC, TTipoErro::SemEspaco, true},    {EWOULDBLOCK, TTipoErro::Ocupado, true},
        {ENOENT, TTipoErro::Ocupado, false},     {EXDEV, TTipoErro::OutroVolume, true},
        {0, TTipoErro::Inexistente, false},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(EhErro(caso.Codigo, caso.Tipo), caso.Esperado) << caso.Codigo << " " << static_cast<int>(caso.Tipo);
    // Round trip: the code CodigoErro gives for each kind must be recognized by EhErro as that
    // same kind.
    for (TTipoErro tipo : {TTipoErro::Inexistente, TTipoErro::JaExiste, TTipoErro::AcessoNegado, TTipoErro::EhPasta,
                           TTipoErro::Invalido, TTipoErro::SemEspaco, TTipoErro::Ocupado, TTipoErro::OutroVolume})
        EXPECT_TRUE(EhErro(CodigoErro(tipo), tipo)) << static_cast<int>(tipo);
}

TEST(Arquivo, ModosDeAberturaRespeitamOQueJaEstaNoLugar) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "existe", "antigo");
    GravarArquivoTeste(pasta / "alvo", "do alvo");
    ASSERT_EQ(::symlink((pasta / "alvo").c_str(), (pasta / "ligacao").c_str()), 0);

    TArquivo arquivo;
    // Empty options do not create, so a missing name fails with Inexistente and the object stays
    // closed.
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta / "falta", {}), TTipoErro::Inexistente));
    EXPECT_FALSE(arquivo.Aberto());
    // Nova refuses a name already taken by a regular file.
    EXPECT_TRUE(EhErro(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::Nova)), TTipoErro::JaExiste));
    // A link planted under the name of a new file is refused, and its target stays as it was (Linux).
    EXPECT_NE(arquivo.Abrir(pasta / "ligacao", Opcoes(TAcesso::Escrita, TCriacao::Nova)), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "alvo"), "do alvo");

    // AbrirOuCriar keeps the contents and starts at offset 0, so writing "N" over "antigo" gives
    // "Nntigo" rather than appending or truncating.
    ASSERT_EQ(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::AbrirOuCriar)), 0);
    ASSERT_EQ(arquivo.Gravar("N", 1), 0);
    ASSERT_EQ(arquivo.Fechar(), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "existe"), "Nntigo");
    // Recriar cuts the existing file to zero bytes.
    ASSERT_EQ(arquivo.Abrir(pasta / "existe", Opcoes(TAcesso::Escrita, TCriacao::Recriar)), 0);
    ASSERT_EQ(arquivo.Fechar(), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "existe"), "");

    TOpcoesArquivo dono = Opcoes(TAcesso::Escrita, TCriacao::Nova);
    dono.Permissoes = 0600;
    ASSERT_EQ(arquivo.Abrir(pasta / "dono", dono), 0);
    TInfoArquivo info;
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Permissoes, 0600u);
    EXPECT_EQ(info.Tipo, TTipoEntrada::Arquivo);
}

// Offsets past 4 GiB in a sparse file: a back end that cuts them to 32 bits writes at the wrong place.
TEST(Arquivo, PosicoesAlemDe4GiBNumArquivoEsparso) {
    TPastaTemporaria pasta;
    TArquivo arquivo;
    ASSERT_EQ(arquivo.Abrir(pasta / "esparso", Opcoes(TAcesso::LeituraEscrita, TCriacao::Nova)), 0);
    // cinco is 5 GiB (5368709120) and posicao is 4 GiB + 3 (4294967299); cut to 32 bits, posicao
    // would become 3, which is why offset 3 is read below.
    const uint64_t cinco = uint64_t{5} << 30, posicao = (uint64_t{4} << 30) + 3;
    ASSERT_EQ(arquivo.Truncar(cinco), 0);
    ASSERT_EQ(arquivo.GravarEm("longe", 5, posicao), 0);
    char lido[8] = {};
    size_t lidos = 0;
    ASSERT_EQ(arquivo.LerEm(lido, 5, posicao, lidos), 0);
    EXPECT_EQ(std::string(lido, lidos), "longe");
    // Offset 3 must still hold the zeros of the sparse region; "longe" there would mean the offset
    // was truncated.
    ASSERT_EQ(arquivo.LerEm(lido, 5, 3, lidos), 0);
    EXPECT_EQ(std::string(lido, lidos), std::string(5, '\0'));
    // Asking for 8 bytes two before the end yields only the 2 that exist, as a short read with no
    // error.
    ASSERT_EQ(arquivo.LerEm(lido, 8, cinco - 2, lidos), 0);
    EXPECT_EQ(lidos, 2u);
    TInfoArquivo info;
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Tamanho, cinco);
    // The current position is not moved by the positioned calls.
    ASSERT_EQ(arquivo.Ler(lido, 3, lidos), 0);
    EXPECT_EQ(lidos, 3u);
    ASSERT_EQ(arquivo.Truncar(0), 0);
    ASSERT_EQ(arquivo.Informacoes(info), 0);
    EXPECT_EQ(info.Tamanho, 0u);
}

// Two writers of one record: every line arrives whole.
TEST(Arquivo, AnexarDeDoisLugaresNaoMisturaLinhas) {
    TPastaTemporaria pasta;
    const std::string registro = pasta / "registro";
    // Each writer opens its own handle in append mode; since it runs on its own thread, a failing
    // ASSERT_EQ only leaves the lambda.
    auto escrever = [&](char letra) {
        TOpcoesArquivo opcoes = Opcoes(TAcesso::Escrita, TCriacao::AbrirOuCriar);
        opcoes.Anexar = true;
        TArquivo arquivo;
        ASSERT_EQ(arquivo.Abrir(registro, opcoes), 0);
        // 200 letters plus a newline make 201 bytes per line, 1000 lines per writer.
        const std::string linha = std::string(200, letra) + "\n";
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(arquivo.Gravar(linha.data(), linha.size()), 0);
    };
    std::thread a(escrever, 'a'), b(escrever, 'b');
    a.join();
    b.join();
    const std::string conteudo = LerArquivoTeste(registro);
    // 2 writers × 1000 lines × 201 bytes = 402000 bytes; a lost or overwritten write changes the
    // size.
    ASSERT_EQ(conteudo.size(), 2000u * 201);
    // Each 201-byte slice must be one letter repeated and a newline; a line broken by the other
    // writer's bytes fails here.
    for (size_t i = 0; i < conteudo.size(); i += 201)
        ASSERT_EQ(conteudo.substr(i, 201), std::string(200, conteudo[i]) + "\n") << "line at " << i;
}

TEST(Arquivo, IdentidadeIgualParaDoisNomesDoMesmoArquivoEDiferenteParaUmaCopia) {
    TPastaTemporaria pasta;
    GravarArquivoTeste(pasta / "a", "x");
    // The hard link is a second name for the same file, while c is a separate file with the same
    // bytes.
    ASSERT_EQ(::link((pasta / "a").c_str(), (pasta / "b").c_str()), 0);
    // With true an existing destination is refused (checked with JaExiste further down); c does
    // not exist yet.
    ASSERT_EQ(CopiarArquivoSistema(pasta / "a", pasta / "c", true), 0);
    TInfoArquivo a, b, c;
    ASSERT_EQ(InfoCaminho(pasta / "a", true, a), 0);
    ASSERT_EQ(InfoCaminho(pasta / "b", true, b), 0);
    ASSERT_EQ(InfoCaminho(pasta / "c", true, c), 0);
    EXPECT_EQ(a.Identidade, b.Identidade);
    EXPECT_FALSE(a.Identidade == c.Identidade);
    TArquivo aberto;
    // The identity read through an open handle must match the one read by path.
    ASSERT_EQ(aberto.Abrir(pasta / "b", {}), 0);
    TInfoArquivo pelaAlca;
    ASSERT_EQ(aberto.Informacoes(pelaAlca), 0);
    EXPECT_EQ(pelaAlca.Identidade, a.Identidade);
}

// Many renames onto one name at once: exactly one takes it (a check-then-rename would let several through).
TEST(OperacoesArquivo, RenomearSemSubstituirDeixaUmSoVencer) {
    TPastaTemporaria pasta;
    const int cTentativas = 8;
    // Twenty rounds, each with a fresh target, give a race that only sometimes lets two renames
    // through more chances to show.
    for (int rodada = 0; rodada < 20; ++rodada) {
        const std::string alvo = pasta / ("alvo" + std::to_string(rodada));
        for (int i = 0; i < cTentativas; ++i)
            GravarArquivoTeste(pasta / ("de" + std::to_string(i)), std::to_string(i));
        std::atomic<int> vencedores{0}, jaExiste{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < cTentativas; ++i)
            threads.emplace_back([&, i] {
                // Every thread renames its own source onto the same target; one must succeed and
                // all others fail with JaExiste.
                const int erro = RenomearSemSubstituir(pasta / ("de" + std::to_string(i)), alvo);
                if (erro == 0)
                    ++vencedores;
                else if (EhErro(erro, TTipoErro::JaExiste))
                    ++jaExiste;
            });
        for (std::thread& t : threads)
            t.join();
        ASSERT_EQ(vencedores, 1);
        ASSERT_EQ(jaExiste, cTentativas - 1);
        // Removes the losers' sources; the winner's is already gone and the error from deleting it
        // is not checked.
        for (int i = 0; i < cTentativas; ++i)
            ApagarArquivo(pasta / ("de" + std::to_string(i)));
    }
    GravarArquivoTeste(pasta / "novo", "novo");
    // Replaces alvo0, left by round 0, and the source name disappears.
    ASSERT_EQ(RenomearSubstituindo(pasta / "novo", pasta / "alvo0"), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "alvo0"), "novo");
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "novo"));
    // Deleting a missing file reports Inexistente, not success.
    EXPECT_TRUE(EhErro(ApagarArquivo(pasta / "novo"), TTipoErro::Inexistente));
}

TEST(OperacoesArquivo, CopiaGuardaTemposEModoERecusaCopiarSobreSiMesma) {
    TPastaTemporaria pasta;
    const std::string origem = pasta / "origem";
    // The same call is repeated at the end to show the source bytes were not touched.
    GravarArquivoTeste(origem, BytesAleatoriosTeste(300000, 7));
    ASSERT_EQ(::chmod(origem.c_str(), 0640), 0);
    using TInstante = decltype(std::declval<struct stat>().st_mtim);
    // utimensat takes access time first and modification second, so the copy should carry
    // 1200000000 s and 987654321 ns as its modification time.
    const TInstante tempos[2] = {{1000000000, 123456789}, {1200000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, origem.c_str(), tempos, 0), 0);

    ASSERT_EQ(CopiarArquivoSistema(origem, pasta / "copia", false), 0);
    EXPECT_EQ(LerArquivoTeste(pasta / "copia"), LerArquivoTeste(origem));
    TInfoArquivo info;
    ASSERT_EQ(InfoCaminho(pasta / "copia", false, info), 0);
    EXPECT_EQ(info.Modificacao, 1200000000);
    EXPECT_EQ(info.ModificacaoNs, 987654321u);
    EXPECT_EQ(info.Permissoes, 0640u);

    EXPECT_TRUE(EhErro(CopiarArquivoSistema(origem, pasta / "copia", true), TTipoErro::JaExiste));
    ASSERT_EQ(::link(origem.c_str(), (pasta / "outro nome").c_str()), 0);
    // The destination is a hard link to the source, so this would copy a file onto itself; it is
    // refused with Invalido and the source stays intact.
    EXPECT_TRUE(EhErro(CopiarArquivoSistema(origem, pasta / "outro nome", false), TTipoErro::Invalido));
    EXPECT_EQ(LerArquivoTeste(origem), BytesAleatoriosTeste(300000, 7));
    // A folder as source is refused with EhPasta and leaves no destination behind.
    EXPECT_TRUE(EhErro(CopiarArquivoSistema(pasta.Caminho(), pasta / "pasta", false), TTipoErro::EhPasta));
    EXPECT_FALSE(ArquivoExisteTeste(pasta / "pasta"));

    std::string bytes;
    ASSERT_EQ(LerArquivoInteiro(pasta / "copia", bytes), 0);
    EXPECT_EQ(bytes, LerArquivoTeste(origem));
    EXPECT_TRUE(EhErro(LerArquivoInteiro(pasta / "falta", bytes), TTipoErro::Inexistente));
    // 0640 has no execute bit and 0750 has; the folder is not reported as executable even though
    // its mode may carry execute bits.
    EXPECT_FALSE(Executavel(pasta / "copia"));
    ASSERT_EQ(::chmod((pasta / "copia").c_str(), 0750), 0);
    EXPECT_TRUE(Executavel(pasta / "copia"));
    EXPECT_FALSE(Executavel(pasta.Caminho()));
}
