#include "platform/Processo.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/Citacao.h"
#include "platform/windows/CanalWindows.h"
#include "platform/windows/Largo.h"
#include "platform/windows/Manipulador.h"
#include "platform/windows/TerminoWindows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Each child runs in a job of its own: whatever it starts is in the job too, and ending the job ends them all
// (a cmd.exe and the 7-Zip it runs, gbak and what it starts). The job ends with the last handle to it, so even a
// program of ours that is killed outright leaves none of its tools running.

namespace plataforma {

using windows::Largo;
using windows::TManipulador;

namespace {

// What a process ends with when we end its job: what a shell shows for a program killed by SIGKILL (or asked to
// end by SIGTERM).
constexpr UINT cCodigoEncerrado = 128 + 9;
constexpr UINT cCodigoTerminoPedido = 128 + 15;

thread_local TAvisoInicioProcesso* gAvisoInicio = nullptr;

// The command line of the next start on this thread when given whole (cmd.exe reads its own line, by rules
// that the argument quoting does not follow).
thread_local const std::wstring* gLinhaPronta = nullptr;

} // namespace

TAvisoInicioProcesso::TAvisoInicioProcesso(std::function<void(TIdProcesso)> _AAviso)
    : FAviso(std::move(_AAviso)), FAnterior(gAvisoInicio) {
    gAvisoInicio = this;
}

TAvisoInicioProcesso::~TAvisoInicioProcesso() {
    gAvisoInicio = FAnterior;
}

void TAvisoInicioProcesso::Avisar(TIdProcesso _AId) {
    if (gAvisoInicio != nullptr && gAvisoInicio->FAviso)
        gAvisoInicio->FAviso(_AId);
}

// The registration goes before the handles it names are closed (members end in reverse order).
struct TProcesso::TEstado {
    TManipulador Processo;
    TManipulador Job;
    DWORD Id = 0;
    windows::TJobTermino Registro;
    TCanalEntrada Saida;
    bool Encerrado = false; // EncerrarGrupo ended the job while the child had not ended yet
    bool ConsoleCompartilhado = false;
    int ErroCanais = 0;
};

TProcesso::TProcesso() : FEstado(std::make_unique<TEstado>()) {}

TProcesso::~TProcesso() {
    if (Iniciado()) {
        EncerrarGrupo();
        Aguardar();
    }
}

bool TProcesso::Iniciado() const {
    return FEstado->Processo.Valido();
}

TIdProcesso TProcesso::Id() const {
    return Iniciado() ? static_cast<TIdProcesso>(FEstado->Id) : -1;
}

int TProcesso::ErroCanais() const {
    return FEstado->ErroCanais;
}

namespace {

int UltimoErroSistema() {
    return static_cast<int>(::GetLastError());
}

// Our environment with the extra "NAME=value" texts, as the block CreateProcessW takes: an extra name replaces
// ours (names are compared without regard to case, as Windows does), and the block is sorted by name.
std::wstring AmbienteDoFilho(const std::vector<std::string>& _AExtra) {
    std::vector<std::wstring> variaveis;
    for (const std::string& extra : _AExtra)
        variaveis.push_back(Largo(extra));
    auto mesmoNome = [](const std::wstring& _AVariavel, const std::wstring& _AOutra) {
        // "=C:=C:\x" keeps a drive's current folder: its name starts after the first "=".
        const size_t fim = _AVariavel.find(L'=', 1);
        return _AOutra.size() > fim && _AOutra[fim] == L'=' &&
               ::CompareStringOrdinal(_AVariavel.c_str(), static_cast<int>(fim), _AOutra.c_str(), static_cast<int>(fim),
                                      TRUE) == CSTR_EQUAL;
    };
    const size_t extras = variaveis.size();
    if (wchar_t* bloco = ::GetEnvironmentStringsW()) {
        for (const wchar_t* v = bloco; *v != L'\0'; v += std::wcslen(v) + 1) {
            const std::wstring variavel(v);
            if (std::none_of(variaveis.begin(), variaveis.begin() + static_cast<std::ptrdiff_t>(extras),
                             [&](const std::wstring& extra) { return mesmoNome(variavel, extra); }))
                variaveis.push_back(variavel);
        }
        ::FreeEnvironmentStringsW(bloco);
    }
    std::sort(variaveis.begin(), variaveis.end(), [](const std::wstring& a, const std::wstring& b) {
        const size_t fimA = std::min(a.find(L'=', 1), a.size());
        const size_t fimB = std::min(b.find(L'=', 1), b.size());
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(fimA), b.c_str(), static_cast<int>(fimB), TRUE) ==
               CSTR_LESS_THAN;
    });
    std::wstring resultado;
    for (const std::wstring& variavel : variaveis)
        resultado += variavel + L'\0';
    return resultado + L'\0';
}

std::wstring LinhaDeComando(const std::vector<std::string>& _AArgumentos) {
    return Largo(JuntarParametros(_AArgumentos));
}

// A pipe that already holds the whole text and is closed for writing, for a child's standard input. The text
// has to fit into the pipe at once, since nobody writes while the child runs: the pipe is made that large, and
// a write that would have to wait is an error rather than a hang.
int CriarEntrada(const std::string& _ATexto, TManipulador& _ALeitura) {
    HANDLE leitura = nullptr;
    HANDLE escrita = nullptr;
    if (!::CreatePipe(&leitura, &escrita, nullptr, static_cast<DWORD>(std::max<size_t>(_ATexto.size() + 1, 4096))))
        return UltimoErroSistema();
    TManipulador guardaLeitura(leitura);
    TManipulador guardaEscrita(escrita);
    DWORD modo = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (!::SetNamedPipeHandleState(escrita, &modo, nullptr, nullptr))
        return UltimoErroSistema();
    for (size_t feito = 0; feito < _ATexto.size();) {
        DWORD escritos = 0;
        const auto parte = static_cast<DWORD>(std::min<size_t>(_ATexto.size() - feito, 1u << 30));
        if (!::WriteFile(escrita, _ATexto.data() + feito, parte, &escritos, nullptr))
            return UltimoErroSistema();
        if (escritos == 0)
            return ERROR_INSUFFICIENT_BUFFER;
        feito += escritos;
    }
    _ALeitura = std::move(guardaLeitura);
    return 0;
}

// The handles a child inherits: copies of ours made inheritable for the start only, and named in the start's
// handle list, so that no other handle of ours reaches the child (nor one that another thread is about to hand
// to a child of its own).
class THerancas {
public:
    // The inheritable copy of _AHandle (one copy per handle); nullptr when it cannot be made.
    HANDLE Herdar(HANDLE _AHandle) {
        for (size_t i = 0; i < FOriginais.size(); ++i)
            if (FOriginais[i] == _AHandle)
                return FCopias[i].Valor();
        HANDLE copia = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), _AHandle, ::GetCurrentProcess(), &copia, 0, TRUE,
                               DUPLICATE_SAME_ACCESS))
            return nullptr;
        FOriginais.push_back(_AHandle);
        FCopias.emplace_back(copia);
        FLista.push_back(copia);
        return copia;
    }

    std::vector<HANDLE>& Lista() { return FLista; }

