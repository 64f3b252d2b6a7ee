/*
 * Tests GravarArquivoSubstituindo, which writes through temporary files whose names start with
 * PrefixoTemporarioGravacao(alvo). A later save removes the abandoned temporaries of the same
 * target unless another process holds a flock on them. Children made by fork or
 * ExecutarEmFilhoTeste are killed mid-save or held to a file-size limit, and afterwards the target
 * must hold whole old or new content, with no temporaries piling up. In a folder the user cannot
 * write, the save rewrites the target in place, keeping its inode and mode and putting the old
 * bytes back when the write fails.
 */
#include "platform/GravacaoSegura.h"
#include "testsupport/LimitesTeste.h"
#include "testsupport/PastaTemporaria.h"
#include "testsupport/ScriptsTeste.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <system_error>
#include <thread>

namespace {

using plataforma::GravarArquivoSubstituindo;

// The names in the folder that begin like the temporary files of a save of alvo.
std::vector<std::string> Temporarios(const std::string& pasta, const std::string& alvo) {
    // PrefixoTemporarioGravacao gives a full path; only the part after the folder is kept, so it
    // can be compared with the bare names readdir returns.
    const std::string prefixo = plataforma::PrefixoTemporarioGravacao(alvo).substr(pasta.size());
    std::vector<std::string> achados;
    DIR* diretorio = ::opendir(pasta.c_str());
    // A folder that cannot be opened yields an empty list rather than a failure.
    while (const dirent* entrada = diretorio ? ::readdir(diretorio) : nullptr)
        if (std::string(entrada->d_name).rfind(prefixo, 0) == 0)
            achados.push_back(entrada->d_name);
    if (diretorio)
        ::closedir(diretorio);
    return achados;
}

ino_t Inode(const std::string& caminho) {
    struct stat info {};
    ::stat(caminho.c_str(), &info);
    return info.st_ino;
}

// The errno of a failed save, 0 when it succeeded.
int ErroAoGravar(const std::string& alvo, const std::string& conteudo) {
    try {
        GravarArquivoSubstituindo(alvo, conteudo, true);
        return 0;
    } catch (const std::system_error& e) {
        // Only std::system_error is turned into its code; any other exception still leaves the
        // call.
        return e.code().value();
    }
}

} // namespace

TEST(GravacaoSegura, TemporarioAbandonadoSaiNaProximaGravacaoEODeOutraGravacaoFica) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    const std::string prefixo = plataforma::PrefixoTemporarioGravacao(alvo);
    GravarArquivoSubstituindo(alvo, "um", true);
    EXPECT_EQ(prefixo, alvo + ".gravando-");
    // Four leftovers: one abandoned, one about to be locked, one whose name does not have the
    // shape of this save's temporaries, and one belonging to another target.
    GravarArquivoTeste(prefixo + "Abc123", "senhas de um save morto");
    GravarArquivoTeste(prefixo + "Def456", "save em andamento");
    GravarArquivoTeste(prefixo + "curto", "não é nosso");
    GravarArquivoTeste(pasta / "outro.rsg.gravando-Abc123", "de outro arquivo");
    // A save in progress in another program holds the lock of its file.
    const int vivo = ::open((prefixo + "Def456").c_str(), O_RDONLY | O_CLOEXEC);
    // The lock is taken through a read-only descriptor; the next save must find it held and leave
    // that file alone.
    ASSERT_EQ(::flock(vivo, LOCK_EX), 0);

    GravarArquivoSubstituindo(alvo, "dois", true);
    EXPECT_EQ(LerArquivoTeste(alvo), "dois");
    EXPECT_FALSE(ArquivoExisteTeste(prefixo + "Abc123"));
    EXPECT_TRUE(ArquivoExisteTeste(prefixo + "Def456"));
    EXPECT_TRUE(ArquivoExisteTeste(prefixo + "curto"));
    EXPECT_TRUE(ArquivoExisteTeste(pasta / "outro.rsg.gravando-Abc123"));

    ::close(vivo); // that program died
    GravarArquivoSubstituindo(alvo, "tres", true);
    // With the lock gone, the second temporary is removed too, and only the oddly named one
    // remains.
    EXPECT_EQ(Temporarios(pasta.Caminho(), alvo), std::vector<std::string>{"job.rsg.gravando-curto"});
}

