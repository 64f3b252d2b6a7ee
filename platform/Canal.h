#pragma once

// Streams between processes: our standard input, the two ends of a pipe, and reading from them with a time
// limit (a countdown that must go on while nobody types, a child that prints nothing for a while).

#include <cstdint>
#include <string>
#include <string_view>

namespace plataforma {

enum class TCanalPadrao { Entrada, Saida, Erro };

// What a read with a time limit brought.
enum class TLeitura {
    Dados,         // something was appended
    Fim,           // the other side closed its end (or the stream cannot be read)
    TempoEsgotado, // nothing came within the time
    Interrompida,  // a signal came (Ctrl-C): the caller can look at what it asked for, then read again
};

// A stream we read from: our standard input, or the read end of a pipe.
class TCanalEntrada {
public:
    TCanalEntrada() = default;
    // For the platform layer: the stream behind a native handle, closed at the end when _AProprio.
    TCanalEntrada(intptr_t _ANativo, bool _AProprio) : FNativo(_ANativo), FProprio(_AProprio) {}
    ~TCanalEntrada() { Fechar(); }
    TCanalEntrada(TCanalEntrada&& _AOutro) noexcept;
    TCanalEntrada& operator=(TCanalEntrada&& _AOutro) noexcept;
    TCanalEntrada(const TCanalEntrada&) = delete;
    TCanalEntrada& operator=(const TCanalEntrada&) = delete;

    // Appends what is there to _ADestino, waiting at most _AMilissegundos for it (-1: as long as it takes).
    TLeitura Ler(std::string& _ADestino, int _AMilissegundos = -1);
    // True when the stream is a terminal (a console).
    bool EhTerminal() const;
    bool Aberto() const { return FNativo >= 0; }
    intptr_t Nativo() const { return FNativo; }
    void Fechar() noexcept;

private:
    intptr_t FNativo = -1;
    bool FProprio = false;
};

// Our standard input (never closed).
TCanalEntrada& EntradaPadrao();

// The write end of a pipe.
class TCanalSaida {
public:
    TCanalSaida() = default;
    explicit TCanalSaida(intptr_t _ANativo) : FNativo(_ANativo) {}
    ~TCanalSaida() { Fechar(); }
    TCanalSaida(TCanalSaida&& _AOutro) noexcept : FNativo(_AOutro.FNativo) { _AOutro.FNativo = -1; }
    TCanalSaida& operator=(TCanalSaida&& _AOutro) noexcept;
    TCanalSaida(const TCanalSaida&) = delete;
    TCanalSaida& operator=(const TCanalSaida&) = delete;

    // Writes all of _ATexto, waiting while the pipe is full; returns 0 or the platform's error code.
    int Escrever(std::string_view _ATexto);
    bool Aberto() const { return FNativo >= 0; }
    intptr_t Nativo() const { return FNativo; }
    void Fechar() noexcept;

private:
    intptr_t FNativo = -1;
};

// An anonymous pipe whose ends no child inherits unless it is handed over: what goes into Escrita comes out of
// Leitura.
struct TPipe {
    TCanalEntrada Leitura;
    TCanalSaida Escrita;
};

// Creates the pipe; returns 0, or the platform's error code when it cannot be created.
int CriarPipe(TPipe& _APipe);

} // namespace plataforma
