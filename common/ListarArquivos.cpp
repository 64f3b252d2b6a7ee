/*
 * Walks one folder, and its subfolders when asked, and appends the matching files with their size
 * or modification time, and the folders it meets, to the caller's lists. ListarArquivos builds one
 * TListagem per call and runs it. The object keeps a single path string, FCaminho, that grows by a
 * name on the way into a subfolder and is cut back on the way out, so a full path is never rebuilt
 * for each level. Subfolders are opened from their parent's open reader and walked depth first, as
 * the enumeration meets them. Read failures become messages, not exceptions.
 */
#include "common/ListarArquivos.h"

#include "common/Texto.h"
#include "common/nMascara.h"
#include "platform/Caminhos.h"
#include "platform/ErroSistema.h"
#include "platform/Pasta.h"

#include <cstring>

namespace {

// The Windows file search lets "*.*" stand for every name, dotted or not; the plain matcher does not.
std::string AjustarMascaras(const std::string& mascaras) {
    // Masks without "*.*" come back as they are. Otherwise each ";"-separated mask is trimmed, and
    // "*.*" or ">*.*" loses its last two characters: "*.txt; *.*" becomes "*.txt;*".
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

using plataforma::TEntradaPasta;
using plataforma::TLeitorPasta;
using plataforma::TTipoEntrada;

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
        // An empty path stays empty, so entries of the current folder come out as bare names.
        if (!FCaminho.empty() && FCaminho.back() != plataforma::cSeparador)
            FCaminho += plataforma::cSeparador;
    }

    void Executar() {
        TLeitorPasta raiz;
        if (const int erro = raiz.Abrir(FCaminho))
            Falhou(erro);
        else
            Percorrer(raiz);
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
    // A reference to the caller's function: it stays valid only while the ListarArquivos call
    // lasts.
    const std::function<void()>& FProcessarMensagens;
    std::vector<std::string>* const FFalhas;
    std::string FCaminho; // the folder being walked, with its trailing separator

    // The folder FCaminho could not be opened or read to its end. One that is gone (it vanished since its
    // parent listed it, or a source that is not there) holds nothing to miss.
    void Falhou(int erro) {
        // The message shows the folder with its trailing separator, as FCaminho holds it.
        if (erro != plataforma::CodigoErro(plataforma::TTipoErro::Inexistente) && FFalhas != nullptr)
            FFalhas->push_back("Não foi possível ler a pasta \"" + FCaminho + "\": " + plataforma::TextoErro(erro));
    }

    // The open folder is the one whose path FCaminho holds.
    void Percorrer(TLeitorPasta& pasta) {
        TEntradaPasta entrada;
        while (pasta.Proxima(entrada)) {
            switch (entrada.Tipo) {
            case TTipoEntrada::Arquivo:
                TomarArquivo(pasta, entrada);
                break;
            case TTipoEntrada::Pasta:
                TomarPasta(pasta, entrada.Nome);
                break;
            case TTipoEntrada::Ligacao: // a link to a folder could lead back up the tree
            case TTipoEntrada::Outro:
                break;
            }
        }
        // Checked after the loop, so entries read before a failure are kept and the failure is
        // still reported.
        if (pasta.Erro() != 0)
            Falhou(pasta.Erro());
    }

    void TomarArquivo(const TLeitorPasta& pasta, const TEntradaPasta& entrada) {
        // With neither a file list nor a file counter, files are dropped before any mask test or
        // info call.
        if (FArquivos == nullptr && FContaArquivos == nullptr)
            return;
        const std::string& nome = entrada.Nome;
        // Only the include test takes the case flag; the exclude test uses the matcher's defaults.
        if ((!FIncluir.empty() && !ConfereListaMascaras(nome, FIncluir, ';', FIncluirSensivelCaixa)) ||
            (!FExcluir.empty() && ConfereListaMascaras(nome, FExcluir)))
            return;
        if (FArquivos != nullptr) {
            plataforma::TInfoArquivo info;
            // The info is fetched only when a list is kept; when it fails, the file is neither
            // listed nor counted.
            if (pasta.Informacoes(entrada, info) != 0)
                return; // gone since the enumeration saw it
            TArquivoListado& arquivo = FArquivos->emplace_back();
            arquivo.Caminho.reserve(FCaminho.size() + nome.size());
            arquivo.Caminho.append(FCaminho).append(nome);
            arquivo.Valor = FData ? info.Modificacao : static_cast<int64_t>(info.Tamanho);
        }
        Contar(FContaArquivos);
    }

    void TomarPasta(const TLeitorPasta& pasta, const std::string& nome) {
        if (PastaExcluida(nome))
            return;
        // The length is saved so that the subtree can be cut off again: "/dados/" + "fotos" is
        // listed as "/dados/fotos", walked as "/dados/fotos/", then restored to "/dados/".
        const size_t tamanho = FCaminho.size();
        FCaminho += nome;
        if (FPastas != nullptr)
            FPastas->push_back(FCaminho);
        Contar(FContaPastas);
        if (FRecursivo) {
            FCaminho += plataforma::cSeparador;
            TLeitorPasta sub;
            if (const int erro = sub.AbrirSubpasta(pasta, nome))
                Falhou(erro);
            else
                Percorrer(sub);
        }
        FCaminho.resize(tamanho);
    }

    bool PastaExcluida(const std::string& nome) const {
        if (FExcluir.empty())
            return false;
        // Only the bare name is wrapped, so the mask "/tmp/" excludes a folder named tmp at any
        // depth: its files are not walked, and the folder is neither listed nor counted.
        std::string cercado(nome.size() + 2, '/');
        std::memcpy(cercado.data() + 1, nome.data(), nome.size());
        if (ConfereListaMascaras(cercado, FExcluir))
            return true;
        cercado.front() = cercado.back() = '\\';
        return ConfereListaMascaras(cercado, FExcluir);
    }

    void Contar(int* contador) const {
        if (contador == nullptr)
            return;
        ++*contador;
        // The handler runs at counts 20, 40, 60 and so on of each counter.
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
    // Counters alone start no walk.
    if (_AArquivos == nullptr && _APastas == nullptr)
        return;
    TListagem(_APasta, _AIncluir, _AExcluir, _AArquivos, _APastas, _ARecursivo, _AContaPastas, _AContaArquivos, _AData,
              _AProcessarMensagens, _AIncluirSensivelCaixa, _AFalhas)
        .Executar();
}
