#include "platform/Termino.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace plataforma {

namespace {

// Fixed tables, so that the handler reads them without allocating or locking. A slot is filled first and
// marked in use last; the fence keeps the compiler from reordering that around the handler.
constexpr int cVagas = 16;

struct TVagaGrupo {
    volatile std::sig_atomic_t EmUso = 0;
    volatile pid_t Grupo = 0;
};

struct TVagaArquivo {
    volatile std::sig_atomic_t EmUso = 0;
    char Caminho[PATH_MAX] = {};
};

TVagaGrupo gGrupos[cVagas];
TVagaArquivo gArquivos[cVagas];

void TratarTermino(int _ASinal) {
    LimparParaTermino();
    std::signal(_ASinal, SIG_DFL);
    std::raise(_ASinal); // delivered with its default action once the handler returns
}

} // namespace

void TGrupoTermino::Registrar(pid_t _AGrupo) {
    Liberar();
    for (int i = 0; i < cVagas; ++i)
        if (!gGrupos[i].EmUso) {
            gGrupos[i].Grupo = _AGrupo;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            gGrupos[i].EmUso = 1;
            FVaga = i;
            return;
        }
}

void TGrupoTermino::Liberar() noexcept {
    if (FVaga >= 0)
        gGrupos[FVaga].EmUso = 0;
    FVaga = -1;
}

TArquivoTermino::TArquivoTermino(const std::string& _ACaminho) {
    if (_ACaminho.empty() || _ACaminho.size() >= PATH_MAX)
        return;
    TSinaisTerminoBloqueados bloqueio;
    for (int i = 0; i < cVagas; ++i)
        if (!gArquivos[i].EmUso) {
            std::memcpy(gArquivos[i].Caminho, _ACaminho.c_str(), _ACaminho.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            gArquivos[i].EmUso = 1;
            FVaga = i;
            return;
        }
}

TArquivoTermino::~TArquivoTermino() {
    if (FVaga >= 0)
        gArquivos[FVaga].EmUso = 0;
}

TSinaisTerminoBloqueados::TSinaisTerminoBloqueados() {
    sigset_t termino;
    sigemptyset(&termino);
    sigaddset(&termino, SIGTERM);
    sigaddset(&termino, SIGHUP);
    sigaddset(&termino, SIGINT);
    ::sigprocmask(SIG_BLOCK, &termino, &FAnterior);
}

TSinaisTerminoBloqueados::~TSinaisTerminoBloqueados() {
    ::sigprocmask(SIG_SETMASK, &FAnterior, nullptr);
}

void LimparParaTermino() noexcept {
    for (TVagaGrupo& vaga : gGrupos)
        if (vaga.EmUso)
            ::kill(-vaga.Grupo, SIGKILL);
    // Once the leader is gone it writes nothing more, so a file removed now stays removed.
    for (TVagaGrupo& vaga : gGrupos)
        if (vaga.EmUso) {
            while (::waitpid(vaga.Grupo, nullptr, 0) < 0 && errno == EINTR) {
            }
            vaga.EmUso = 0;
        }
    for (TVagaArquivo& vaga : gArquivos)
        if (vaga.EmUso)
            ::unlink(vaga.Caminho);
}

void InstalarTerminoLimpo() {
    struct sigaction acao {};
    acao.sa_handler = TratarTermino;
    sigemptyset(&acao.sa_mask);
    sigaddset(&acao.sa_mask, SIGTERM);
    sigaddset(&acao.sa_mask, SIGHUP);
    sigaddset(&acao.sa_mask, SIGINT);
    ::sigaction(SIGTERM, &acao, nullptr);
    ::sigaction(SIGHUP, &acao, nullptr);
}

} // namespace plataforma