TEST(GravacaoSegura, MortoNoMeioDasGravacoesNuncaDeixaMeioArquivoNemAcumulaTemporarios) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    // Several megabytes per save, so a kill often lands mid-write; the two sizes differ, so a torn
    // file would show up as some third size.
    const std::string a(6 << 20, 'a'), b(4 << 20, 'b');
    GravarArquivoSubstituindo(alvo, a, true);
    // A fixed seed gives the same sleep times on every run.
    std::mt19937 sorteio(20240611);
    int deixados = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            for (;;) {
                // The child saves b and a forever; exiting on a failed save would end it by
                // itself, which the WIFSIGNALED check then reports.
                if (ErroAoGravar(alvo, b) != 0 || ErroAoGravar(alvo, a) != 0)
                    ::_exit(1);
            }
        }
        // Sleeps between 5 and 64 ms, varied so the kills hit different moments of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + sorteio() % 60));
        ::kill(filho, SIGKILL);
        int estado = 0;
        ::waitpid(filho, &estado, 0);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the saving child ended by itself";
        const std::string conteudo = LerArquivoTeste(alvo);
        ASSERT_TRUE(conteudo == a || conteudo == b) << "a file of " << conteudo.size() << " bytes";
        // The killed save may leave its own; the one before it went with the next save.
        const size_t restantes = Temporarios(pasta.Caminho(), alvo).size();
        EXPECT_LE(restantes, 2u) << "round " << rodada;
        // Counts the rounds that left a temporary, proof that a kill landed inside a save.
        deixados += restantes > 0 ? 1 : 0;
    }
    EXPECT_GT(deixados, 0) << "no kill met a save in the middle: the test proves nothing";
    // One more complete save clears every temporary the killed children left.
    GravarArquivoSubstituindo(alvo, "fim", true);
    EXPECT_TRUE(Temporarios(pasta.Caminho(), alvo).empty());
}

TEST(GravacaoSegura, EscritaQueFalhaNaoTocaOArquivoNemDeixaTemporario) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    GravarArquivoSubstituindo(alvo, "conteúdo antigo", true);
    // Runs in a child so the 1000-byte file-size limit stays out of this process; 5000 bytes
    // exceed it, so the write fails with EFBIG.
    const int erro = ExecutarEmFilhoTeste([&] {
        TLimiteTamanhoArquivoTeste limite(1000);
        return ErroAoGravar(alvo, std::string(5000, 'n'));
    });
    EXPECT_EQ(erro, EFBIG);
    EXPECT_EQ(LerArquivoTeste(alvo), "conteúdo antigo");
    EXPECT_TRUE(Temporarios(pasta.Caminho(), alvo).empty());
}

// A job the user may write in a folder the user may not: tests run as root, so the child becomes nobody.
TEST(GravacaoSegura, PastaSemDireitoGravaNoLugarEDevolveOAntigoSeFalhar) {
    TPastaTemporaria pasta;
    const std::string alvo = pasta / "job.rsg";
    GravarArquivoTeste(alvo, "antigo");
    ::chmod(alvo.c_str(), 0644);
    const bool root = ::geteuid() == 0;
    // As root, the file goes to nobody while the folder stays 0755, so the child may write the
    // file but not the folder. Otherwise the folder loses its write bits for the current user.
    if (root) {
        ASSERT_EQ(::chown(alvo.c_str(), cNinguemTeste, cNinguemTeste), 0);
    }
    ASSERT_EQ(::chmod(pasta.Caminho().c_str(), root ? 0755 : 0555), 0);
    // Kept to prove later that the save rewrote this same file rather than replacing it with
    // another.
    const ino_t inode = Inode(alvo);
    const auto gravarComoUsuario = [&](const std::string& conteudo, rlim_t limite) {
        return ExecutarEmFilhoTeste([&] {
            // 98 marks a failed switch to nobody, so it is not mistaken for an error of the save
            // itself.
            if (root && !TornarNinguemTeste())
                return 98;
            TLimiteTamanhoArquivoTeste tamanho(limite);
            return ErroAoGravar(alvo, conteudo);
        });
    };

    // A write that fails half-way puts the old bytes back.
    EXPECT_EQ(gravarComoUsuario("novo conteúdo, maior que o limite de trinta bytes", 30), EFBIG);
    // The 30-byte limit let only part of the new text be written, yet the file reads as before.
    EXPECT_EQ(LerArquivoTeste(alvo), "antigo");

    EXPECT_EQ(gravarComoUsuario("novo, mais longo", RLIM_INFINITY), 0);
    EXPECT_EQ(LerArquivoTeste(alvo), "novo, mais longo");
    EXPECT_EQ(gravarComoUsuario("curto", RLIM_INFINITY), 0);
    EXPECT_EQ(LerArquivoTeste(alvo), "curto"); // cut to its new length
    struct stat info {};
    ::stat(alvo.c_str(), &info);
    // The same inode and mode show the file was written in place, not renamed over.
    EXPECT_EQ(info.st_ino, inode);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_TRUE(Temporarios(pasta.Caminho(), alvo).empty());

    // A file that does not exist cannot be made there either: the folder's error.
    EXPECT_EQ(ExecutarEmFilhoTeste([&] {
                  if (root && !TornarNinguemTeste())
                      return 98;
                  return ErroAoGravar(pasta / "novo.rsg", "x");
              }),
              EACCES);
    ::chmod(pasta.Caminho().c_str(), 0700);
}
