/*
 * Looks for the anonymisation switch in the arguments and, only when it is there, writes to the
 * error stream that no data was changed and returns true.
 */
#include "quadrel/modulos/ProcessarAnonimizacoesCMD.h"

#include "quadrel/modulos/LinhaComando.h"

bool ProcessarAnonimizacoesCMD(const std::vector<std::string>& _AArgumentos, std::ostream& _AErros) {
    if (!AcharSwitch(_AArgumentos, cSwitchAnonimizar))
        return false;
    _AErros << "A anonimização pedida por /" << cSwitchAnonimizar
            << " não faz parte deste executor: nenhum dado foi alterado." << std::endl;
    return true;
}
