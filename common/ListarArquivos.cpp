#include "resgard/archive/ListarArquivos.h"

#include "common/Texto.h"
#include "common/nMascara.h"
#include "platform/Caminhos.h"
#include "platform/ErroSistema.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The Windows file search lets "*.*" stand for every name, dotted or not; the plain matcher does not.
std::string AjustarMascaras(const std::string& mascaras) {
    if (mascaras.find("*.*") == std::string::npos)
        return mascaras;
    std::string resultado;
    size_t inicio = 0;
    for (;;) {
        const size_t fim = mascaras.find(';', inicio);
        std::string mascara =
            Aparar(std::string_view(mascaras).substr(inicio, fim == std::string::npos ? fim : fim - inicio));
        if (mascara == "*.*" || mascara == ">*.*")
            mascara.erase(mascara.size() - 2);
        resultado += mascara;
        if (fim == std::string::npos)
            return resultado;
        resultado += ';';
        inicio = fim + 1;
    }
}

enum class TTipoEntrada { Arquivo, Pasta, Outro };

using TDiretorio = std::unique_ptr<DIR, int (*)(DIR*)>;

class TListagem {
public:
    TListagem(const std::string& pasta, const std::string& incluir, const std::string& excluir,
              TListaArquivos* arquivos, std::vector<std::string>* pastas, bool recursivo, int* contaPastas,
              int* contaArquivos, bool data, const std::function<void()>& processarMensagens, bool incluirSensivelCaixa,
              std::vector<std::string>* falhas)
        : FIncluir(AjustarMascaras(incluir)), FExcluir(AjustarMascaras(excluir)), FArquivos(arquivos), FPastas(pastas),
          FRecursivo(recursivo), FContaPastas(contaPastas), FContaArquivos(contaArquivos), FData(data),
          FIncluirSensivelCaixa(incluirSensivelCaixa), FProcessarMensagens(processarMensagens), FFalhas(falhas),
          FCaminho(pasta) {
        if (!FCaminho.empty() && FCaminho.back() != plataforma::cSeparador)
            FCaminho += plataforma::cSeparador;
    }

