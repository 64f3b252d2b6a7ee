#include "platform/Termino.h"

#include "platform/Terminal.h"
#include "platform/posix/TerminoPosix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <system_error>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>

#include <sys/wait.h>
#include <unistd.h>

namespace plataforma {

static_assert(cSinalDesligamento == SIGHUP && cSinalInterrupcao == SIGINT && cSinalTermino == SIGTERM);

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

struct TVagaLinha {
    std::atomic<int> Estado{cLivre};
    int Descritor = -1;
    int Eco = -1;
    long DeslocamentoUtc = 0; // seconds east of UTC
    char Texto[201] = {};
    size_t Tamanho = 0;
};
TVagaLinha gLinha;

template <typename TVaga> int ReservarVaga(TVaga (&vagas)[cVagas]) {
    for (int i = 0; i < cVagas; ++i) {
        int livre = cLivre;
        if (vagas[i].Estado.compare_exchange_strong(livre, cPreenchendo))
            return i;
    }
    return -1; // full: this one goes unregistered
}

// write() until done; what cannot be written is lost (the program is ending).
void EscreverTudo(int _ADescritor, const char* _ATexto, size_t _ATamanho) {
    while (_ATamanho > 0) {
        const ssize_t n = ::write(_ADescritor, _ATexto, _ATamanho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        _ATexto += n;
        _ATamanho -= static_cast<size_t>(n);
    }
}

const char* NomeSinal(int _ASinal) {
    switch (_ASinal) {
    case SIGTERM:
        return " (SIGTERM)";
    case SIGHUP:
        return " (SIGHUP)";
    case SIGINT:
        return " (SIGINT)";
    default:
        return "";
    }
}

// _ADigitos decimal digits of _AValor (zeros in front) at _ADestino; the place after them. Async-signal-safe.
char* Digitos(char* _ADestino, long _AValor, int _ADigitos) {
    for (int i = _ADigitos - 1; i >= 0; --i, _AValor /= 10)
        _ADestino[i] = static_cast<char>('0' + _AValor % 10);
    return _ADestino + _ADigitos;
}

// The local time as "2026-12-15 12:10:00 ", from time() and the offset kept at registration: localtime is no
// function for a signal handler. The civil date of a day count is Howard Hinnant's days_from_civil inverted.
// Async-signal-safe.
char* Momento(char* _ADestino) {
    const long long segundos = static_cast<long long>(::time(nullptr)) + gLinha.DeslocamentoUtc;
    long long dias = segundos / 86400;
    long long resto = segundos % 86400;
    if (resto < 0) {
        resto += 86400;
        --dias;
    }
    dias += 719468;
    const long long era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const long long diaDaEra = dias - era * 146097;
    const long long anoDaEra = (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
    const long long diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const long long mp = (5 * diaDoAno + 2) / 153;
    const long dia = static_cast<long>(diaDoAno - (153 * mp + 2) / 5 + 1);
    const long mes = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
    const long ano = static_cast<long>(anoDaEra + era * 400 + (mes <= 2 ? 1 : 0));
    char* p = Digitos(_ADestino, ano, 4);
    *p++ = '-';
    p = Digitos(p, mes, 2);
    *p++ = '-';
    p = Digitos(p, dia, 2);
    *p++ = ' ';
    p = Digitos(p, static_cast<long>(resto / 3600), 2);
    *p++ = ':';
    p = Digitos(p, static_cast<long>(resto / 60 % 60), 2);
    *p++ = ':';
    p = Digitos(p, static_cast<long>(resto % 60), 2);
    *p++ = ' ';
    return p;
}

// The time, the registered line, the signal's number and name, in one write (and one to the echo). Async-signal-safe.
void EscreverLinhaTermino(int _ASinal) {
    int estado = cEmUso;
    if (!gLinha.Estado.compare_exchange_strong(estado, cPreenchendo))
        return;
    char linha[sizeof gLinha.Texto + 64];
    size_t tamanho = static_cast<size_t>(Momento(linha) - linha);
    std::memcpy(linha + tamanho, gLinha.Texto, gLinha.Tamanho);
    tamanho += gLinha.Tamanho;
    char numero[16];
    size_t n = sizeof numero;
    for (unsigned valor = static_cast<unsigned>(_ASinal); n == sizeof numero || valor > 0; valor /= 10)
        numero[--n] = static_cast<char>('0' + valor % 10);
    std::memcpy(linha + tamanho, numero + n, sizeof numero - n);
    tamanho += sizeof numero - n;
    const char* nome = NomeSinal(_ASinal);
    std::memcpy(linha + tamanho, nome, std::strlen(nome));
    tamanho += std::strlen(nome);
    std::memcpy(linha + tamanho, "\n\n", 2);
    if (gLinha.Descritor >= 0)
        EscreverTudo(gLinha.Descritor, linha, tamanho + 2);
    if (gLinha.Eco >= 0)
        EscreverTudo(gLinha.Eco, linha, tamanho + 1);
}

// The thread that installed the handler: the one that starts and reaps the children, blocking the signals
// around each such step. Set before the handler is installed and never changed afterwards.
pthread_t gDono;
std::atomic<bool> gTemDono{false};

// Work that must be put right before the program ends (TTerminoAdiado), the signal kept for its end and when
// it came.
std::atomic<int> gAdiamentos{0};
std::atomic<int> gSinalPendente{0};
std::atomic<int64_t> gMomentoPendente{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);

// A signal this soon after the first is the same request sent twice (timeout(1), which a scheduled run's time
// limit uses, signals the program and then its whole process group), not a person insisting.
constexpr int64_t cRepeticaoNs = 1'000'000'000;

// libstdc++ reads the monotonic clock with a plain clock_gettime: no lock, no allocation, safe in a handler.
int64_t AgoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Ends every registered group, removes the registered files, writes the registered line and ends the program
// by the signal. Async-signal-safe.
void TerminarJa(int _ASinal) noexcept {
    LimparParaTermino();
    EscreverLinhaTermino(_ASinal);
    std::signal(_ASinal, SIG_DFL);
    std::raise(_ASinal); // in a handler: delivered with its default action once the handler returns
}

void TratarTermino(int _ASinal) {
    // Delivered to another thread (the window toolkit's, the Firebird client's), the signal goes to the owner,
    // where it waits for the end of a start or a reap that is going on; pthread_kill is async-signal-safe.
    if (gTemDono && !::pthread_equal(::pthread_self(), gDono)) {
        ::pthread_kill(gDono, _ASinal);
        return;
    }
    if (gAdiamentos.load() > 0) {
        int nenhum = 0;
        if (gSinalPendente.compare_exchange_strong(nenhum, _ASinal)) {
            gMomentoPendente = AgoraNs();
            // The children end now; the owner puts its work right and ends the program afterwards.
            for (TVagaGrupo& vaga : gGrupos)
                if (vaga.Estado == cEmUso)
                    ::kill(-vaga.Grupo, SIGKILL);
            return;
        }
        if (AgoraNs() - gMomentoPendente.load() < cRepeticaoNs)
            return;
    }
    TerminarJa(_ASinal);
}

constexpr int cSinaisAviso[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the announcing pipe while a TAvisoTermino lives, and when the first signal came since (0: none).
std::atomic<int> gAvisoEscrita{-1};
std::atomic<int64_t> gPrimeiroAviso{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);

// The first signal goes down the pipe for the object's thread; one that comes later ends the program at once.
void TratarAviso(int _ASinal) {
    const int escrita = gAvisoEscrita;
    const int64_t agora = std::max<int64_t>(AgoraNs(), 1);
    int64_t primeiro = 0;
    if (escrita >= 0 && !gPrimeiroAviso.compare_exchange_strong(primeiro, agora)) {
        if (agora - primeiro < cRepeticaoNs)
            return;
        TerminarJa(_ASinal);
        return;
    }
    if (escrita < 0) {
        TerminarJa(_ASinal);
        return;
    }
    const int erroAnterior = errno;
    const auto byte = static_cast<unsigned char>(_ASinal);
    while (::write(escrita, &byte, 1) < 0 && errno == EINTR) {
    }
    errno = erroAnterior;
}

void InstalarAviso(struct sigaction* _AAnteriores) {
    struct sigaction acao {};
    acao.sa_handler = TratarAviso;
    acao.sa_flags = SA_RESTART; // the libraries' own calls go on undisturbed
    sigemptyset(&acao.sa_mask);
    for (const int sinal : cSinaisAviso)
        sigaddset(&acao.sa_mask, sinal);
    for (size_t i = 0; i < std::size(cSinaisAviso); ++i)
        ::sigaction(cSinaisAviso[i], &acao, _AAnteriores != nullptr ? &_AAnteriores[i] : nullptr);
}

} // namespace

TTerminoAdiado::TTerminoAdiado() {
    ++gAdiamentos;
}

TTerminoAdiado::~TTerminoAdiado() {
    if (--gAdiamentos > 0)
        return;
    if (const int sinal = gSinalPendente.exchange(0); sinal != 0) {
        TSinaisTerminoBloqueados bloqueio; // a second signal must not cut the clean-up short
        TerminarJa(sinal);
    }
}

int SinalTerminoPendente() noexcept {
    return gSinalPendente.load();
}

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

TLinhaTermino::TLinhaTermino(intptr_t _ANativo, const std::string& _ATexto, bool _AEcoErroPadrao) {
    const int descritor = _ANativo >= 0 && _ANativo <= INT_MAX ? static_cast<int>(_ANativo) : -1;
    int livre = cLivre;
    if ((descritor < 0 && !_AEcoErroPadrao) || !gLinha.Estado.compare_exchange_strong(livre, cPreenchendo))
        return;
    gLinha.Descritor = descritor;
    gLinha.Eco = _AEcoErroPadrao ? STDERR_FILENO : -1;
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&agora, &local);
    gLinha.DeslocamentoUtc = local.tm_gmtoff;
    gLinha.Tamanho = std::min(_ATexto.size(), sizeof gLinha.Texto - 1);
    std::memcpy(gLinha.Texto, _ATexto.data(), gLinha.Tamanho);
    gLinha.Estado = cEmUso;
    FRegistrada = true;
}

TLinhaTermino::TLinhaTermino(TCanalPadrao _ACanal, const std::string& _ATexto)
    : TLinhaTermino(_ACanal == TCanalPadrao::Erro    ? STDERR_FILENO
                    : _ACanal == TCanalPadrao::Saida ? STDOUT_FILENO
                                                     : -1,
                    _ATexto) {}

TLinhaTermino::~TLinhaTermino() {
    if (FRegistrada)
        gLinha.Estado = cLivre;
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

void InstalarTerminoLimpo(bool _AComInterrupcao) {
    gDono = ::pthread_self();
    gTemDono = true;
    struct sigaction acao {};
    acao.sa_handler = TratarTermino;
    sigemptyset(&acao.sa_mask);
    sigaddset(&acao.sa_mask, SIGTERM);
    sigaddset(&acao.sa_mask, SIGHUP);
    sigaddset(&acao.sa_mask, SIGINT);
    ::sigaction(SIGTERM, &acao, nullptr);
    ::sigaction(SIGHUP, &acao, nullptr);
    if (_AComInterrupcao)
        ::sigaction(SIGINT, &acao, nullptr);
}

namespace {
void (*gTratarInterrupcao)() noexcept = nullptr;

void AoInterromper(int) {
    if (gTratarInterrupcao != nullptr)
        gTratarInterrupcao();
}
} // namespace

void InstalarInterrupcao(void (*_ATratar)() noexcept) {
    gTratarInterrupcao = _ATratar;
    struct sigaction acao {};
    acao.sa_handler = AoInterromper;
    sigemptyset(&acao.sa_mask);
    ::sigaction(SIGINT, &acao, nullptr);
}

void SairImediatamente(int _ACodigo) noexcept {
    ::_exit(_ACodigo);
}

// The requests are blocked for the time of the wait (the worker's thread inherits that) and taken by the
// waiting thread with sigtimedwait: no handler runs inside a library call.
struct TEsperaTermino::TEstado {
    sigset_t Sinais;
    sigset_t Anteriores;
};

TEsperaTermino::TEsperaTermino() : FEstado(std::make_unique<TEstado>()) {
    ::sigemptyset(&FEstado->Sinais);
    ::sigaddset(&FEstado->Sinais, SIGINT);
    ::sigaddset(&FEstado->Sinais, SIGTERM);
    ::sigaddset(&FEstado->Sinais, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &FEstado->Sinais, &FEstado->Anteriores);
}

TEsperaTermino::~TEsperaTermino() {
    // A request that came after the work ended is not left pending to end the process later.
    const timespec nada{};
    while (::sigtimedwait(&FEstado->Sinais, nullptr, &nada) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &FEstado->Anteriores, nullptr);
}

int TEsperaTermino::Aguardar(int _AMilissegundos) const {
    const timespec espera{_AMilissegundos / 1000, (_AMilissegundos % 1000) * 1000000L};
    const int sinal = ::sigtimedwait(&FEstado->Sinais, nullptr, &espera);
    return sinal > 0 ? sinal : 0;
}

struct TAvisoTermino::TEstado {
    std::function<void(int)> Aviso;
    std::chrono::milliseconds Limite;
    int Leitura = -1;
    int Escrita = -1;
    struct sigaction Anteriores[std::size(cSinaisAviso)] = {};
    std::thread Vigia;

    // The object's thread: hands the first signal on, then gives the program its time to end.
    void Vigiar() {
        sigset_t sinais;
        sigemptyset(&sinais);
        for (const int sinal : cSinaisAviso)
            sigaddset(&sinais, sinal);
        ::pthread_sigmask(SIG_UNBLOCK, &sinais, nullptr);
        unsigned char byte = 0;
        ssize_t lidos = 0;
        while ((lidos = ::read(Leitura, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (lidos <= 0 || byte == 0)
            return; // the object ends
        try {
            Aviso(byte);
        } catch (...) {
            TerminarJa(byte);
        }
        const auto prazo = std::chrono::steady_clock::now() + Limite;
        for (;;) {
            const auto resta =
                std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now());
            pollfd espera{Leitura, POLLIN, 0};
            const int pronto = ::poll(&espera, 1, static_cast<int>(std::max<int64_t>(resta.count(), 0)));
            if (pronto > 0)
                return; // the program ended in time
            if (pronto == 0)
                TerminarJa(byte);
        }
    }
};

TAvisoTermino::TAvisoTermino(std::function<void(int)> _AAviso, std::chrono::milliseconds _ALimite)
    : FEstado(std::make_unique<TEstado>()) {
    FEstado->Aviso = std::move(_AAviso);
    FEstado->Limite = _ALimite;
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    FEstado->Leitura = tubo[0];
    FEstado->Escrita = tubo[1];
    FEstado->Vigia = std::thread([estado = FEstado.get()] { estado->Vigiar(); });
    gPrimeiroAviso = 0;
    gAvisoEscrita = FEstado->Escrita;
    InstalarAviso(FEstado->Anteriores);
}

TAvisoTermino::~TAvisoTermino() {
    for (size_t i = 0; i < std::size(cSinaisAviso); ++i)
        ::sigaction(cSinaisAviso[i], &FEstado->Anteriores[i], nullptr);
    gAvisoEscrita = -1;
    const unsigned char fim = 0;
    while (::write(FEstado->Escrita, &fim, 1) < 0 && errno == EINTR) {
    }
    FEstado->Vigia.join();
    ::close(FEstado->Leitura);
    ::close(FEstado->Escrita);
}

void TAvisoTermino::Reafirmar() {
    if (gAvisoEscrita >= 0)
        InstalarAviso(nullptr);
}

} // namespace plataforma
