#include "platform/Termino.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Terminal.h"
#include "platform/windows/CanalWindows.h"
#include "platform/windows/Largo.h"
#include "platform/windows/TerminoWindows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// Windows has no signals: the console tells a console program through a handler that it calls on a thread of
// its own. Ctrl-C and Ctrl-Break are the interruption; closing the console window, logging off and shutting
// down are the termination, and for those Windows ends the program as soon as the handler returns (or after a
// few seconds if it does not), so the handler finishes the clean-up before it returns, or never returns while
// the owner puts its work right. The clean-up ends the registered jobs (each child's whole tree), removes the
// registered files, writes the registered line and ends the program with 128 + the number of the request, as a
// shell reports a program ended by that signal.

namespace plataforma {

namespace {

// The handler and the owners meet under this lock; the same thread may take it again (a clean-up that the
// owner's own thread runs).
std::recursive_mutex& Trava() {
    static std::recursive_mutex trava;
    return trava;
}

constexpr int cVagas = 16;

struct TVagaJob {
    bool EmUso = false;
    HANDLE Job = nullptr;
    HANDLE Processo = nullptr;
};

struct TVagaArquivo {
    bool EmUso = false;
    std::wstring Caminho;
};

TVagaJob gJobs[cVagas];
TVagaArquivo gArquivos[cVagas];

struct TVagaLinha {
    bool EmUso = false;
    HANDLE Arquivo = nullptr;
    bool Eco = false;
    long long DeslocamentoUtc = 0; // in 100 ns, local minus UTC when the line was registered
    std::string Texto;
};
TVagaLinha gLinha;

// What the jobs' processes end with when we end them: what a shell shows for a program killed by SIGKILL.
constexpr UINT cCodigoEncerrado = 128 + 9;

template <typename TVaga> int ReservarVaga(TVaga (&vagas)[cVagas]) {
    for (int i = 0; i < cVagas; ++i)
        if (!vagas[i].EmUso)
            return i;
    return -1; // full: this one goes unregistered
}

const char* NomeEvento(unsigned long _ATipo) {
    switch (_ATipo) {
    case CTRL_C_EVENT:
        return " (CTRL_C_EVENT)";
    case CTRL_BREAK_EVENT:
        return " (CTRL_BREAK_EVENT)";
    case CTRL_CLOSE_EVENT:
        return " (CTRL_CLOSE_EVENT)";
    case CTRL_LOGOFF_EVENT:
        return " (CTRL_LOGOFF_EVENT)";
    case CTRL_SHUTDOWN_EVENT:
        return " (CTRL_SHUTDOWN_EVENT)";
    default:
        return "";
    }
}

long long ComoNumero(const FILETIME& _AMomento) {
    return static_cast<long long>((static_cast<unsigned long long>(_AMomento.dwHighDateTime) << 32) |
                                  _AMomento.dwLowDateTime);
}

// "2026-12-15 12:10:00 ": now, with the offset from UTC kept at registration.
std::string Momento() {
    FILETIME agora{};
    ::GetSystemTimeAsFileTime(&agora);
    const auto local = static_cast<unsigned long long>(ComoNumero(agora) + gLinha.DeslocamentoUtc);
    const FILETIME momento{static_cast<DWORD>(local & 0xFFFFFFFFu), static_cast<DWORD>(local >> 32)};
    SYSTEMTIME campos{};
    ::FileTimeToSystemTime(&momento, &campos);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04u-%02u-%02u %02u:%02u:%02u ", campos.wYear, campos.wMonth, campos.wDay,
                  campos.wHour, campos.wMinute, campos.wSecond);
    return texto;
}

// The time, the registered line, the request's number and the console event, into the file and the echo.
void EscreverLinhaTermino(int _ASinal, unsigned long _ATipo) {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    if (!gLinha.EmUso)
        return;
    gLinha.EmUso = false; // once
    const std::string linha = Momento() + gLinha.Texto + std::to_string(_ASinal) + NomeEvento(_ATipo) + "\n";
    if (gLinha.Arquivo != nullptr)
        windows::EscreverNativo(gLinha.Arquivo, linha + "\n");
    if (gLinha.Eco)
        windows::EscreverNativo(::GetStdHandle(STD_ERROR_HANDLE), linha);
}

// Work that must be put right before the program ends (TTerminoAdiado), the request kept for its end and when
// it came.
std::atomic<int> gAdiamentos{0};
std::atomic<int> gSinalPendente{0};
std::atomic<unsigned long> gTipoPendente{0};
std::atomic<int64_t> gMomentoPendente{0};

// A request this soon after the first is the same one sent twice, not a person insisting.
constexpr int64_t cRepeticaoNs = 1'000'000'000;

int64_t AgoraNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void EncerrarJobs() {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    for (TVagaJob& vaga : gJobs)
        if (vaga.EmUso)
            ::TerminateJobObject(vaga.Job, cCodigoEncerrado);
}

[[noreturn]] void TerminarJa(int _ASinal, unsigned long _ATipo) noexcept {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    LimparParaTermino();
    EscreverLinhaTermino(_ASinal, _ATipo);
    SairImediatamente(128 + _ASinal);
}

// The handler of a close, log-off or shutdown must not return while the program still has work to put right:
// Windows would end it there. The program ends itself (or Windows does when its patience ends).
[[noreturn]] void AguardarFimPrograma() {
    for (;;)
        ::Sleep(INFINITE);
}

bool EhFechamento(unsigned long _ATipo) {
    return _ATipo == CTRL_CLOSE_EVENT || _ATipo == CTRL_LOGOFF_EVENT || _ATipo == CTRL_SHUTDOWN_EVENT;
}

void TratarTermino(int _ASinal, unsigned long _ATipo) {
    if (gAdiamentos.load() > 0) {
        int nenhum = 0;
        if (gSinalPendente.compare_exchange_strong(nenhum, _ASinal)) {
            gTipoPendente = _ATipo;
            gMomentoPendente = AgoraNs();
            EncerrarJobs(); // a step that waits for a child returns at once; the owner ends the program later
            return;
        }
        if (AgoraNs() - gMomentoPendente.load() < cRepeticaoNs)
            return;
    }
    TerminarJa(_ASinal, _ATipo);
}

// What a Ctrl-C does: nothing of ours (the system's default, which ends the program), the front end's own
// handler, or the clean end.
enum TModoInterrupcao : int { cPadrao, cTratar, cLimpo };
std::atomic<int> gModoInterrupcao{cPadrao};
std::atomic<void (*)() noexcept> gTratarInterrupcao{nullptr};
std::atomic<bool> gTerminoLimpo{false};

std::atomic<uint64_t> gInterrupcoes{0};

// The objects that take the requests for themselves while they live (TEsperaTermino, TAvisoTermino).
class TReceptor {
public:
    virtual ~TReceptor() = default;
    virtual void Receber(int _ASinal, unsigned long _ATipo) = 0;
};
std::mutex gTravaReceptor;
TReceptor* gReceptor = nullptr;

BOOL WINAPI Tratador(DWORD _ATipo) {
    return windows::TratarControleConsole(_ATipo) ? TRUE : FALSE;
}

std::atomic<bool> gTratadorInstalado{false};

void InstalarTratador() {
    if (!gTratadorInstalado.exchange(true))
        ::SetConsoleCtrlHandler(Tratador, TRUE);
}

} // namespace

