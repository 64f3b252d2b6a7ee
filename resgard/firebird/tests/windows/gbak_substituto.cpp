// A stand-in for gbak.exe and gfix.exe in the Windows tests (no Windows Firebird runs here): it writes what it
// was given into the file MARDENO_GBAK_REGISTRO names (one argument per line, then whether ISC_PASSWORD came
// and matched MARDENO_GBAK_SENHA_ESPERADA), prints a few lines as gbak does, makes the file named after the
// connection text when asked to back up, and ends with MARDENO_GBAK_CODIGO (0 without it).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring Variavel(const wchar_t* _ANome) {
    wchar_t valor[32768];
    const DWORD n = ::GetEnvironmentVariableW(_ANome, valor, 32768);
    return n > 0 && n < 32768 ? std::wstring(valor, n) : std::wstring();
}

std::string Utf8(const std::wstring& _ATexto) {
    if (_ATexto.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string texto(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, _ATexto.data(), static_cast<int>(_ATexto.size()), texto.data(), n, nullptr,
                          nullptr);
    return texto;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> argumentos(argv + 1, argv + argc);
    std::string registro;
    for (const std::wstring& argumento : argumentos)
        registro += Utf8(argumento) + "\n";
    const std::wstring senha = Variavel(L"ISC_PASSWORD");
    registro += senha.empty()
                    ? "senha: nenhuma\n"
                    : (senha == Variavel(L"MARDENO_GBAK_SENHA_ESPERADA") ? "senha: certa\n" : "senha: errada\n");
    if (FILE* arquivo = ::_wfopen(Variavel(L"MARDENO_GBAK_REGISTRO").c_str(), L"wb")) {
        std::fwrite(registro.data(), 1, registro.size(), arquivo);
        std::fclose(arquivo);
    }
    const int codigo = std::wcstol(Variavel(L"MARDENO_GBAK_CODIGO").c_str(), nullptr, 10);
    std::printf("gbak:readied database for backup\r\ngbak:writing domains\r\n");
    // "-Backup -z ORIGIN BACKUP ...": the backup file is the argument after the origin.
    if (codigo == 0 && argumentos.size() > 3 && argumentos[0] == L"-Backup") {
        if (FILE* backup = ::_wfopen(argumentos[3].c_str(), L"wb")) {
            std::fputs("backup", backup);
            std::fclose(backup);
        }
        std::printf("gbak:closing file, committing, and finishing. 6 bytes written\r\n");
    } else if (codigo != 0) {
        std::fprintf(stderr, "gbak: ERROR:Unable to complete network request to host \"servidor\".\r\n");
    }
    return codigo;
}
