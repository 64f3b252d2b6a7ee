// The safe save, the job lock and the swap of two files on Windows' own calls (run under Wine here), with
// kills in the middle where a user's file is at stake.

#include "platform/ArquivoDuravel.h"
#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"
#include "platform/Trava.h"
#include "platform/windows/Largo.h"
#include "testsupport/PastaTemporaria.h"

#include "ProcessoTesteWindows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace plataforma;
using plataforma::windows::CaminhoLargo;
using testes_windows::EsperarArquivo;
using testes_windows::TCopiaDoTeste;

namespace {

std::vector<std::string> Nomes(const std::string& pasta) {
    std::vector<std::string> nomes;
    TLeitorPasta leitor;
    TEntradaPasta entrada;
    if (leitor.Abrir(pasta) == 0)
        while (leitor.Proxima(entrada))
            nomes.push_back(entrada.Nome);
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

std::string Variavel(const wchar_t* nome) {
    wchar_t valor[4096] = {};
    const DWORD n = ::GetEnvironmentVariableW(nome, valor, 4096);
    return n > 0 && n < 4096 ? plataforma::windows::Estreito(std::wstring_view(valor, n)) : std::string();
}

} // namespace

TEST(GravacaoSeguraWindows, SubstituiComUmLeitorAbertoESemDeixarTemporario) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "trabalho ação.rsg";
    GravarArquivoSubstituindo(alvo, "primeiro", false);
    EXPECT_EQ(LerArquivoTeste(alvo), "primeiro");

    // A reader (a backup of the job, an editor) holds the file and lets others delete it.
    const HANDLE leitor =
        ::CreateFileW(CaminhoLargo(alvo).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(leitor, INVALID_HANDLE_VALUE);
    GravarArquivoSubstituindo(alvo, "segundo, mais longo", false);
    EXPECT_EQ(LerArquivoTeste(alvo), "segundo, mais longo");
    char lido[16] = {};
    DWORD n = 0;
    ASSERT_TRUE(::ReadFile(leitor, lido, sizeof lido, &n, nullptr));
    EXPECT_EQ(std::string(lido, n), "primeiro"); // the reader keeps the file it opened
    ::CloseHandle(leitor);
    EXPECT_EQ(Nomes(pasta.Caminho()), std::vector<std::string>{"trabalho ação.rsg"});

    // A reader that does not let others delete: the save fails, the file stays as it was, nothing is left.
    const HANDLE exclusivo =
        ::CreateFileW(CaminhoLargo(alvo).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusivo, INVALID_HANDLE_VALUE);
    EXPECT_THROW(GravarArquivoSubstituindo(alvo, "terceiro", false), std::system_error);
    ::CloseHandle(exclusivo);
    EXPECT_EQ(LerArquivoTeste(alvo), "segundo, mais longo");
    GravarArquivoSubstituindo(alvo, "quarto", false); // and a later save cleans up after it
    EXPECT_EQ(Nomes(pasta.Caminho()), std::vector<std::string>{"trabalho ação.rsg"});
    EXPECT_EQ(LerArquivoTeste(alvo), "quarto");

    EXPECT_TRUE(GravarArquivoNovo(pasta / "novo.cmd", "@echo off", true));
    EXPECT_FALSE(GravarArquivoNovo(pasta / "novo.cmd", "outro", true));
    EXPECT_EQ(LerArquivoTeste(pasta / "novo.cmd"), "@echo off");
    EXPECT_EQ(Nomes(pasta.Caminho()), (std::vector<std::string>{"novo.cmd", "trabalho ação.rsg"}));
    EXPECT_THROW(GravarArquivoSubstituindo(pasta / "falta\\x", "x", false), std::system_error);
}

TEST(GravacaoSeguraWindows, TemporarioAbandonadoSaiEODeOutraGravacaoFica) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    const std::string prefixo = PrefixoTemporarioGravacao(alvo);
    EXPECT_EQ(prefixo, alvo + ".gravando-");
    GravarArquivoTeste(prefixo + "abcdef", "abandonado");
    GravarArquivoTeste(prefixo + "emuso1", "de outra gravação");
    GravarArquivoTeste(prefixo + "longo-demais", "não é nosso");
    // Another save in progress holds its temporary file locked.
    TTravaArquivo emUso;
    ASSERT_EQ(emUso.Travar(prefixo + "emuso1", false), 0);
    GravarArquivoSubstituindo(alvo, "novo", false);
    EXPECT_EQ(Nomes(pasta.Caminho()),
              (std::vector<std::string>{"job.rsg", "job.rsg.gravando-emuso1", "job.rsg.gravando-longo-demais"}));
}

