#include "platform/Shell.h"

#include "platform/CaminhosUtf8.h"
#include "platform/Citacao.h"
#include "platform/windows/Largo.h"
#include "platform/windows/TextoHresult.h"

#include <windows.h>

#include <shlobj.h>

#include <stdexcept>
#include <string>

// The file type of the user who runs us, under HKEY_CURRENT_USER\Software\Classes: Windows shows it in
// HKEY_CLASSES_ROOT over the machine's own, and the user may write it without administrator rights.
// TipoMime, PacoteMime and EntradaDesktop belong to the freedesktop desktops and have no Windows form.

namespace plataforma {
namespace {

const std::string cRaizClasses = "HKEY_CURRENT_USER\\Software\\Classes\\";
const wchar_t* const cEscolhasExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

void ExigirNomeSimples(const std::string& _ATexto, const char* _AQual) {
    if (_ATexto.empty() ||
        _ATexto.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
            std::string::npos)
        throw std::runtime_error(std::string(_AQual) + " inválido(a) para o registro do tipo de arquivo: " + _ATexto);
}

class TChaveRegistro {
public:
    TChaveRegistro(HKEY _ARaiz, const std::string& _ACaminho, const std::string& _ANomeVisivel) : FNome(_ANomeVisivel) {
        const LONG resultado = RegCreateKeyExW(_ARaiz, windows::Largo(_ACaminho).c_str(), 0, nullptr, 0,
                                               KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &FChave, nullptr);
        if (resultado != ERROR_SUCCESS)
            throw std::runtime_error(FNome + ": " + windows::TextoCodigoWin32(static_cast<unsigned long>(resultado)));
    }
    ~TChaveRegistro() { RegCloseKey(FChave); }
    TChaveRegistro(const TChaveRegistro&) = delete;
    TChaveRegistro& operator=(const TChaveRegistro&) = delete;

    // Writes the key's default value when it differs from what is there; true when it wrote.
    bool GravarPadrao(const std::string& _AValor) {
        const std::wstring valor = windows::Largo(_AValor);
        std::wstring atual(valor.size() + 2, L'\0');
        DWORD bytes = static_cast<DWORD>(atual.size() * sizeof(wchar_t));
        if (RegGetValueW(FChave, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, atual.data(), &bytes) == ERROR_SUCCESS &&
            atual.c_str() == valor)
            return false;
        const LONG resultado = RegSetValueExW(FChave, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(valor.c_str()),
                                              static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
        if (resultado != ERROR_SUCCESS)
            throw std::runtime_error(FNome + ": " + windows::TextoCodigoWin32(static_cast<unsigned long>(resultado)));
        return true;
    }

private:
    HKEY FChave = nullptr;
    std::string FNome;
};

bool GravarClasse(const std::string& _ASubchave, const std::string& _AValor) {
    return TChaveRegistro(HKEY_CURRENT_USER, "Software\\Classes\\" + _ASubchave, cRaizClasses + _ASubchave)
        .GravarPadrao(_AValor);
}

// The user's own choice of program for the extension, made in Explorer, wins over the type: it goes.
bool RemoverEscolhaExplorer(const std::string& _AExtensao) {
    HKEY escolhas = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, cEscolhasExplorer, 0, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE,
                      &escolhas) != ERROR_SUCCESS)
        return false;
    const LONG resultado = RegDeleteTreeW(escolhas, windows::Largo("." + _AExtensao).c_str());
    RegCloseKey(escolhas);
    if (resultado == ERROR_FILE_NOT_FOUND)
        return false;
    if (resultado != ERROR_SUCCESS)
        throw std::runtime_error("HKEY_CURRENT_USER\\" + windows::Estreito(cEscolhasExplorer) + "\\." + _AExtensao +
                                 ": " + windows::TextoCodigoWin32(static_cast<unsigned long>(resultado)));
    return true;
}

} // namespace

bool RegistrarTipoArquivo(const std::string& _AIcone, const std::string& _AChave, const std::string& _APrograma,
                          const std::string& _AExtensao, const std::string& _AArgumentosImpressao) {
    ExigirNomeSimples(_AChave, "Chave");
    ExigirNomeSimples(_AExtensao, "Extensão");
    // A double quote would end the program's quotes in the command and let the rest of the path become
    // arguments; Windows paths cannot hold one anyway.
    if (!CaminhoAbsoluto(_APrograma) || TemCaractereControle(_APrograma) || _APrograma.find('"') != std::string::npos)
        throw std::runtime_error("Caminho de programa inválido para o registro do tipo de arquivo: " + _APrograma);
    if (TemCaractereControle(_AIcone) || TemCaractereControle(_AArgumentosImpressao))
        throw std::runtime_error("O ícone e os argumentos de impressão do tipo de arquivo não podem conter "
                                 "quebras de linha nem caracteres de controle.");
    const std::string abrir = "\"" + _APrograma + "\" \"%1\"";
    bool mudou = GravarClasse(_AChave, _AChave);
    if (!_AIcone.empty())
        mudou |= GravarClasse(_AChave + "\\DefaultIcon", _AIcone);
    mudou |= GravarClasse(_AChave + "\\shell\\open\\command", abrir);
    if (!_AArgumentosImpressao.empty())
        mudou |= GravarClasse(_AChave + "\\shell\\print\\command", abrir + " " + _AArgumentosImpressao);
    mudou |= GravarClasse("." + _AExtensao, _AChave);
    mudou |= RemoverEscolhaExplorer(_AExtensao);
    return mudou;
}

void AvisarMudancaConfiguracao() {
    // Explorer reads file types again on this notice.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    // And the older broadcast, for programs that still wait for it; a window that hangs is passed over.
    SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, SPI_SETICONMETRICS, reinterpret_cast<LPARAM>(L"WindowMetrics"),
                        SMTO_ABORTIFHUNG, 10000, nullptr);
}

} // namespace plataforma
