/*
 * Windows versions of the text-file helpers: read a file if it exists, create a chain of folders,
 * delete a file, list a folder's names sorted, and answer the XDG folder query. Each failure
 * becomes a std::runtime_error whose text joins the path with the system's message. A missing file
 * or folder is not an error where the call allows it.
 */
#include "platform/ArquivosTexto.h"

#include "platform/ErroSistema.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Pasta.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace plataforma {
namespace {

[[noreturn]] void Falhar(const std::string& caminho, int erro) {
    throw std::runtime_error(caminho + ": " + TextoErro(erro));
}

bool Separador(char c) {
    return c == '/' || c == '\\';
}

// Where the folders that may be created begin: after "C:\" or "\\server\share\", which cannot be.
size_t InicioCriavel(const std::string& _APasta) {
    // Drive form: "C:\dir" gives 3, while "C:dir" (relative to the drive's current folder) gives
    // 2.
    if (_APasta.size() >= 2 && _APasta[1] == ':')
        return _APasta.size() >= 3 && Separador(_APasta[2]) ? 3 : 2;
    // UNC form: the server and share parts are skipped, so "\\srv\share\dir" gives 12, the start
    // of "dir".
    if (_APasta.size() >= 2 && Separador(_APasta[0]) && Separador(_APasta[1])) {
        size_t fim = 2;
        for (int partes = 0; partes < 2 && fim < _APasta.size(); ++partes) {
            while (fim < _APasta.size() && !Separador(_APasta[fim]))
                ++fim;
            if (fim < _APasta.size())
                ++fim;
        }
        return fim;
    }
    return 0;
}

} // namespace

bool LerArquivoSeExiste(const std::string& _ACaminho, std::string& _AConteudo) {
    std::string bytes;
    if (const int erro = LerArquivoInteiro(_ACaminho, bytes)) {
        if (EhErro(erro, TTipoErro::Inexistente))
            return false;
        Falhar(_ACaminho, erro);
    }
    _AConteudo = std::move(bytes);
    return true;
}

void CriarPastas(const std::string& _APasta) {
    // fim reaches size() itself, so the last folder is created even without a trailing separator.
    for (size_t fim = InicioCriavel(_APasta); fim <= _APasta.size(); ++fim) {
        if (fim < _APasta.size() && !Separador(_APasta[fim]))
            continue;
        const std::string parcial = _APasta.substr(0, fim);
        // Skips the prefix "C:\" and the empty piece between doubled separators.
        if (parcial.empty() || Separador(parcial.back()))
            continue;
        // ERROR_ALREADY_EXISTS also comes when a file has the name, so the check after the loop
        // catches that case.
        if (!::CreateDirectoryW(windows::CaminhoLargo(parcial).c_str(), nullptr) &&
            ::GetLastError() != ERROR_ALREADY_EXISTS)
            Falhar(parcial, static_cast<int>(::GetLastError()));
    }
    TInfoArquivo info;
    if (const int erro = InfoCaminho(_APasta, true, info))
        Falhar(_APasta, erro);
    if (info.Tipo != TTipoEntrada::Pasta)
        Falhar(_APasta, ERROR_DIRECTORY);
}

void ExcluirArquivo(const std::string& _ACaminho, bool _AExigir) {
    const int erro = ApagarArquivo(_ACaminho);
    // A missing file counts as done unless _AExigir asks that it existed.
    if (erro != 0 && (_AExigir || !EhErro(erro, TTipoErro::Inexistente)))
        Falhar(_ACaminho, erro);
}

std::vector<std::string> ListarPasta(const std::string& _APasta) {
    std::vector<std::string> nomes;
    TLeitorPasta leitor;
    if (const int erro = leitor.Abrir(_APasta)) {
        if (EhErro(erro, TTipoErro::Inexistente))
            return nomes;
        Falhar(_APasta, erro);
    }
    TEntradaPasta entrada;
    while (leitor.Proxima(entrada))
        nomes.push_back(entrada.Nome);
    if (leitor.Erro() != 0)
        Falhar(_APasta, leitor.Erro());
    // Sorted so that callers see one order whatever the file system returns.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// Only the desktop and scheduler files of Linux live under the XDG folders; nothing on Windows asks for them.
// The default stands, with its trailing separator, so that a caller still gets a usable relative folder.
std::string PastaXdg(const char*, const std::string& _APadrao) {
    if (_APadrao.empty() || Separador(_APadrao.back()))
        return _APadrao;
    return _APadrao + "\\";
}

} // namespace plataforma
