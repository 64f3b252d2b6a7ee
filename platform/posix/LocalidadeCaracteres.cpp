#include "platform/LocalidadeCaracteres.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <langinfo.h>

namespace plataforma {
namespace {

// The value of LC_ALL, LC_CTYPE or LANG (in that order of precedence) in a KEY=value file such as
// /etc/default/locale, quotes removed.
std::string LocalidadeDoArquivo(const char* _ACaminho) {
    std::ifstream arquivo(_ACaminho);
    std::string linha, lcAll, lcCtype, lang;
    while (std::getline(arquivo, linha)) {
        if (linha.starts_with("export "))
            linha = linha.substr(7);
        const auto igual = linha.find('=');
        if (igual == std::string::npos || linha.starts_with('#'))
            continue;
        std::string chave = linha.substr(0, igual), valor = linha.substr(igual + 1);
        if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') && valor.back() == valor.front())
            valor = valor.substr(1, valor.size() - 2);
        if (chave == "LC_ALL")
            lcAll = valor;
        else if (chave == "LC_CTYPE")
            lcCtype = valor;
        else if (chave == "LANG")
            lang = valor;
    }
    return !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
}

// The program's texts are UTF-8: only a UTF-8 character type hands them on unchanged.
bool Tentar(const char* _ANome) {
    const char* definida = std::setlocale(LC_CTYPE, _ANome);
    return definida != nullptr && std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

// The tools that the program starts (gbak, gfix, 7-Zip) read their character type from the environment:
// when ours came from elsewhere, the environment tells them the same. LC_ALL would hide LC_CTYPE, so its
// value moves into each other category, which it governed anyway.
void ExportarParaOsFilhos(const std::string& _ANome) {
    const char* todas = std::getenv("LC_ALL");
    if (todas != nullptr && *todas != '\0') {
        const std::string valor = todas;
        for (const char* categoria : {"LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
            ::setenv(categoria, valor.c_str(), 1);
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_CTYPE", _ANome.c_str(), 1);
}

} // namespace

std::string DefinirLocalidadeCaracteres() {
    if (Tentar(""))
        return std::setlocale(LC_CTYPE, nullptr);
    for (const char* arquivo : {"/etc/default/locale", "/etc/locale.conf"}) {
        const std::string nome = LocalidadeDoArquivo(arquivo);
        if (!nome.empty() && Tentar(nome.c_str())) {
            ExportarParaOsFilhos(nome);
            return nome;
        }
    }
    for (const char* nome : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (Tentar(nome)) {
            ExportarParaOsFilhos(nome);
            return nome;
        }
    std::setlocale(LC_CTYPE, "C");
    return "C";
}

void RestaurarCategoriasNaoCaracteres() {
    for (int categoria : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME, LC_MESSAGES})
        std::setlocale(categoria, "C");
}

} // namespace plataforma
