// The small facts of the system on Windows: paths of the program and of the product's folders, the Firebird
// root, rights, this machine's names. The expected values come from other sources than the code under test
// (the environment Windows gives every program, the C++ library, the token's own answers).

#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"
#include "platform/Direitos.h"
#include "platform/Energia.h"
#include "platform/LocalidadeCaracteres.h"
#include "platform/Maquina.h"
#include "platform/PastaConfiguracao.h"
#include "platform/Usuario.h"
#include "platform/windows/Largo.h"
#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <windows.h>

#include <clocale>
#include <filesystem>
#include <string>

using namespace plataforma;

namespace {

// Reads an environment variable as UTF-8 through a 1024-character buffer. The call returns 0 when
// the variable is unset, or the size needed (terminator included) when the value does not fit. So
// a 1500-character value returns 1501, fails n < 1024, and gives "" just like an unset one.
std::string Variavel(const wchar_t* nome) {
    wchar_t valor[1024] = {};
    const DWORD n = GetEnvironmentVariableW(nome, valor, 1024);
    return n > 0 && n < 1024 ? windows::Estreito(valor) : std::string();
}

// Any existing path counts, file or folder alike.
bool Existe(const std::string& caminho) {
    return GetFileAttributesW(windows::CaminhoLargo(caminho).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(SistemaWindows, CaminhosDoProgramaEDoUsuario) {
    const std::string exe = CaminhoExecutavel();
    EXPECT_TRUE(CaminhoAbsoluto(exe)) << exe;
    EXPECT_TRUE(Existe(exe)) << exe;
    // The test executable's own file name is part of the expectation, here and in the next line.
    EXPECT_TRUE(exe.ends_with("\\platform_windows_SistemaWindows.exe")) << exe;
    // PastaPrograma ends with the separator, so appending the bare file name rebuilds the whole
    // path.
    EXPECT_EQ(PastaPrograma() + "platform_windows_SistemaWindows.exe", exe);

    const std::string unidade = Variavel(L"SystemDrive");
    // Fatal, so the product folders below are never compared with paths that start at a bare
    // separator.
    ASSERT_FALSE(unidade.empty());
    EXPECT_EQ(PastaUsuarioProduto(), unidade + "\\nMardeno\\Usuario\\");
    EXPECT_EQ(PastaBackupProduto(), unidade + "\\nMardeno\\Backup\\");
    EXPECT_EQ(PastaCompartilhadaSyncthing(), unidade + "\\Tavo\\");
    EXPECT_EQ(ArquivoConfigSyncthing(), Variavel(L"ProgramData") + "\\Syncthing\\config.xml");

    EXPECT_EQ(PastaConfiguracaoUsuario(), Variavel(L"APPDATA") + "\\");
    EXPECT_EQ(PastaPessoalUsuario(), Variavel(L"USERPROFILE"));
    EXPECT_EQ(NomeUsuarioAtual(), Variavel(L"USERNAME"));
}

namespace {

const wchar_t* const cChaveFirebird = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// The Firebird installer's key while a case runs; the whole "Firebird Project" key goes afterwards, since no
// Firebird is installed where these tests run (checked before anything is written).
class RaizFirebird : public ::testing::Test {
protected:
    // A failed assertion here leaves FChave null, so the body is skipped and TearDown deletes
    // nothing. Creating the key needs the right to write under HKEY_LOCAL_MACHINE.
    void SetUp() override {
        HKEY existente = nullptr;
        ASSERT_NE(
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project", 0, KEY_READ | KEY_WOW64_64KEY, &existente),
            ERROR_SUCCESS)
            << "a Firebird is installed here: its settings are left alone";
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, cChaveFirebird, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                  nullptr, &FChave, nullptr),
                  ERROR_SUCCESS);
    }
    // A case that removes the key itself nulls FChave first, so the handle is not closed twice.
    void TearDown() override {
        if (FChave != nullptr) {
            RegCloseKey(FChave);
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project");
        }
    }
    // Takes any type and byte count, so cases can store non-text values. A failed assertion here
    // ends only this helper, not the calling case.
    void Gravar(DWORD tipo, const void* dados, DWORD tamanho) {
        ASSERT_EQ(RegSetValueExW(FChave, L"DefaultInstance", 0, tipo, static_cast<const BYTE*>(dados), tamanho),
                  ERROR_SUCCESS);
    }
    void GravarTexto(const std::wstring& texto) {
        // Registry sizes are in bytes, terminator included: L"D:\\Firebird" has 11 characters, so
        // 12 × 2 = 24 bytes.
        Gravar(REG_SZ, texto.c_str(), static_cast<DWORD>((texto.size() + 1) * sizeof(wchar_t)));
    }
    // The program folder's parent, by the C++ library's reckoning.
    static std::string Mae() {
        // PastaPrograma ends with a separator, so the first parent_path drops only the empty last
        // part. "C:\\a\\bin\\" gives "C:\\a\\bin", then "C:\\a", returned as "C:\\a\\".
        return Utf8DeCaminho(CaminhoDeUtf8(PastaPrograma()).parent_path().parent_path()) + "\\";
    }
    HKEY FChave = nullptr;
};

} // namespace

TEST_F(RaizFirebird, ValorDoInstaladorUsadoComoEsta) {
    // Wide escapes are compared with a UTF-8 literal, so the registry's text must come back
    // converted to UTF-8.
    GravarTexto(L"C:\\Program Files\\Firebird\\Firebird_3_0 a\u00E7\u00E3o\\");
    EXPECT_EQ(PastaRaizFirebird(), "C:\\Program Files\\Firebird\\Firebird_3_0 ação\\");
    GravarTexto(L"D:\\Firebird"); // nothing is added
    EXPECT_EQ(PastaRaizFirebird(), "D:\\Firebird");
}

TEST_F(RaizFirebird, SemValorDeTextoAPastaAcimaDoPrograma) {
    const std::string mae = Mae();
    // A strict prefix, so the fallback cannot be mistaken for the program folder itself.
    ASSERT_TRUE(PastaPrograma().starts_with(mae));
    ASSERT_LT(mae.size(), PastaPrograma().size());
    EXPECT_EQ(PastaRaizFirebird(), mae); // the key without the value
    // An empty string, and below a REG_DWORD, both count as no usable text.
    GravarTexto(L"");
    EXPECT_EQ(PastaRaizFirebird(), mae);
    const DWORD numero = 3;
    Gravar(REG_DWORD, &numero, sizeof numero);
    EXPECT_EQ(PastaRaizFirebird(), mae);
    // Nulled here so that TearDown does not close or delete the key again.
    RegCloseKey(FChave);
    FChave = nullptr;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project");
    EXPECT_EQ(PastaRaizFirebird(), mae); // no key at all
}

// The expected value comes from the token's own elevation flag, so the case holds whether the
// tests run elevated or not.
TEST(SistemaWindows, AdministradorSegundoOToken) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    TOKEN_ELEVATION elevacao{};
    DWORD tamanho = 0;
    const bool lido = GetTokenInformation(token, TokenElevation, &elevacao, sizeof elevacao, &tamanho);
    CloseHandle(token);
    ASSERT_TRUE(lido);
    EXPECT_EQ(EhAdministrador(), elevacao.TokenIsElevated != 0);
}