namespace windows {

void TJobTermino::Registrar(void* _AJob, void* _AProcesso) {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    Liberar();
    FVaga = ReservarVaga(gJobs);
    if (FVaga < 0)
        return;
    gJobs[FVaga] = {true, static_cast<HANDLE>(_AJob), static_cast<HANDLE>(_AProcesso)};
}

void TJobTermino::Liberar() noexcept {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    if (FVaga >= 0)
        gJobs[FVaga] = {};
    FVaga = -1;
}

TBloqueioTermino::TBloqueioTermino() {
    Trava().lock();
}

TBloqueioTermino::~TBloqueioTermino() {
    Trava().unlock();
}

void* EventoInterrupcao() {
    static const HANDLE evento = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return evento;
}

uint64_t ContagemInterrupcoes() {
    return gInterrupcoes.load();
}

int TratarControleConsole(unsigned long _ATipo) {
    const bool interrupcao = _ATipo == CTRL_C_EVENT || _ATipo == CTRL_BREAK_EVENT;
    const int sinal = interrupcao ? cSinalInterrupcao : cSinalTermino;
    bool tomado = false; // by an object that takes the requests for itself
    {
        const std::lock_guard<std::mutex> trava(gTravaReceptor);
        if (gReceptor != nullptr)
            gReceptor->Receber(sinal, _ATipo);
        tomado = gReceptor != nullptr;
    }
    if (!tomado && interrupcao && gModoInterrupcao.load() == cTratar) {
        if (const auto tratar = gTratarInterrupcao.load())
            tratar();
        // After the front end's flag: a read that wakes up finds it set.
        ++gInterrupcoes;
        ::SetEvent(EventoInterrupcao());
        return 1;
    }
    if (!tomado) {
        if (interrupcao ? gModoInterrupcao.load() != cLimpo : !gTerminoLimpo.load())
            return 0; // the system's default: the program ends
        TratarTermino(sinal, _ATipo);
    }
    if (EhFechamento(_ATipo))
        AguardarFimPrograma();
    return 1;
}

void ReafirmarTratadorConsole() {
    if (gTratadorInstalado.load()) {
        ::SetConsoleCtrlHandler(Tratador, FALSE);
        ::SetConsoleCtrlHandler(Tratador, TRUE);
    }
}

} // namespace windows