    void Executar() {
        const int raiz = ::open(FCaminho.empty() ? "." : FCaminho.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (raiz >= 0)
            Percorrer(raiz);
        else
            Falhou(errno);
    }

private:
    const std::string FIncluir, FExcluir;
    TListaArquivos* const FArquivos;
    std::vector<std::string>* const FPastas;
    const bool FRecursivo;
    int* const FContaPastas;
    int* const FContaArquivos;
    const bool FData;
    const bool FIncluirSensivelCaixa;
    const std::function<void()>& FProcessarMensagens;
    std::vector<std::string>* const FFalhas;
    std::string FCaminho; // the folder being walked, with its trailing separator

    // The folder FCaminho could not be opened or read to its end. One that is gone (it vanished since its
    // parent listed it, or a source that is not there) holds nothing to miss.
    void Falhou(int erro) {
        if (erro != ENOENT && FFalhas != nullptr)
            FFalhas->push_back("Não foi possível ler a pasta \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
    }

    // Takes ownership of the open folder descriptor, whose path FCaminho holds.
    void Percorrer(int descritor) {
        TDiretorio diretorio(::fdopendir(descritor), ::closedir);
        if (!diretorio) {
            Falhou(errno);
            ::close(descritor);
            return;
        }
        const int pasta = ::dirfd(diretorio.get());
        for (;;) {
            errno = 0;
            const dirent* entrada = ::readdir(diretorio.get());
            if (entrada == nullptr) {
                if (errno != 0)
                    Falhou(errno);
                break;
            }
            const char* nome = entrada->d_name;
            if (nome[0] == '.' && (nome[1] == 0 || (nome[1] == '.' && nome[2] == 0)))
                continue;
            struct stat info;
            bool temInfo = false;
            switch (Tipo(pasta, entrada, info, temInfo)) {
            case TTipoEntrada::Arquivo:
                TomarArquivo(pasta, nome, info, temInfo);
                break;
            case TTipoEntrada::Pasta:
                TomarPasta(pasta, nome);
                break;
            case TTipoEntrada::Outro:
                break;
            }
        }
    }

    // d_type spares a stat for most entries; links and file systems without d_type need one.
    static TTipoEntrada Tipo(int pasta, const dirent* entrada, struct stat& info, bool& temInfo) {
        switch (entrada->d_type) {
        case DT_REG:
            return TTipoEntrada::Arquivo;
        case DT_DIR:
            return TTipoEntrada::Pasta;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return TTipoEntrada::Outro;
        }
        if (::fstatat(pasta, entrada->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return TTipoEntrada::Outro;
        if (S_ISLNK(info.st_mode)) {
            // A link to a folder could lead back up the tree; only links to files are taken.
            if (::fstatat(pasta, entrada->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                return TTipoEntrada::Outro;
        }
        temInfo = true;
        return S_ISREG(info.st_mode) ? TTipoEntrada::Arquivo
                                     : (S_ISDIR(info.st_mode) ? TTipoEntrada::Pasta : TTipoEntrada::Outro);
    }

    void TomarArquivo(int pasta, const char* nome, struct stat& info, bool temInfo) {
        if (FArquivos == nullptr && FContaArquivos == nullptr)
            return;
        if ((!FIncluir.empty() && !ConfereListaMascaras(nome, FIncluir, ';', FIncluirSensivelCaixa)) ||
            (!FExcluir.empty() && ConfereListaMascaras(nome, FExcluir)))
            return;
        if (FArquivos != nullptr) {
            if (!temInfo && ::fstatat(pasta, nome, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return; // gone since the enumeration saw it
            TArquivoListado& arquivo = FArquivos->emplace_back();
            arquivo.Caminho.reserve(FCaminho.size() + std::strlen(nome));
            arquivo.Caminho.append(FCaminho).append(nome);
            arquivo.Valor = FData ? static_cast<int64_t>(info.st_mtime) : static_cast<int64_t>(info.st_size);
        }
        Contar(FContaArquivos);
    }

    void TomarPasta(int pasta, const char* nome) {
        if (PastaExcluida(nome))
            return;
        const size_t tamanho = FCaminho.size();
        FCaminho += nome;
        if (FPastas != nullptr)
            FPastas->push_back(FCaminho);
        Contar(FContaPastas);
        if (FRecursivo) {
            FCaminho += plataforma::cSeparador;
            const int sub = ::openat(pasta, nome, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                Percorrer(sub);
            else
                Falhou(errno);
        }
        FCaminho.resize(tamanho);
    }

    bool PastaExcluida(const char* nome) const {
        if (FExcluir.empty())
            return false;
        const size_t tamanho = std::strlen(nome);
        std::string cercado(tamanho + 2, '/');
        std::memcpy(cercado.data() + 1, nome, tamanho);
        if (ConfereListaMascaras(cercado, FExcluir))
            return true;
        cercado.front() = cercado.back() = '\\';
        return ConfereListaMascaras(cercado, FExcluir);
    }

    void Contar(int* contador) const {
        if (contador == nullptr)
            return;
        ++*contador;
        if (*contador % 20 == 0 && FProcessarMensagens)
            FProcessarMensagens();
    }
};

} // namespace

void ListarArquivos(const std::string& _APasta, const std::string& _AIncluir, const std::string& _AExcluir,
                    TListaArquivos* _AArquivos, std::vector<std::string>* _APastas, bool _ARecursivo,
                    int* _AContaPastas, int* _AContaArquivos, bool _AData,
                    const std::function<void()>& _AProcessarMensagens, bool _AIncluirSensivelCaixa,
                    std::vector<std::string>* _AFalhas) {
    if (_AArquivos == nullptr && _APastas == nullptr)
        return;
    TListagem(_APasta, _AIncluir, _AExcluir, _AArquivos, _APastas, _ARecursivo, _AContaPastas, _AContaArquivos, _AData,
              _AProcessarMensagens, _AIncluirSensivelCaixa, _AFalhas)
        .Executar();
}