// A copy of this program saves the job over and over; killed at any moment, it leaves the whole old or the whole
// new file, and the next save leaves no temporary file behind.
TEST(GravacaoSeguraWindows, DISABLED_GravaSemParar) {
    const std::string alvo = Variavel(L"RESGARD_ALVO_TESTE");
    for (int i = 0;; ++i) {
        GravarArquivoSubstituindo(alvo, std::string(100000 + (i % 2) * 50000, static_cast<char>('a' + i % 2)), false);
        if (i == 0)
            GravarArquivoTeste(alvo + ".pronto", "");
    }
}

TEST(GravacaoSeguraWindows, MortoNoMeioNuncaDeixaMeioArquivo) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    std::mt19937 gerador(7);
    for (int rodada = 0; rodada < 6; ++rodada) {
        TCopiaDoTeste copia("GravacaoSeguraWindows.DISABLED_GravaSemParar", "RESGARD_ALVO_TESTE", alvo);
        ASSERT_TRUE(copia.Iniciada());
        ASSERT_TRUE(EsperarArquivo(alvo + ".pronto"));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(gerador)));
        copia.Matar();
        const std::string conteudo = LerArquivoTeste(alvo);
        EXPECT_TRUE(conteudo == std::string(100000, 'a') || conteudo == std::string(150000, 'b'))
            << "a file of " << conteudo.size() << " bytes";
        ApagarArquivo(alvo + ".pronto");
    }
    GravarArquivoSubstituindo(alvo, "fim", false);
    EXPECT_EQ(Nomes(pasta.Caminho()), std::vector<std::string>{"job.rsg"});
}

// Windows' lock is per handle: a second handle of this process is refused like another process would be.
TEST(TravaWindows, SegundaTravaRecusadaAteOFechamento) {
    TPastaTemporaria pasta;
    const std::string trava = pasta / "job.rsg.lock";
    TTravaArquivo sem;
    EXPECT_TRUE(EhErro(sem.Travar(trava, false), TTipoErro::Inexistente));
    EXPECT_FALSE(sem.Travada());
    {
        TTravaArquivo primeira;
        ASSERT_EQ(primeira.Travar(trava, true), 0);
        EXPECT_TRUE(primeira.Travada());
        TTravaArquivo segunda;
        EXPECT_TRUE(EhErro(segunda.Travar(trava, false), TTipoErro::Ocupado));
        EXPECT_FALSE(segunda.Travada());
        // The locked file can still be read, replaced by a save, and written in place.
        GravarArquivoSubstituindo(trava, "salvo", false);
        EXPECT_EQ(LerArquivoTeste(trava), "salvo");
    }
    TTravaArquivo depois;
    EXPECT_EQ(depois.Travar(trava, false), 0);
}

