#include "platform/Canal.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/windows/CanalWindows.h"
#include "platform/windows/Largo.h"
#include "platform/windows/Manipulador.h"
#include "platform/windows/TerminoWindows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

namespace plataforma {

using windows::TManipulador;

namespace {

HANDLE Handle(intptr_t _ANativo) {
    return reinterpret_cast<HANDLE>(_ANativo);
}

// What is left of a time limit (-1: none), in the form the wait calls take.
class TPrazo {
public:
    explicit TPrazo(int _AMilissegundos)
        : FSemLimite(_AMilissegundos < 0),
          FFim(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(_AMilissegundos, 0))) {}

    DWORD Restante() const {
        if (FSemLimite)
            return INFINITE;
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(FFim - std::chrono::steady_clock::now()).count();
        return static_cast<DWORD>(std::max<long long>(resta, 0));
    }

private:
    bool FSemLimite;
    std::chrono::steady_clock::time_point FFim;
};

// A read that began with the interruption event down; true when a Ctrl-C came in between.
bool InterrupcaoAoComecar(uint64_t& _AContagem) {
    _AContagem = windows::ContagemInterrupcoes();
    ::ResetEvent(windows::EventoInterrupcao());
    return windows::ContagemInterrupcoes() != _AContagem;
}

// Reads what is there (at most _ATamanho bytes, which the caller knows are waiting, or a file's next block). An
// OVERLAPPED is given so that the call is right for a handle opened for overlapped reads too; it waits until
// done either way.
TLeitura LerBytes(HANDLE _AHandle, std::string& _ADestino, DWORD _ATamanho) {
    char bloco[16384];
    TManipulador evento(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!evento.Valido())
        return TLeitura::Fim;
    OVERLAPPED sobreposto{};
    sobreposto.hEvent = evento.Valor();
    DWORD lidos = 0;
    const DWORD pedido = std::min<DWORD>(_ATamanho, sizeof bloco);
    if (!::ReadFile(_AHandle, bloco, pedido, &lidos, &sobreposto) &&
        (::GetLastError() != ERROR_IO_PENDING || !::GetOverlappedResult(_AHandle, &sobreposto, &lidos, TRUE)))
        return TLeitura::Fim;
    if (lidos == 0)
        return TLeitura::Fim;
    _ADestino.append(bloco, lidos);
    return TLeitura::Dados;
}

// An anonymous pipe cannot wait with a time limit: we look at it every few milliseconds.
TLeitura LerPipe(HANDLE _AHandle, std::string& _ADestino, int _AMilissegundos) {
    const TPrazo prazo(_AMilissegundos);
    uint64_t contagem = 0;
    if (InterrupcaoAoComecar(contagem))
        return TLeitura::Interrompida;
    for (;;) {
        DWORD disponivel = 0;
        if (!::PeekNamedPipe(_AHandle, nullptr, 0, nullptr, &disponivel, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                return TLeitura::Fim; // the writers are gone and nothing is left
            // A pipe that cannot be looked into (Wine's view of a pipe of the host system): a plain read,
            // which waits for data or the end without a time limit.
            return LerBytes(_AHandle, _ADestino, 16384);
        }
        if (disponivel > 0)
            return LerBytes(_AHandle, _ADestino, disponivel);
        const DWORD restante = prazo.Restante();
        if (restante == 0)
            return TLeitura::TempoEsgotado;
        if (::WaitForSingleObject(windows::EventoInterrupcao(), std::min<DWORD>(restante, 10)) == WAIT_OBJECT_0)
            return TLeitura::Interrompida;
    }
}

// Writes the line end that the console did not show, as a terminal with its echo off still does.
void MostrarFimLinha() {
    TManipulador saida(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD escritos = 0;
    if (saida.Valido())
        ::WriteConsoleW(saida.Valor(), L"\r\n", 2, &escritos, nullptr);
}

// A console in line mode: the wait ends when something was typed; the read then takes the whole line (the
// console gives nothing before the Enter, so the time limit no longer runs once typing began). Mouse, focus and
// key-release events are dropped on the way.
TLeitura LerConsole(HANDLE _AHandle, std::string& _ADestino, int _AMilissegundos) {
    const TPrazo prazo(_AMilissegundos);
    uint64_t contagem = 0;
    if (InterrupcaoAoComecar(contagem))
        return TLeitura::Interrompida;
    for (;;) {
        const HANDLE esperados[] = {_AHandle, windows::EventoInterrupcao()};
        const DWORD pronto = ::WaitForMultipleObjects(2, esperados, FALSE, prazo.Restante());
        if (pronto == WAIT_OBJECT_0 + 1)
            return TLeitura::Interrompida;
        if (pronto == WAIT_TIMEOUT)
            return TLeitura::TempoEsgotado;
        if (pronto != WAIT_OBJECT_0)
            return TLeitura::Fim;
        INPUT_RECORD registro{};
        DWORD quantos = 0;
        if (!::PeekConsoleInputW(_AHandle, &registro, 1, &quantos))
            return TLeitura::Fim;
        if (quantos == 0)
            continue;
        if (registro.EventType == KEY_EVENT && registro.Event.KeyEvent.bKeyDown &&
            registro.Event.KeyEvent.uChar.UnicodeChar != 0)
            break;
        ::ReadConsoleInputW(_AHandle, &registro, 1, &quantos);
    }
    wchar_t bloco[4096];
    DWORD lidos = 0;
    if (!::ReadConsoleW(_AHandle, bloco, static_cast<DWORD>(std::size(bloco)), &lidos, nullptr) || lidos == 0)
        return windows::ContagemInterrupcoes() != contagem || ::GetLastError() == ERROR_OPERATION_ABORTED
                   ? TLeitura::Interrompida
                   : TLeitura::Fim;
    if (bloco[0] == L'\x1A')
        return TLeitura::Fim; // Ctrl-Z at the start of a line: the console's end of input
    const std::string texto = windows::Estreito(std::wstring_view(bloco, lidos));
    DWORD modo = 0;
    if (::GetConsoleMode(_AHandle, &modo) && (modo & ENABLE_LINE_INPUT) != 0 && (modo & ENABLE_ECHO_INPUT) == 0 &&
        texto.back() == '\n')
        MostrarFimLinha();
    _ADestino += texto;
    return TLeitura::Dados;
}

} // namespace

void TCanalEntrada::Fechar() noexcept {
    if (FNativo >= 0 && FProprio)
        ::CloseHandle(Handle(FNativo));
    FNativo = -1;
    FProprio = false;
}

TLeitura TCanalEntrada::Ler(std::string& _ADestino, int _AMilissegundos) {
    if (!Aberto())
        return TLeitura::Fim;
    const HANDLE handle = Handle(FNativo);
    if (EhTerminal())
        return LerConsole(handle, _ADestino, _AMilissegundos);
    if (::GetFileType(handle) == FILE_TYPE_PIPE)
        return LerPipe(handle, _ADestino, _AMilissegundos);
    return LerBytes(handle, _ADestino, 16384); // a file or the null device: always ready
}

bool TCanalEntrada::EhTerminal() const {
    DWORD modo = 0;
    return Aberto() && ::GetConsoleMode(Handle(FNativo), &modo) != 0;
}

TCanalEntrada& EntradaPadrao() {
    static TCanalEntrada entrada = [] {
        const HANDLE handle = ::GetStdHandle(STD_INPUT_HANDLE);
        const bool existe = handle != nullptr && handle != INVALID_HANDLE_VALUE;
        return TCanalEntrada(existe ? reinterpret_cast<intptr_t>(handle) : -1, false);
    }();
    return entrada;
}

void TCanalSaida::Fechar() noexcept {
    if (FNativo >= 0)
        ::CloseHandle(Handle(FNativo));
    FNativo = -1;
}

int TCanalSaida::Escrever(std::string_view _ATexto) {
    return windows::EscreverNativo(Handle(FNativo), _ATexto);
}

namespace windows {

int EscreverNativo(void* _AHandle, std::string_view _ATexto) {
    DWORD modo = 0;
    if (::GetConsoleMode(_AHandle, &modo)) {
        const std::wstring largo = Largo(_ATexto);
        for (size_t feito = 0; feito < largo.size();) {
            DWORD escritos = 0;
            const auto parte = static_cast<DWORD>(std::min<size_t>(largo.size() - feito, 8192));
            if (!::WriteConsoleW(_AHandle, largo.data() + feito, parte, &escritos, nullptr))
                return static_cast<int>(::GetLastError());
            feito += escritos;
        }
        return 0;
    }
    while (!_ATexto.empty()) {
        DWORD escritos = 0;
        const auto parte = static_cast<DWORD>(std::min<size_t>(_ATexto.size(), 1u << 30));
        if (!::WriteFile(_AHandle, _ATexto.data(), parte, &escritos, nullptr))
            return static_cast<int>(::GetLastError());
        _ATexto.remove_prefix(escritos);
    }
    return 0;
}

TLeitura LerSobreposto(void* _AHandle, std::string& _ADestino, int _AMilissegundos) {
    const TPrazo prazo(_AMilissegundos);
    uint64_t contagem = 0;
    if (InterrupcaoAoComecar(contagem))
        return TLeitura::Interrompida;
    TManipulador evento(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!evento.Valido())
        return TLeitura::Fim;
    char bloco[16384];
    for (;;) {
        OVERLAPPED sobreposto{};
        sobreposto.hEvent = evento.Valor();
        DWORD lidos = 0;
        if (!::ReadFile(_AHandle, bloco, sizeof bloco, &lidos, &sobreposto)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return TLeitura::Fim; // ERROR_BROKEN_PIPE: every writer is gone
            const HANDLE esperados[] = {evento.Valor(), EventoInterrupcao()};
            const DWORD pronto = ::WaitForMultipleObjects(2, esperados, FALSE, prazo.Restante());
            if (pronto != WAIT_OBJECT_0)
                ::CancelIoEx(_AHandle, &sobreposto);
            // After a cancel the read may still have finished with data: nothing read is ever dropped.
            if (!::GetOverlappedResult(_AHandle, &sobreposto, &lidos, TRUE)) {
                if (::GetLastError() != ERROR_OPERATION_ABORTED)
                    return TLeitura::Fim;
                return pronto == WAIT_OBJECT_0 + 1 ? TLeitura::Interrompida : TLeitura::TempoEsgotado;
            }
        }
        if (lidos > 0) {
            _ADestino.append(bloco, lidos);
            return TLeitura::Dados;
        }
        // A write of nothing completes a read with nothing; the wait goes on.
        if (prazo.Restante() == 0)
            return TLeitura::TempoEsgotado;
        ::ResetEvent(evento.Valor());
    }
}

} // namespace windows

namespace {
std::atomic<unsigned> gNumeroPipe{0};
}

int CriarPipe(TPipe& _APipe) {
    // A named pipe, since only those take overlapped reads (LerSobreposto); the name is ours alone: the first
    // instance is refused if anyone holds the name, and nobody else can connect to the single instance.
    for (int tentativa = 0;; ++tentativa) {
        const std::wstring nome = L"\\\\.\\pipe\\mardeno-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++gNumeroPipe) + L"-" + std::to_wstring(::GetTickCount64());
        TManipulador leitura(::CreateNamedPipeW(
            nome.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 65536, 0, nullptr));
        if (!leitura.Valido()) {
            const DWORD erro = ::GetLastError();
            if ((erro == ERROR_ACCESS_DENIED || erro == ERROR_PIPE_BUSY) && tentativa < 8)
                continue;
            return static_cast<int>(erro);
        }
        TManipulador escrita(
            ::CreateFileW(nome.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!escrita.Valido())
            return static_cast<int>(::GetLastError());
        _APipe.Leitura = TCanalEntrada(reinterpret_cast<intptr_t>(leitura.Soltar()), true);
        _APipe.Escrita = TCanalSaida(reinterpret_cast<intptr_t>(escrita.Soltar()));
        return 0;
    }
}

} // namespace plataforma
