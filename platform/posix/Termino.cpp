#include "platform/Termino.h"

#include "platform/Terminal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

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

void TratarTermino(int _ASinal) {
    // Delivered to another thread (the window toolkit's, the Firebird client's), the signal goes to the owner,
    // where it waits for the end of a start or a reap that is going on; pthread_kill is async-signal-safe.
    if (gTemDono && !::pthread_equal(::pthread_self(), gDono)) {
        ::pthread_kill(gDono, _ASinal);
        return;
    }
    LimparParaTermino();
    EscreverLinhaTermino(_ASinal);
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

TLinhaTermino::TLinhaTermino(int _ADescritor, const std::string& _ATexto, int _AEco) {
    int livre = cLivre;
    if ((_ADescritor < 0 && _AEco < 0) || !gLinha.Estado.compare_exchange_strong(livre, cPreenchendo))
        return;
    gLinha.Descritor = _ADescritor;
    gLinha.Eco = _AEco;
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&agora, &local);
    gLinha.DeslocamentoUtc = local.tm_gmtoff;
    gLinha.Tamanho = std::min(_ATexto.size(), sizeof gLinha.Texto - 1);
    std::memcpy(gLinha.Texto, _ATexto.data(), gLinha.Tamanho);
    gLinha.Estado = cEmUso;
    FRegistrada = true;
}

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

} // namespace plataforma