TTerminoAdiado::TTerminoAdiado() {
    ++gAdiamentos;
}

TTerminoAdiado::~TTerminoAdiado() {
    if (--gAdiamentos > 0)
        return;
    if (const int sinal = gSinalPendente.exchange(0); sinal != 0)
        TerminarJa(sinal, gTipoPendente.load());
}

int SinalTerminoPendente() noexcept {
    return gSinalPendente.load();
}

TArquivoTermino::TArquivoTermino(const std::string& _ACaminho) {
    if (_ACaminho.empty())
        return;
    std::wstring caminho = windows::CaminhoLargo(_ACaminho);
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    FVaga = ReservarVaga(gArquivos);
    if (FVaga >= 0)
        gArquivos[FVaga] = {true, std::move(caminho)};
}

TArquivoTermino::~TArquivoTermino() {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    if (FVaga >= 0)
        gArquivos[FVaga] = {};
}

TLinhaTermino::TLinhaTermino(intptr_t _ANativo, const std::string& _ATexto, bool _AEcoErroPadrao) {
    if (_ANativo < 0 && !_AEcoErroPadrao)
        return;
    FILETIME utc{};
    FILETIME local{};
    ::GetSystemTimeAsFileTime(&utc);
    ::FileTimeToLocalFileTime(&utc, &local);
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    if (gLinha.EmUso)
        return;
    gLinha.EmUso = true;
    gLinha.Arquivo = _ANativo >= 0 ? reinterpret_cast<HANDLE>(_ANativo) : nullptr;
    gLinha.Eco = _AEcoErroPadrao;
    gLinha.DeslocamentoUtc = ComoNumero(local) - ComoNumero(utc);
    gLinha.Texto = _ATexto.substr(0, 200);
    FRegistrada = true;
}

namespace {
intptr_t HandlePadrao(TCanalPadrao _ACanal) {
    if (_ACanal == TCanalPadrao::Entrada)
        return -1;
    const HANDLE handle = ::GetStdHandle(_ACanal == TCanalPadrao::Erro ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(handle);
}
} // namespace

TLinhaTermino::TLinhaTermino(TCanalPadrao _ACanal, const std::string& _ATexto)
    : TLinhaTermino(HandlePadrao(_ACanal), _ATexto) {}

TLinhaTermino::~TLinhaTermino() {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    if (FRegistrada)
        gLinha = {};
}

void LimparParaTermino() noexcept {
    const std::lock_guard<std::recursive_mutex> trava(Trava());
    EncerrarJobs();
    // Once every process of a job is gone, nothing of it writes any more (nor holds a file open), so a file
    // removed now stays removed.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (TVagaJob& vaga : gJobs) {
        if (!vaga.EmUso)
            continue;
        ::WaitForSingleObject(vaga.Processo, 5000);
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION contas{};
        while (::QueryInformationJobObject(vaga.Job, JobObjectBasicAccountingInformation, &contas, sizeof contas,
                                           nullptr) &&
               contas.ActiveProcesses > 0 && std::chrono::steady_clock::now() < limite)
            ::Sleep(10);
    }
    for (TVagaArquivo& vaga : gArquivos)
        if (vaga.EmUso)
            ::DeleteFileW(vaga.Caminho.c_str());
    RestaurarEcoParaTermino();
}

void InstalarTerminoLimpo(bool _AComInterrupcao) {
    gTerminoLimpo = true;
    if (_AComInterrupcao)
        gModoInterrupcao = cLimpo;
    InstalarTratador();
}

