#include "platform/LocalidadeCaracteres.h"

#include "testsupport/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs _AFazer in a child process whose environment is exactly _AAmbiente (an empty one is "env -i") and
// returns what it wrote, "NOME=valor" lines.
template <class F> std::map<std::string, std::string> NoFilho(const std::map<std::string, std::string>& _AAmbiente,
                                                              F _AFazer) {
    int canal[2];
    if (::pipe(canal) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        ::clearenv();
        for (const auto& [nome, valor] : _AAmbiente)
            ::setenv(nome.c_str(), valor.c_str(), 1);
        std::setlocale(LC_ALL, "C");
        const std::string saida = _AFazer();
        [[maybe_unused]] const ssize_t n = ::write(canal[1], saida.data(), saida.size());
        ::_exit(0);
    }
    ::close(canal[1]);
    std::string texto;
    char bloco[512];
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        texto.append(bloco, static_cast<size_t>(n));
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    std::map<std::string, std::string> valores;
    for (size_t inicio = 0; inicio < texto.size();) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos)
            fim = texto.size();
        const std::string linha = texto.substr(inicio, fim - inicio);
        const size_t igual = linha.find('=');
        if (igual != std::string::npos)
            valores[linha.substr(0, igual)] = linha.substr(igual + 1);
        inicio = fim + 1;
    }
    return valores;
}

std::string Variavel(const char* _ANome) {
    const char* valor = std::getenv(_ANome);
    return valor == nullptr ? "<nada>" : valor;
}

// What the program's start leaves: the name, the character set, the environment its tools get.
std::string Estado(const std::string& _ANome) {
    return "nome=" + _ANome + "\nconjunto=" + ::nl_langinfo(CODESET) + "\nctype=" +
           std::setlocale(LC_CTYPE, nullptr) + "\nLC_CTYPE=" + Variavel("LC_CTYPE") + "\nLC_ALL=" +
           Variavel("LC_ALL") + "\nLC_NUMERIC=" + Variavel("LC_NUMERIC") + "\nLANG=" + Variavel("LANG") + "\n";
}

// Numbers and dates as the C library writes and reads them.
std::string Formatos() {
    char numero[32];
    std::snprintf(numero, sizeof numero, "%.2f", 1536.5);
    std::tm momento{};
    momento.tm_year = 124;
    momento.tm_mon = 2;
    momento.tm_mday = 9;
    momento.tm_hour = 14;
    char data[64];
    std::strftime(data, sizeof data, "%x %X %B", &momento);
    return std::string("numero=") + numero + "\nlido=" + std::to_string(std::strtod("2.5", nullptr) * 2) +
           "\nponto=" + std::localeconv()->decimal_point + "\ndata=" + data + "\n";
}

} // namespace

// A scheduled run: no locale variable at all. The character type becomes a UTF-8 one, and the environment
// names it for the tools the program starts.
TEST(LocalidadeCaracteres, AmbienteVazio) {
    const auto estado = NoFilho({}, [] { return Estado(plataforma::DefinirLocalidadeCaracteres()); });
    EXPECT_EQ(estado.at("conjunto"), "UTF-8");
    EXPECT_NE(estado.at("nome"), "C");
    EXPECT_EQ(estado.at("LC_CTYPE"), estado.at("nome"));
    EXPECT_EQ(estado.at("LC_ALL"), "<nada>");
    EXPECT_EQ(estado.at("LC_NUMERIC"), "<nada>");
}

// LC_ALL=C would hide the character type from the tools: it moves into the other categories.
TEST(LocalidadeCaracteres, LcAllCDeixaOsOutrosComoEstavam) {
    const auto estado =
        NoFilho({{"LC_ALL", "C"}}, [] { return Estado(plataforma::DefinirLocalidadeCaracteres()); });
    EXPECT_EQ(estado.at("conjunto"), "UTF-8");
    EXPECT_EQ(estado.at("LC_CTYPE"), estado.at("nome"));
    EXPECT_EQ(estado.at("LC_ALL"), "<nada>");
    EXPECT_EQ(estado.at("LC_NUMERIC"), "C");
}

// A UTF-8 locale of the environment is taken as it is; the environment stays untouched.
TEST(LocalidadeCaracteres, LocalidadeUtf8DoAmbiente) {
    const auto estado =
        NoFilho({{"LANG", "C.UTF-8"}}, [] { return Estado(plataforma::DefinirLocalidadeCaracteres()); });
    EXPECT_EQ(estado.at("nome"), "C.UTF-8");
    EXPECT_EQ(estado.at("conjunto"), "UTF-8");
    EXPECT_EQ(estado.at("LC_CTYPE"), "<nada>");
    EXPECT_EQ(estado.at("LANG"), "C.UTF-8");
}

// A Brazilian user's locale, loaded whole as the window library does: after RestaurarCategoriasNaoCaracteres
// numbers and dates are written and read as in "C" (the program's own locale record makes its masks and
// separators), and the character type stays the user's UTF-8 one.
TEST(LocalidadeCaracteres, SoOTipoDeCaractereMudaComALocalidade) {
    TPastaTemporaria locais;
    const std::string comando =
        "localedef -i pt_BR -f UTF-8 " + (locais / "pt_BR.UTF-8") + " >/dev/null 2>&1";
    if (std::system(comando.c_str()) != 0)
        GTEST_SKIP() << "localedef não gerou pt_BR.UTF-8 (pacote locales ausente)";
    const std::map<std::string, std::string> ambiente = {{"LOCPATH", locais.Caminho()}, {"LANG", "pt_BR.UTF-8"}};

    const auto emC = NoFilho(ambiente, [] { return Formatos(); });
    const auto brasil = NoFilho(ambiente, [] {
        plataforma::DefinirLocalidadeCaracteres();
        std::setlocale(LC_ALL, ""); // what QApplication does on Unix
        return Formatos();
    });
    ASSERT_EQ(brasil.at("ponto"), ",") << "a localidade gerada não carregou";
    const auto depois = NoFilho(ambiente, [] {
        const std::string nome = plataforma::DefinirLocalidadeCaracteres();
        std::setlocale(LC_ALL, "");
        plataforma::RestaurarCategoriasNaoCaracteres();
        return Formatos() + Estado(nome);
    });
    for (const char* chave : {"numero", "lido", "ponto", "data"})
        EXPECT_EQ(depois.at(chave), emC.at(chave)) << chave;
    EXPECT_EQ(emC.at("numero"), "1536.50");
    EXPECT_EQ(depois.at("ctype"), "pt_BR.UTF-8");
    EXPECT_EQ(depois.at("conjunto"), "UTF-8");
}