TEST(SistemaWindows, PastaGravavelTentaEApagaASonda) {
    TPastaTemporaria pasta;
    EXPECT_TRUE(PastaGravavel(pasta.Caminho()));
    EXPECT_TRUE(PastaGravavel(pasta.Caminho().substr(0, pasta.Caminho().size() - 1))); // without the separator
    EXPECT_TRUE(std::filesystem::is_empty(CaminhoDeUtf8(pasta.Caminho())));            // the probe is gone
    EXPECT_FALSE(PastaGravavel(pasta / "não existe"));
    GravarArquivoTeste(pasta / "arquivo", "x");
    EXPECT_FALSE(PastaGravavel(pasta / "arquivo"));
}

TEST(SistemaWindows, EstaMaquina) {
    wchar_t nome[256] = {};
    DWORD tamanho = 256;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameDnsHostname, nome, &tamanho));
    std::string proprio = windows::Estreito(nome), maiusculo = proprio, minusculo = proprio;
    // Only ASCII letters change case; both copies must still count as this machine.
    for (char& c : maiusculo)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (char& c : minusculo)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    struct Caso {
        std::string servidor;
        bool nosso;
    };
    // Any 127.x.y.z address counts, and so does the IPv6 loopback with or without brackets. An
    // empty name, empty brackets and the reserved .invalid suffix do not.
    for (const Caso& c : std::vector<Caso>{
             {"localhost", true},
             {"LocalHost", true},
             {"127.0.0.1", true},
             {"127.1.2.3", true},
             {"::1", true},
             {"[::1]", true},
             {maiusculo, true},
             {minusculo, true},
             {"", false},
             {"[]", false},
             {"192.0.2.1", false}, // an address for documentation: nobody's
             {"nenhuma-maquina.invalid", false},
         })
        EXPECT_EQ(EhEstaMaquina(c.servidor), c.nosso) << c.servidor;
}

