#pragma once

// A kernel handle that is closed when the holder ends. Include after <windows.h>.

#include <utility>

namespace plataforma::windows {

class TManipulador {
public:
    TManipulador() = default;
    explicit TManipulador(HANDLE _AHandle) : FHandle(_AHandle) {}
    ~TManipulador() { Fechar(); }
    TManipulador(TManipulador&& _AOutro) noexcept : FHandle(std::exchange(_AOutro.FHandle, nullptr)) {}
    TManipulador& operator=(TManipulador&& _AOutro) noexcept {
        if (this != &_AOutro) {
            Fechar();
            FHandle = std::exchange(_AOutro.FHandle, nullptr);
        }
        return *this;
    }
    TManipulador(const TManipulador&) = delete;
    TManipulador& operator=(const TManipulador&) = delete;

    HANDLE Valor() const { return FHandle; }
    // Null and INVALID_HANDLE_VALUE both mean none: the calls disagree on which one they return.
    bool Valido() const { return FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Soltar() { return std::exchange(FHandle, nullptr); }
    void Fechar() noexcept {
        if (Valido())
            ::CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};

} // namespace plataforma::windows