TEST(TravaWindows, DISABLED_SeguraATrava) {
    const std::string trava = Variavel(L"RESGARD_ALVO_TESTE");
    TTravaArquivo travada;
    ASSERT_EQ(travada.Travar(trava, true), 0);
    GravarArquivoTeste(trava + ".pronto", "");
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

// Another process holds the lock; killed, it lets it go.
TEST(TravaWindows, OutroProcessoSeguraEMortoLibera) {
    TPastaTemporaria pasta;
    const std::string trava = pasta / "job ação.rsg";
    TCopiaDoTeste copia("TravaWindows.DISABLED_SeguraATrava", "RESGARD_ALVO_TESTE", trava);
    ASSERT_TRUE(copia.Iniciada());
    ASSERT_TRUE(EsperarArquivo(trava + ".pronto"));
    TTravaArquivo aqui;
    EXPECT_TRUE(EhErro(aqui.Travar(trava, true), TTipoErro::Ocupado));
    copia.Matar();
    EXPECT_EQ(aqui.Travar(trava, true), 0);
}

TEST(ArquivoDuravelWindows, TrocaIdentidadesEFalhaSemMudarNada) {
    TPastaTemporaria pasta;
    const std::string base = pasta / "BASE.FDB", nova = pasta / "BASE.nova.fdb";
    GravarArquivoTeste(base, "antiga");
    GravarArquivoTeste(nova, "nova");
    const std::string idBase = IdentidadeArquivo(base), idNova = IdentidadeArquivo(nova);
    ASSERT_FALSE(idBase.empty());
    EXPECT_NE(idBase, idNova);
    EXPECT_EQ(IdentidadeArquivo(pasta / "falta"), "");

    ASSERT_EQ(TrocarArquivos(base, nova), 0);
    EXPECT_EQ(LerArquivoTeste(base), "nova");
    EXPECT_EQ(LerArquivoTeste(nova), "antiga");
    EXPECT_EQ(IdentidadeArquivo(base), idNova);
    EXPECT_EQ(IdentidadeArquivo(nova), idBase);
    EXPECT_EQ(Nomes(pasta.Caminho()), (std::vector<std::string>{"BASE.FDB", "BASE.nova.fdb"}));

    EXPECT_NE(TrocarArquivos(base, pasta / "nada.fdb"), 0);
    EXPECT_EQ(LerArquivoTeste(base), "nova");

    // The live file held by someone who does not let it go: refused, and both names as they were.
    const HANDLE servidor = ::CreateFileW(CaminhoLargo(base).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(servidor, INVALID_HANDLE_VALUE);
    EXPECT_NE(TrocarArquivos(base, nova), 0);
    ::CloseHandle(servidor);
    EXPECT_EQ(IdentidadeArquivo(base), idNova);
    EXPECT_EQ(IdentidadeArquivo(nova), idBase);
    EXPECT_EQ(Nomes(pasta.Caminho()), (std::vector<std::string>{"BASE.FDB", "BASE.nova.fdb"}));

    // A second name that a killed swap left is taken away by the next one; a stranger under that name is not.
    ASSERT_TRUE(::CreateHardLinkW(CaminhoLargo(nova + ".trocando").c_str(), CaminhoLargo(base).c_str(), nullptr));
    ASSERT_EQ(TrocarArquivos(base, nova), 0);
    EXPECT_EQ(IdentidadeArquivo(base), idBase);
    EXPECT_EQ(Nomes(pasta.Caminho()), (std::vector<std::string>{"BASE.FDB", "BASE.nova.fdb"}));
    GravarArquivoTeste(nova + ".trocando", "de alguém");
    EXPECT_TRUE(EhErro(TrocarArquivos(base, nova), TTipoErro::JaExiste));
    EXPECT_EQ(LerArquivoTeste(nova + ".trocando"), "de alguém");
    EXPECT_EQ(IdentidadeArquivo(base), idBase);
}

TEST(ArquivoDuravelWindows, DISABLED_TrocaSemParar) {
    const std::string base = Variavel(L"RESGARD_ALVO_TESTE");
    for (int i = 0;; ++i) {
        if (TrocarArquivos(base, base + ".nova") != 0)
            return;
        if (i == 0)
            GravarArquivoTeste(base + ".pronto", "");
    }
}

// Killed at any moment of a swap, the live name always holds one of the two whole files, and the names left
// are the ones the next start reads: both as before or after, or the live one swapped with the other's file
// under "<outro>.trocando".
TEST(ArquivoDuravelWindows, MortoNoMeioDaTrocaDeixaNomesQueSeRecuperam) {
    TPastaTemporaria pasta;
    const std::string base = pasta / "BASE.FDB", nova = base + ".nova";
    GravarArquivoTeste(base, "antiga");
    GravarArquivoTeste(nova, "nova");
    const std::string idBase = IdentidadeArquivo(base), idNova = IdentidadeArquivo(nova);
    std::mt19937 gerador(11);
    std::set<std::string> estados;
    for (int rodada = 0; rodada < 8; ++rodada) {
        TCopiaDoTeste copia("ArquivoDuravelWindows.DISABLED_TrocaSemParar", "RESGARD_ALVO_TESTE", base);
        ASSERT_TRUE(copia.Iniciada());
        ASSERT_TRUE(EsperarArquivo(base + ".pronto"));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 200)(gerador)));
        copia.Matar();
        ApagarArquivo(base + ".pronto");
        const std::string viva = IdentidadeArquivo(base), outra = IdentidadeArquivo(nova),
                          aparte = IdentidadeArquivo(nova + ".trocando");
        ASSERT_TRUE(viva == idBase || viva == idNova) << "the live name lost its file";
        const std::string livre = viva == idBase ? idNova : idBase;
        if (outra.empty()) {
            // Swapped, the other name's file set aside: what the next start takes for a swap done.
            EXPECT_EQ(aparte, livre);
            estados.insert("de lado");
            ASSERT_EQ(RenomearSemSubstituir(nova + ".trocando", nova), 0);
        } else {
            EXPECT_EQ(outra, livre);
            EXPECT_TRUE(aparte.empty() || aparte == viva) << "a stray file under the temporary name";
            estados.insert(aparte.empty() ? "inteira" : "segundo nome");
        }
    }
    EXPECT_FALSE(estados.empty());
    ASSERT_EQ(TrocarArquivos(base, nova), 0); // and a swap after all that still works
    EXPECT_EQ(Nomes(pasta.Caminho()), (std::vector<std::string>{"BASE.FDB", "BASE.FDB.nova"}));
}
