#include "platform/Termino.h"

#include "platform/Terminal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>

#include <sys/wait.h>
#include <unistd.h>

namespace plataforma {

namespace {

// Fixed tables, so that the handler reads them without allocating or locking. A slot is claimed atomically
// (threads may start children too), filled, and only then marked in use; lock-free atomics are safe to read
// in a signal handler.
constexpr int cVagas = 16;
enum : int { cLivre = 0, cPreenchendo = 1, cEmUso = 2 };

struct TVagaGrupo {
    std::atomic<int> Estado{cLivre};
    std::atomic<pid_t> Grupo{0};
};

struct TVagaArquivo {
    std::atomic<int> Estado{cLivre};
    char Caminho[PATH_MAX] = {};
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

TVagaGrupo gGrupos[cVagas];
TVagaArquivo gArquivos[cVagas];

template <typename TVaga> int ReservarVaga(TVaga (&vagas)[cVagas]) {
    for (int i = 0; i < cVagas; ++i) {
        int livre = cLivre;
        if (vagas[i].Estado.compare_exchange_strong(livre, cPreenchendo))
            return i;
    }
    return -1; // full: this one goes unregistered
}

void TratarTermino(int _ASinal) {
    LimparParaTermino();
    std::signal(_ASinal, SIG_DFL);
    std::raise(_ASinal); // delivered with its default action once the handler returns
}

} // namespace

void TGrupoTermino::Registrar(pid_t _AGrupo) {
    Liberar();
    FVaga = ReservarVaga(gGrupos);
    if (FVaga < 0)
        return;
    gGrupos[FVaga].Grupo = _AGrupo;
    gGrupos[FVaga].Estado = cEmUso;
}

void TGrupoTermino::Liberar() noexcept {
    if (FVaga >= 0)
        gGrupos[FVaga].Estado = cLivre;
    FVaga = -1;
}

TArquivoTermino::TArquivoTermino(const std::string& _ACaminho) {
    if (_ACaminho.empty() || _ACaminho.size() >= PATH_MAX)
        return;
    FVaga = ReservarVaga(gArquivos);
    if (FVaga < 0)
        return;
    std::memcpy(gArquivos[FVaga].Caminho, _ACaminho.c_str(), _ACaminho.size() + 1);
    gArquivos[FVaga].Estado = cEmUso;
}

TArquivoTermino::~TArquivoTermino() {
    if (FVaga >= 0)
        gArquivos[FVaga].Estado = cLivre;
}

TSinaisTerminoBloqueados::TSinaisTerminoBloqueados() {
    sigset_t termino;
    sigemptyset(&termino);
    sigaddset(&termino, SIGTERM);
    sigaddset(&termino, SIGHUP);
    sigaddset(&termino, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &termino, &FAnterior);
}

TSinaisTerminoBloqueados::~TSinaisTerminoBloqueados() {
    ::pthread_sigmask(SIG_SETMASK, &FAnterior, nullptr);
}

void LimparParaTermino() noexcept {
    for (TVagaGrupo& vaga : gGrupos)
        if (vaga.Estado == cEmUso)
            ::kill(-vaga.Grupo, SIGKILL);
    // Once the leader is gone it writes nothing more, so a file removed now stays removed.
    for (TVagaGrupo& vaga : gGrupos)
        if (vaga.Estado == cEmUso) {
            while (::waitpid(vaga.Grupo, nullptr, 0) < 0 && errno == EINTR) {
            }
            vaga.Estado = cLivre;
        }
    for (TVagaArquivo& vaga : gArquivos)
        if (vaga.Estado == cEmUso)
            ::unlink(vaga.Caminho);
    RestaurarEcoParaTermino();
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