private:
    std::vector<HANDLE> FOriginais;
    std::vector<TManipulador> FCopias;
    std::vector<HANDLE> FLista;
};

// The attribute list of a start, with the handle list in it.
class TAtributos {
public:
    int Preparar(std::vector<HANDLE>& _AHandles) {
        SIZE_T tamanho = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &tamanho);
        FMemoria = std::make_unique<char[]>(tamanho);
        auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FMemoria.get());
        if (!::InitializeProcThreadAttributeList(lista, 1, 0, &tamanho))
            return UltimoErroSistema();
        FLista = lista;
        if (!::UpdateProcThreadAttribute(lista, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, _AHandles.data(),
                                         _AHandles.size() * sizeof(HANDLE), nullptr, nullptr))
            return UltimoErroSistema();
        return 0;
    }
    ~TAtributos() {
        if (FLista != nullptr)
            ::DeleteProcThreadAttributeList(FLista);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST Lista() const { return FLista; }

private:
    std::unique_ptr<char[]> FMemoria;
    LPPROC_THREAD_ATTRIBUTE_LIST FLista = nullptr;
};

HANDLE HandlePadrao(DWORD _AQual, HANDLE _ANulo) {
    const HANDLE handle = ::GetStdHandle(_AQual);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE ? _ANulo : handle;
}

// A job that ends every process in it when its last handle closes.
int CriarJob(TManipulador& _AJob) {
    TManipulador job(::CreateJobObjectW(nullptr, nullptr));
    if (!job.Valido())
        return UltimoErroSistema();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job.Valor(), JobObjectExtendedLimitInformation, &limites, sizeof limites))
        return UltimoErroSistema();
    _AJob = std::move(job);
    return 0;
}

