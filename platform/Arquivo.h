#pragma once

// One open file, and what the system says of a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace plataforma {

enum class TTipoEntrada { Arquivo, Pasta, Ligacao, Outro };

// What tells one file from every other while it exists: device and inode here, volume serial and file index
// on Windows. Two names of one file (a hard link) give equal identities.
struct TIdentidadeArquivo {
    uint64_t Volume = 0;
    uint64_t Indice = 0;
    bool operator==(const TIdentidadeArquivo&) const = default;
};

struct TInfoArquivo {
    TTipoEntrada Tipo = TTipoEntrada::Outro;
    uint64_t Tamanho = 0;
    int64_t Modificacao = 0; // seconds since 1970-01-01 UTC
    uint32_t ModificacaoNs = 0;
    uint32_t Permissoes = 0; // POSIX mode bits (07777); on Windows 0666, or 0444 with the read-only attribute
    TIdentidadeArquivo Identidade;
};

enum class TAcesso { Leitura, Escrita, LeituraEscrita };
enum class TCriacao {
    Existente, // it must be there
    AbrirOuCriar,
    Recriar, // created, or emptied
    Nova,    // created here and now: never an existing file, never through a link planted under the name
};
struct TOpcoesArquivo {
    TAcesso Acesso = TAcesso::Leitura;
    TCriacao Criacao = TCriacao::Existente;
    bool Anexar = false;        // every write at the end, in one piece (a record two processes share)
    uint32_t Permissoes = 0666; // of a new file, before the umask; Windows keeps only the read-only bit
    bool NaoBloquear = false;   // a FIFO put under the name does not hang the open
    bool Sequencial = false;    // read once from start to end
};

// One open file, closed when the object ends. Every call returns 0 or the platform's error code and is
// retried inside when a signal interrupts it.
class TArquivo {
public:
    TArquivo() = default;
    ~TArquivo();
    TArquivo(TArquivo&& _AOutro) noexcept;
    TArquivo& operator=(TArquivo&& _AOutro) noexcept;
    TArquivo(const TArquivo&) = delete;
    TArquivo& operator=(const TArquivo&) = delete;

    int Abrir(const std::string& _ACaminho, const TOpcoesArquivo& _AOpcoes);
    bool Aberto() const { return FNativo != -1; }
    // Up to _ATamanho bytes from the current position; _ALidos 0 at the end.
    int Ler(void* _ADestino, size_t _ATamanho, size_t& _ALidos);
    // All of it; a write the disk takes only in part is an error of kind SemEspaco.
    int Gravar(const void* _ADados, size_t _ATamanho);
    // Positioned, without moving the current position; safe from several threads at once.
    int LerEm(void* _ADestino, size_t _ATamanho, uint64_t _APosicao, size_t& _ALidos) const;
    int GravarEm(const void* _ADados, size_t _ATamanho, uint64_t _APosicao);
    // Shorter, or longer with a hole where the system can.
    int Truncar(uint64_t _ATamanho);
    // To the disk.
    int Descarregar();
    int Informacoes(TInfoArquivo& _AInfo) const;
    // An error here is a delayed write error.
    int Fechar();

    // The descriptor here, the HANDLE on Windows: for platform code only.
    intptr_t Nativo() const { return FNativo; }

private:
    intptr_t FNativo = -1;
};

} // namespace plataforma
