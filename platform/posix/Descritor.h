#pragma once

namespace plataforma {

// One owned descriptor, closed when the object ends.
class TDescritor {
public:
    TDescritor() = default;
    explicit TDescritor(int _AValor) : FValor(_AValor) {}
    ~TDescritor() { Fechar(); }
    TDescritor(TDescritor&& _AOutro) noexcept : FValor(_AOutro.Liberar()) {}
    TDescritor& operator=(TDescritor&& _AOutro) noexcept;
    TDescritor(const TDescritor&) = delete;
    TDescritor& operator=(const TDescritor&) = delete;

    int Valor() const { return FValor; }
    bool Aberto() const { return FValor >= 0; }
    // False when closing reported an error (where a delayed write error shows).
    bool Fechar();
    // Gives the descriptor up without closing it.
    int Liberar();

private:
    int FValor = -1;
};

} // namespace plataforma