// CreateProcessW tells a missing working folder by ERROR_DIRECTORY, as it does a file given as the folder.
int ErroInicio(int _AErro, const std::string& _APasta) {
    if (_AErro == ERROR_DIRECTORY && !_APasta.empty() &&
        ::GetFileAttributesW(windows::CaminhoLargo(_APasta).c_str()) == INVALID_FILE_ATTRIBUTES)
        return ERROR_PATH_NOT_FOUND;
    return _AErro;
}

} // namespace

int TProcesso::Iniciar(const std::string& _APrograma, const std::vector<std::string>& _AArgumentos,
                       const TOpcoesInicio& _AOpcoes) {
    if (Iniciado())
        return ERROR_BUSY;
    FEstado->ErroCanais = 0;
    TPipe saida;
    if (_AOpcoes.Saida == TSaidaFilho::Capturada)
        FEstado->ErroCanais = CriarPipe(saida);
    TManipulador entrada;
    if (FEstado->ErroCanais == 0 && !_AOpcoes.Entrada.empty())
        FEstado->ErroCanais = CriarEntrada(_AOpcoes.Entrada, entrada);
    TManipulador nulo(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (FEstado->ErroCanais == 0 && !nulo.Valido())
        FEstado->ErroCanais = UltimoErroSistema();
    if (FEstado->ErroCanais != 0)
        return FEstado->ErroCanais;

    THerancas herancas;
    STARTUPINFOEXW inicio{};
    inicio.StartupInfo.cb = sizeof inicio;
    inicio.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    inicio.StartupInfo.hStdInput = herancas.Herdar(entrada.Valido() ? entrada.Valor() : nulo.Valor());
    switch (_AOpcoes.Saida) {
    case TSaidaFilho::Capturada:
        inicio.StartupInfo.hStdOutput = herancas.Herdar(reinterpret_cast<HANDLE>(saida.Escrita.Nativo()));
        inicio.StartupInfo.hStdError = inicio.StartupInfo.hStdOutput;
        break;
    case TSaidaFilho::Descartada:
        inicio.StartupInfo.hStdOutput = inicio.StartupInfo.hStdError = herancas.Herdar(nulo.Valor());
        break;
    case TSaidaFilho::Nossa:
        inicio.StartupInfo.hStdOutput = herancas.Herdar(HandlePadrao(STD_OUTPUT_HANDLE, nulo.Valor()));
        inicio.StartupInfo.hStdError = herancas.Herdar(HandlePadrao(STD_ERROR_HANDLE, nulo.Valor()));
        break;
    }
    if (inicio.StartupInfo.hStdInput == nullptr || inicio.StartupInfo.hStdOutput == nullptr ||
        inicio.StartupInfo.hStdError == nullptr)
        return FEstado->ErroCanais = UltimoErroSistema();
    TAtributos atributos;
    if (const int erro = atributos.Preparar(herancas.Lista()); erro != 0)
        return erro;
    inicio.lpAttributeList = atributos.Lista();

    TManipulador job;
    if (const int erro = CriarJob(job); erro != 0)
        return erro;
    // A child whose output shows on our console shares it, in a process group of its own: a Ctrl-C typed there
    // is ours to answer (it may be the cancel), not the child's, and PedirTerminoGrupo can send it Ctrl-Break.
    // Any other child gets no console window at all: a scheduled run must not open one per tool.
    const bool compartilhado = _AOpcoes.Saida == TSaidaFilho::Nossa && ::GetConsoleWindow() != nullptr;
    const DWORD criacao = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                          (compartilhado ? CREATE_NEW_PROCESS_GROUP : CREATE_NO_WINDOW);
    const std::wstring programa = windows::CaminhoLargo(_APrograma);
    std::wstring linha = gLinhaPronta != nullptr ? *gLinhaPronta : LinhaDeComando(_AArgumentos);
    std::wstring ambiente = AmbienteDoFilho(_AOpcoes.AmbienteExtra);
    const std::wstring pasta = _AOpcoes.Pasta.empty() ? std::wstring() : windows::CaminhoLargo(_AOpcoes.Pasta);

    PROCESS_INFORMATION criado{};
    {
        // The termination handler never finds the child started but outside its job: it would live on, suspended.
        const windows::TBloqueioTermino bloqueio;
        if (!::CreateProcessW(programa.c_str(), linha.data(), nullptr, nullptr, TRUE, criacao, ambiente.data(),
                              pasta.empty() ? nullptr : pasta.c_str(), &inicio.StartupInfo, &criado))
            return ErroInicio(UltimoErroSistema(), _AOpcoes.Pasta);
        TManipulador processo(criado.hProcess);
        TManipulador thread(criado.hThread);
        if (!::AssignProcessToJobObject(job.Valor(), processo.Valor())) {
            const int erro = UltimoErroSistema();
            ::TerminateProcess(processo.Valor(), cCodigoEncerrado);
            ::WaitForSingleObject(processo.Valor(), INFINITE);
            return erro;
        }
        FEstado->Registro.Registrar(job.Valor(), processo.Valor());
        ::ResumeThread(thread.Valor());
        FEstado->Processo = std::move(processo);
        FEstado->Job = std::move(job);
        FEstado->Id = criado.dwProcessId;
    }
    FEstado->Encerrado = false;
    FEstado->ConsoleCompartilhado = compartilhado;
    // Without our copy of the write end, the end of output shows once the child and everything it started have
    // closed theirs.
    FEstado->Saida = std::move(saida.Leitura);
    TAvisoInicioProcesso::Avisar(FEstado->Id);
    return 0;
}

TLeitura TProcesso::LerSaida(std::string& _ADestino, int _AMilissegundos) {
    if (!FEstado->Saida.Aberto())
        return TLeitura::Fim;
    return windows::LerSobreposto(reinterpret_cast<HANDLE>(FEstado->Saida.Nativo()), _ADestino, _AMilissegundos);
}

bool TProcesso::JaTerminou() const {
    return !Iniciado() || ::WaitForSingleObject(FEstado->Processo.Valor(), 0) == WAIT_OBJECT_0;
}

void TProcesso::EncerrarGrupo() {
    if (!Iniciado())
        return;
    // A child that had ended on its own keeps its own end, even when ours reaches what it left running.
    FEstado->Encerrado = FEstado->Encerrado || !JaTerminou();
    ::TerminateJobObject(FEstado->Job.Valor(), cCodigoEncerrado);
}

// Windows has no request to end that reaches a program without a console: a child on our console gets a
// Ctrl-Break in its process group (a console program's default answer is to end; cmd.exe passes it to what it
// runs); any other child's job is ended at once.
void TProcesso::PedirTerminoGrupo() {
    if (!Iniciado())
        return;
    if (FEstado->ConsoleCompartilhado && ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, FEstado->Id))
        return;
    ::TerminateJobObject(FEstado->Job.Valor(), cCodigoTerminoPedido);
}

