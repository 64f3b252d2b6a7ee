#include "platform/ArquivoDuravel.h"

#include "platform/ErroSistema.h"
#include "platform/GravacaoSegura.h"
#include "platform/OperacoesArquivo.h"
#include "platform/windows/ArquivoWindows.h"
#include "platform/windows/Largo.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace plataforma {
namespace {

using windows::CaminhoLargo;

int Erro() {
    return static_cast<int>(::GetLastError());
}

bool Trocar(const std::wstring& _ADe, const std::wstring& _APara, DWORD _AOpcoes) {
    return ::MoveFileExW(_ADe.c_str(), _APara.c_str(), _AOpcoes | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PodeRenomear(const std::wstring& _ACaminho) {
    return static_cast<bool>(windows::ManipuladorArquivo(::CreateFileW(
        _ACaminho.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
}

bool MesmoArquivo(const std::string& _AUm, const std::string& _AOutro) {
    TInfoArquivo um, outro;
    return InfoCaminho(_AUm, false, um) == 0 && InfoCaminho(_AOutro, false, outro) == 0 &&
           um.Identidade == outro.Identidade;
}

} // namespace

// The rename of the save is written through, and NTFS journals the names: nothing more makes them durable
// (Windows has no flush of a folder).
void GravarArquivoDuravel(const std::string& _ACaminho, std::string_view _AConteudo) {
    GravarArquivoSubstituindo(_ACaminho, _AConteudo, true);
}

int ApagarArquivoDuravel(const std::string& _ACaminho) {
    const int erro = ApagarArquivo(_ACaminho);
    return EhErro(erro, TTipoErro::Inexistente) ? 0 : erro;
}

// Windows has no exchange of two names in one step. _AFixo must name a whole file at every moment (the live
// database), so its file first gets a second name, a hard link "<outro>.trocando"; then _AOutro's file takes
// _AFixo's name in one replacing rename, and the second name becomes _AOutro. Killed half way, the names
// read as a swap not begun (_AFixo and _AOutro as they were, plus the second name of _AFixo's file) or as one
// done (_AFixo holds _AOutro's file, _AOutro missing, its file under "<outro>.trocando"); the next start tells
// which by the identities, and the next swap removes a second name left behind.
int TrocarArquivos(const std::string& _AFixo, const std::string& _AOutro) {
    const std::string aparte = _AOutro + ".trocando";
    const std::wstring fixo = CaminhoLargo(_AFixo), outro = CaminhoLargo(_AOutro), lado = CaminhoLargo(aparte);
    // Someone who holds either file without letting it be renamed (a server with the database open) makes us
    // fail here, before anything changed: past the second name, such a holder would keep us from removing it.
    // Not held open: Windows renames nothing over a file that anyone, we included, has open.
    if (!PodeRenomear(fixo) || !PodeRenomear(outro))
        return Erro();
    TInfoArquivo info;
    if (InfoCaminho(aparte, false, info) == 0) {
        // Only a mere second name of one of the two goes; anything else there is not ours to remove.
        if (!MesmoArquivo(aparte, _AFixo) && !MesmoArquivo(aparte, _AOutro))
            return ERROR_ALREADY_EXISTS;
        if (const int erro = ApagarArquivo(aparte))
            return erro;
    }
    if (!::CreateHardLinkW(lado.c_str(), fixo.c_str(), nullptr))
        return Erro();
    if (!Trocar(outro, fixo, MOVEFILE_REPLACE_EXISTING)) {
        const int erro = Erro();
        ::DeleteFileW(lado.c_str());
        return erro;
    }
    if (!Trocar(lado, outro, 0)) {
        // Undone without leaving _AFixo empty: _AOutro's file gets its name back through a link, then the
        // old file its own name in one step.
        const int erro = Erro();
        if (::CreateHardLinkW(outro.c_str(), fixo.c_str(), nullptr))
            Trocar(lado, fixo, MOVEFILE_REPLACE_EXISTING);
        return erro;
    }
    return 0;
}

std::string IdentidadeArquivo(const std::string& _ACaminho) {
    const windows::TManipuladorArquivo arquivo = windows::AbrirParaConsulta(_ACaminho, true);
    TInfoArquivo info;
    if (!arquivo || windows::InfoDeManipulador(arquivo.get(), info) != 0)
        return {};
    // The volume's serial number and the file's index: both survive a restart.
    char texto[48];
    std::snprintf(texto, sizeof texto, "%08llx-%016llx", static_cast<unsigned long long>(info.Identidade.Volume),
                  static_cast<unsigned long long>(info.Identidade.Indice));
    return texto;
}

} // namespace plataforma
