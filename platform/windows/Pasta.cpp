#include "platform/Pasta.h"

#include "platform/OperacoesArquivo.h"
#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace plataforma {

namespace {

struct TFecharBusca {
    void operator()(void* _ABusca) const { ::FindClose(_ABusca); }
};

bool PontoOuPontoPonto(const wchar_t* _ANome) {
    return _ANome[0] == L'.' && (_ANome[1] == 0 || (_ANome[1] == L'.' && _ANome[2] == 0));
}

std::string Juntar(const std::string& _APasta, const std::string& _ANome) {
    if (_APasta.empty())
        return _ANome;
    const char fim = _APasta.back();
    return fim == '\\' || fim == '/' ? _APasta + _ANome : _APasta + "\\" + _ANome;
}

} // namespace

struct TLeitorPasta::TEstado {
    std::unique_ptr<void, TFecharBusca> Busca;
    std::string Pasta;
    WIN32_FIND_DATAW Dados{};
    bool Pendente = false; // FindFirstFileExW gave the first entry already
    int Erro = 0;
};

TLeitorPasta::TLeitorPasta() : FEstado(std::make_unique<TEstado>()) {}

TLeitorPasta::~TLeitorPasta() = default;

int TLeitorPasta::Abrir(const std::string& _APasta) {
    FEstado = std::make_unique<TEstado>();
    TEstado& estado = *FEstado;
    estado.Pasta = _APasta;
    const std::wstring padrao = windows::CaminhoLargo(Juntar(_APasta, "*"));
    // The basic level skips the short 8.3 names; the large fetch asks the server for more entries at a time.
    HANDLE busca = ::FindFirstFileExW(padrao.c_str(), FindExInfoBasic, &estado.Dados, FindExSearchNameMatch, nullptr,
                                      FIND_FIRST_EX_LARGE_FETCH);
    if (busca == INVALID_HANDLE_VALUE) {
        const DWORD erro = ::GetLastError();
        TInfoArquivo info;
        const int consulta = InfoCaminho(_APasta.empty() ? "." : _APasta, true, info);
        if (erro == ERROR_FILE_NOT_FOUND && consulta == 0 && info.Tipo == TTipoEntrada::Pasta)
            return 0; // the root of a drive has no "." or "..": an empty one has nothing at all
        // A file where a folder was asked for is as missing as a missing folder, as on Linux.
        if (consulta == 0 && info.Tipo != TTipoEntrada::Pasta)
            return estado.Erro = ERROR_PATH_NOT_FOUND;
        // A missing folder, or one missing on the way, is the one code callers compare with, as ENOENT on Linux.
        const bool falta = erro == ERROR_DIRECTORY || erro == ERROR_PATH_NOT_FOUND;
        return estado.Erro = static_cast<int>(falta ? ERROR_FILE_NOT_FOUND : erro);
    }
    estado.Busca.reset(busca);
    estado.Pendente = true;
    return 0;
}

int TLeitorPasta::AbrirSubpasta(const TLeitorPasta& _APai, const std::string& _ANome) {
    const std::string caminho = Juntar(_APai.FEstado->Pasta, _ANome);
    // Never into a link: it may lead back up the tree, or out of it.
    TInfoArquivo info;
    const int erro = InfoCaminho(caminho, false, info);
    if (erro == 0 && info.Tipo == TTipoEntrada::Ligacao) {
        FEstado = std::make_unique<TEstado>();
        return FEstado->Erro = ERROR_CANT_RESOLVE_FILENAME;
    }
    return Abrir(caminho);
}

bool TLeitorPasta::Proxima(TEntradaPasta& _AEntrada) {
    TEstado& estado = *FEstado;
    if (!estado.Busca)
        return false;
    for (;;) {
        if (!estado.Pendente && !::FindNextFileW(estado.Busca.get(), &estado.Dados)) {
            const DWORD erro = ::GetLastError();
            estado.Erro = erro == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(erro);
            estado.Busca.reset();
            return false;
        }
        estado.Pendente = false;
        const WIN32_FIND_DATAW& dados = estado.Dados;
        if (PontoOuPontoPonto(dados.cFileName))
            continue;
        _AEntrada.Nome = windows::Estreito(dados.cFileName);
        // dwReserved0 holds the reparse tag when the entry is a reparse point.
        const bool ligacao = windows::EhLigacao(dados.dwFileAttributes, dados.dwReserved0);
        if (dados.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            _AEntrada.Tipo = ligacao ? TTipoEntrada::Ligacao : TTipoEntrada::Pasta;
        } else if (ligacao) {
            // A link to a file counts as the file it leads to; a dangling one as nothing we copy.
            TInfoArquivo alvo;
            _AEntrada.Tipo =
                InfoCaminho(Juntar(estado.Pasta, _AEntrada.Nome), true, alvo) == 0 && alvo.Tipo == TTipoEntrada::Arquivo
                    ? TTipoEntrada::Arquivo
                    : TTipoEntrada::Outro;
        } else {
            _AEntrada.Tipo =
                (dados.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) ? TTipoEntrada::Outro : TTipoEntrada::Arquivo;
        }
        return true;
    }
}

int TLeitorPasta::Erro() const {
    return FEstado->Erro;
}

int TLeitorPasta::Informacoes(const TEntradaPasta& _AEntrada, TInfoArquivo& _AInfo) const {
    // Of the target for a link to a file; of the link itself for a link to a folder, which is never followed.
    return InfoCaminho(Juntar(FEstado->Pasta, _AEntrada.Nome), _AEntrada.Tipo != TTipoEntrada::Ligacao, _AInfo);
}

} // namespace plataforma