TFimProcesso TProcesso::Aguardar() {
    TFimProcesso fim;
    if (!Iniciado())
        return fim;
    ::WaitForSingleObject(FEstado->Processo.Valor(), INFINITE);
    DWORD codigo = 0;
    fim.Lido = ::GetExitCodeProcess(FEstado->Processo.Valor(), &codigo) != 0;
    fim.Codigo = static_cast<int>(codigo);
    fim.EncerradoPorNos = fim.Lido && FEstado->Encerrado && codigo == cCodigoEncerrado;
    {
        const windows::TBloqueioTermino bloqueio;
        FEstado->Registro.Liberar();
    }
    // What the child left running goes on, as a process group outlives its leader elsewhere: letting go of the
    // job no longer ends it.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    ::SetInformationJobObject(FEstado->Job.Valor(), JobObjectExtendedLimitInformation, &limites, sizeof limites);
    FEstado->Job.Fechar();
    FEstado->Processo.Fechar();
    FEstado->Id = 0;
    return fim;
}

// The user's line goes to cmd.exe exactly as written: /s takes the outer quotes off and leaves everything in
// between to cmd's own rules, /d keeps the AutoRun commands of the registry out.
int IniciarLinhaUsuario(TProcesso& _AProcesso, const std::string& _ALinha, const std::string& _APasta) {
    wchar_t sistema[MAX_PATH];
    const UINT tamanho = ::GetSystemDirectoryW(sistema, MAX_PATH);
    if (tamanho == 0 || tamanho >= MAX_PATH)
        return UltimoErroSistema();
    const std::wstring cmd = std::wstring(sistema, tamanho) + L"\\cmd.exe";
    const std::wstring linha = L"cmd.exe /d /s /c \"" + Largo(_ALinha) + L"\"";
    TOpcoesInicio opcoes;
    opcoes.Pasta = _APasta;
    gLinhaPronta = &linha;
    const int erro = _AProcesso.Iniciar(windows::Estreito(cmd), {}, opcoes);
    gLinhaPronta = nullptr;
    return erro;
}

} // namespace plataforma