TEST(SistemaWindows, EstaMaquinaPorEnderecoDeInterface) {
    // The call is made once into 64 KiB; a list that needs more returns another code and fails the
    // assertion.
    ULONG tamanho = 64 * 1024;
    std::vector<unsigned char> memoria(tamanho);
    ASSERT_EQ(
        GetAdaptersAddresses(AF_INET, 0, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(memoria.data()), &tamanho),
        static_cast<ULONG>(ERROR_SUCCESS));
    std::string endereco;
    // Takes the first unicast IPv4 address whose first byte is not 127. Asking for AF_INET makes
    // each address a sockaddr_in, so the cast holds.
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(memoria.data()); a && endereco.empty(); a = a->Next)
        for (auto* u = a->FirstUnicastAddress; u && endereco.empty(); u = u->Next) {
            char texto[64] = {};
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr);
            if (v4->sin_addr.S_un.S_un_b.s_b1 != 127 && inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto))
                endereco = texto;
        }
    // With only the loopback there is nothing to check, so the case is skipped rather than failed.
    if (endereco.empty())
        GTEST_SKIP() << "no network interface but the loopback";
    EXPECT_TRUE(EhEstaMaquina(endereco)) << endereco;
}

TEST(SistemaWindows, SoOTipoDeCaractereFicaComALocalidade) {
    // Every category is first taken from the environment, so the restoring step has something to
    // put back to "C".
    std::setlocale(LC_ALL, "");
    const std::string nome = DefinirLocalidadeCaracteres();
    EXPECT_EQ(nome, std::setlocale(LC_CTYPE, nullptr));
    RestaurarCategoriasNaoCaracteres();
    for (int categoria : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME})
        EXPECT_STREQ(std::setlocale(categoria, nullptr), "C") << categoria;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), nome);
    // The locale is process-wide; this puts later tests in the same process back on "C".
    std::setlocale(LC_ALL, "C");
}

TEST(SistemaWindows, HibernacaoPermitidaComoABibliotecaDiz) {
    // Only the question: hibernating the machine that runs the tests is out of the question.
    HMODULE energia = LoadLibraryW(L"PowrProf.dll");
    ASSERT_NE(energia, nullptr);
    // The FARPROC goes through void* to become a function with no arguments that returns BOOLEAN.
    const auto permitida =
        reinterpret_cast<BOOLEAN(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(energia, "IsPwrHibernateAllowed")));
    ASSERT_NE(permitida, nullptr);
    EXPECT_EQ(EnergiaDoSistema().HibernacaoPermitida(), permitida() != 0);
    FreeLibrary(energia);
}
