/*
 * Reads switches written as a switch character, a name, a separator and a value, taking the first
 * argument that matches, and spots the unattended word among the arguments that are not such
 * switches. GetCmdLineArg and AcharSwitch share one matcher and differ only in the characters used
 * and in how an absent switch is reported.
 */
#include "quadrel/modulos/LinhaComando.h"

#include "common/PalavraAutomatica.h"
#include "common/Texto.h"

#include <cctype>

namespace {

// The part of the argument after "<switch character><name><separator>", when it has that form.
bool ValorDoSwitch(const std::string& _AArgumento, const std::string& _ANome, const std::string& _ACaracteresChave,
                   const std::string& _ASeparador, std::string& _AValor) {
    if (_AArgumento.empty() || _ACaracteresChave.find(_AArgumento[0]) == std::string::npos)
        return false;
    const std::string_view resto = std::string_view(_AArgumento).substr(1);
    if (!ComecaSemCaixa(resto, _ANome))
        return false;
    // Example with the name "Conversao": "/conversao:c:\x.txt" gives "c:\x.txt", since only the
    // first separator is cut; "/Conversao" gives an empty value; "/ConversaoX" does not match.
    const std::string_view depois = resto.substr(_ANome.size());
    if (depois.empty()) {
        _AValor.clear();
        return true;
    }
    if (!depois.starts_with(_ASeparador))
        return false;
    _AValor = std::string(depois.substr(_ASeparador.size()));
    return true;
}

bool EhSwitchComValor(const std::string& _AArgumento) {
    if (_AArgumento.size() < 2 || cCaracteresChave.find(_AArgumento[0]) == std::string::npos)
        return false;
    // Needs at least one character before the first ":", all letters or digits:
    // "/Base:/dados/auto.fdb" qualifies, while "/auto" and "/:x" do not.
    const size_t separador = _AArgumento.find(cSeparadorChave, 1);
    if (separador == std::string::npos || separador == 1)
        return false;
    for (size_t i = 1; i < separador; ++i)
        if (!std::isalnum(static_cast<unsigned char>(_AArgumento[i])))
            return false;
    return true;
}

} // namespace

std::string GetCmdLineArg(const std::vector<std::string>& _AArgumentos, const std::string& _ANome,
                          const std::string& _ACaracteresChave, const std::string& _ASeparador) {
    std::string valor;
    for (const std::string& argumento : _AArgumentos)
        if (ValorDoSwitch(argumento, _ANome, _ACaracteresChave, _ASeparador, valor))
            return valor;
    return {};
}

std::optional<std::string> AcharSwitch(const std::vector<std::string>& _AArgumentos, const std::string& _ANome) {
    std::string valor;
    for (const std::string& argumento : _AArgumentos)
        if (ValorDoSwitch(argumento, _ANome, cCaracteresChave, cSeparadorChave, valor))
            return valor;
    // An absent switch gives nullopt here, unlike GetCmdLineArg's empty string, so it can be told
    // from a switch with no value.
    return std::nullopt;
}

bool EhExecucaoAutomatica(const std::vector<std::string>& _AArgumentos) {
    for (const std::string& argumento : _AArgumentos)
        if (!EhSwitchComValor(argumento) && EhPalavraAutomatica(argumento))
            return true;
    return false;
}