void InstalarInterrupcao(void (*_ATratar)() noexcept) {
    gTratarInterrupcao = _ATratar;
    gModoInterrupcao = cTratar;
    InstalarTratador();
}

void SairImediatamente(int _ACodigo) noexcept {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(_ACodigo));
    ::ExitProcess(static_cast<UINT>(_ACodigo)); // not reached: TerminateProcess does not return for ourselves
}

// The requests wait in an event for Aguardar instead of ending the program.
struct TEsperaTermino::TEstado : TReceptor {
    HANDLE Evento = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> Sinal{0};

    void Receber(int _ASinal, unsigned long) override {
        int nenhum = 0;
        Sinal.compare_exchange_strong(nenhum, _ASinal);
        ::SetEvent(Evento);
    }
};

TEsperaTermino::TEsperaTermino() : FEstado(std::make_unique<TEstado>()) {
    {
        const std::lock_guard<std::mutex> trava(gTravaReceptor);
        gReceptor = FEstado.get();
    }
    InstalarTratador();
}

TEsperaTermino::~TEsperaTermino() {
    {
        const std::lock_guard<std::mutex> trava(gTravaReceptor);
        if (gReceptor == FEstado.get())
            gReceptor = nullptr;
    }
    ::CloseHandle(FEstado->Evento);
}

int TEsperaTermino::Aguardar(int _AMilissegundos) const {
    if (::WaitForSingleObject(FEstado->Evento, static_cast<DWORD>(std::max(_AMilissegundos, 0))) != WAIT_OBJECT_0)
        return 0;
    return FEstado->Sinal.exchange(0);
}

struct TAvisoTermino::TEstado : TReceptor {
    std::function<void(int)> Aviso;
    std::chrono::milliseconds Limite{0};
    HANDLE Chegou = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE Fim = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> Sinal{0};
    std::atomic<unsigned long> Tipo{0};
    std::atomic<int64_t> Primeiro{0};
    std::thread Vigia;

    // The first request goes to the object's thread; a later one (not the same one sent twice) ends the program.
    void Receber(int _ASinal, unsigned long _ATipo) override {
        const int64_t agora = std::max<int64_t>(AgoraNs(), 1);
        int64_t primeiro = 0;
        if (!Primeiro.compare_exchange_strong(primeiro, agora)) {
            if (agora - primeiro >= cRepeticaoNs)
                TerminarJa(_ASinal, _ATipo);
            return;
        }
        Sinal = _ASinal;
        Tipo = _ATipo;
        ::SetEvent(Chegou);
    }

    // Hands the first request on, then gives the program its time to end.
    void Vigiar() {
        const HANDLE esperados[] = {Chegou, Fim};
        if (::WaitForMultipleObjects(2, esperados, FALSE, INFINITE) != WAIT_OBJECT_0)
            return; // the object ends
        try {
            Aviso(Sinal.load());
        } catch (...) {
            TerminarJa(Sinal.load(), Tipo.load());
        }
        if (::WaitForSingleObject(Fim, static_cast<DWORD>(Limite.count())) == WAIT_TIMEOUT)
            TerminarJa(Sinal.load(), Tipo.load());
    }
};

TAvisoTermino::TAvisoTermino(std::function<void(int)> _AAviso, std::chrono::milliseconds _ALimite)
    : FEstado(std::make_unique<TEstado>()) {
    FEstado->Aviso = std::move(_AAviso);
    FEstado->Limite = std::max(_ALimite, std::chrono::milliseconds(0));
    FEstado->Vigia = std::thread([estado = FEstado.get()] { estado->Vigiar(); });
    {
        const std::lock_guard<std::mutex> trava(gTravaReceptor);
        gReceptor = FEstado.get();
    }
    InstalarTratador();
}

TAvisoTermino::~TAvisoTermino() {
    {
        const std::lock_guard<std::mutex> trava(gTravaReceptor);
        if (gReceptor == FEstado.get())
            gReceptor = nullptr;
    }
    ::SetEvent(FEstado->Fim);
    FEstado->Vigia.join();
    ::CloseHandle(FEstado->Chegou);
    ::CloseHandle(FEstado->Fim);
}

void TAvisoTermino::Reafirmar() {
    windows::ReafirmarTratadorConsole();
}

} // namespace plataforma
