/*
 * Tests RegistrarTipoArquivo against the current user's registry classes: it returns true when it
 * wrote something and false when everything already matched, and it throws on bad input before
 * writing. The arguments are an icon, the class key, the program, the extension without its dot
 * and extra print arguments; an empty icon or print argument means that key is not written. The
 * fixture deletes every test key before and after each test, so a run does not depend on what an
 * earlier run left.
 */
#include "platform/Shell.h"
#include "platform/windows/Largo.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

using plataforma::RegistrarTipoArquivo;
using plataforma::windows::Estreito;
using plataforma::windows::Largo;

namespace {

const std::string cPrograma = "C:\\Programas ação\\resgard-cli.exe";
const std::string cAbrir = "\"C:\\Programas ação\\resgard-cli.exe\" \"%1\"";
// The per-user Explorer record for the extension, where a UserChoice subkey can override the
// class.
const wchar_t* const cEscolhas = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.rsgteste";

// The default value of a key under HKEY_CURRENT_USER\Software\Classes (Wine does not show these in
// HKEY_CLASSES_ROOT as Windows does), or nothing when the key or the value is missing.
std::optional<std::string> Classe(const std::string& _ASubchave) {
    // 512 characters, 1024 bytes; a longer value makes RegGetValueW fail and Classe return
    // nothing.
    wchar_t valor[512];
    DWORD bytes = sizeof valor;
    if (RegGetValueW(HKEY_CURRENT_USER, Largo("Software\\Classes\\" + _ASubchave).c_str(), nullptr, RRF_RT_REG_SZ,
                     nullptr, valor, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // RegGetValueW null-terminates a REG_SZ value, so the buffer can be read as a C string.
    return Estreito(valor);
}

bool ChaveExiste(const wchar_t* _ACaminho) {
    HKEY chave = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, _ACaminho, 0, KEY_READ, &chave) != ERROR_SUCCESS)
        return false;
    RegCloseKey(chave);
    return true;
}

class ShellWindows : public testing::Test {
protected:
    void SetUp() override { Limpar(); }
    void TearDown() override { Limpar(); }
    // RegDeleteTreeW on a missing key only returns an error, which is ignored here.
    static void Limpar() {
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\ResgardTeste");
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.rsgteste");
        RegDeleteTreeW(HKEY_CURRENT_USER, cEscolhas);
    }
};

} // namespace

TEST_F(ShellWindows, RegistraOTipoEUmaSegundaVezNadaMuda) {
    EXPECT_TRUE(RegistrarTipoArquivo("", "ResgardTeste", cPrograma, "rsgteste", ""));
    EXPECT_EQ(Classe("ResgardTeste"), "ResgardTeste");
    EXPECT_EQ(Classe("ResgardTeste\\shell\\open\\command"), cAbrir);
    EXPECT_EQ(Classe(".rsgteste"), "ResgardTeste");
    EXPECT_EQ(Classe("ResgardTeste\\DefaultIcon"), std::nullopt);
    EXPECT_EQ(Classe("ResgardTeste\\shell\\print\\command"), std::nullopt);

    // The same arguments again find nothing to change.
    EXPECT_FALSE(RegistrarTipoArquivo("", "ResgardTeste", cPrograma, "rsgteste", ""));

    // Another program's path is written over.
    EXPECT_TRUE(RegistrarTipoArquivo("", "ResgardTeste", "D:\\novo\\resgard-cli.exe", "rsgteste", ""));
    // The open command quotes the program and the "%1" placeholder separately.
    EXPECT_EQ(Classe("ResgardTeste\\shell\\open\\command"), "\"D:\\novo\\resgard-cli.exe\" \"%1\"");
}

TEST_F(ShellWindows, IconeEImpressaoQuandoDados) {
    EXPECT_TRUE(RegistrarTipoArquivo(cPrograma + ",0", "ResgardTeste", cPrograma, "rsgteste", "/imprimir"));
    EXPECT_EQ(Classe("ResgardTeste\\DefaultIcon"), cPrograma + ",0");
    // The print command is the open command followed by the given arguments.
    EXPECT_EQ(Classe("ResgardTeste\\shell\\print\\command"), cAbrir + " /imprimir");
}

TEST_F(ShellWindows, RemoveAEscolhaDoExplorer) {
    EXPECT_TRUE(RegistrarTipoArquivo("", "ResgardTeste", cPrograma, "rsgteste", ""));
    HKEY escolha = nullptr;
    // Simulates Explorer's remembered choice of another program for the extension.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(cEscolhas) + L"\\UserChoice").c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &escolha, nullptr),
              ERROR_SUCCESS);
    const wchar_t outro[] = L"OutroPrograma.rsg";
    // The size in bytes includes the terminating null.
    RegSetValueExW(escolha, L"ProgId", 0, REG_SZ, reinterpret_cast<const BYTE*>(outro), sizeof outro);
    RegCloseKey(escolha);

    // Deleting the choice counts as a change, so this returns true.
    EXPECT_TRUE(RegistrarTipoArquivo("", "ResgardTeste", cPrograma, "rsgteste", ""));
    // The whole FileExts entry for the extension is gone, not just UserChoice.
    EXPECT_FALSE(ChaveExiste(cEscolhas));
    EXPECT_FALSE(RegistrarTipoArquivo("", "ResgardTeste", cPrograma, "rsgteste", ""));
}

TEST_F(ShellWindows, EntradaInvalidaNaoGravaNada) {
    struct TCaso {
        std::string Chave, Programa, Extensao, Impressao;
    } casos[] = {
        {"Resgard\\..\\Outra", cPrograma, "rsgteste", ""},
        {"ResgardTeste", cPrograma, "rsg\\x", ""},
        {"ResgardTeste", cPrograma, "", ""},
        {"ResgardTeste", "resgard-cli.exe", "rsgteste", ""},
        {"ResgardTeste", "C:\\a\" \"C:\\mal.exe", "rsgteste", ""},
        {"ResgardTeste", cPrograma, "rsgteste", "/p\r\nmais"},
    };
    for (const TCaso& caso : casos) {
        EXPECT_THROW(RegistrarTipoArquivo("", caso.Chave, caso.Programa, caso.Extensao, caso.Impressao),
                     std::runtime_error)
            << caso.Chave << " " << caso.Programa << " " << caso.Extensao;
        // Checked after every case, so no single case leaves a partial write.
        EXPECT_EQ(Classe("ResgardTeste"), std::nullopt);
        EXPECT_EQ(Classe(".rsgteste"), std::nullopt);
    }
}
