#include "platform/LocalidadeCaracteres.h"

#include <clocale>
#include <cstring>
#include <fstream>

namespace plataforma {
namespace {

bool EhLocalidadeSimples(const char* _ANome) {
    return _ANome == nullptr || std::strcmp(_ANome, "C") == 0 || std::strcmp(_ANome, "POSIX") == 0;
}

// The value of LC_ALL, LC_CTYPE or LANG (in that order of precedence) in a KEY=value file such as
// /etc/default/locale, quotes removed.
std::string LocalidadeDoArquivo(const char* _ACaminho) {
    std::ifstream arquivo(_ACaminho);
    std::string linha, lcAll, lcCtype, lang;
    while (std::getline(arquivo, linha)) {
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

bool Tentar(const std::string& _ANome) {
    const char* definida = std::setlocale(LC_CTYPE, _ANome.c_str());
    return definida != nullptr && !EhLocalidadeSimples(definida);
}

} // namespace

std::string DefinirLocalidadeCaracteres() {
    const char* doAmbiente = std::setlocale(LC_CTYPE, "");
    if (doAmbiente != nullptr && !EhLocalidadeSimples(doAmbiente))
        return doAmbiente;
    for (const char* arquivo : {"/etc/default/locale", "/etc/locale.conf"}) {
        const std::string nome = LocalidadeDoArquivo(arquivo);
        if (!nome.empty() && Tentar(nome))
            return nome;
    }
    if (Tentar("C.UTF-8"))
        return "C.UTF-8";
    std::setlocale(LC_CTYPE, "C");
    return "C";
}

void RestaurarCategoriasNaoCaracteres() {
    for (int categoria : {LC_COLLATE, LC_MONETARY, LC_NUMERIC, LC_TIME, LC_MESSAGES})
        std::setlocale(categoria, "C");
}

} // namespace plataforma
