#include "quadrel/modulos/ChecarMidas.h"

#include <firebird/Interface.h>
#include <ibase.h>

std::string VersaoMotorDados() {
    char versao[256] = {};
    isc_get_client_version(versao);
    // The interface version confirms that the library is of the line whose interfaces we call (3.0 or later).
    Firebird::IMaster* mestre = Firebird::fb_get_master_interface();
    if (mestre == nullptr || mestre->getUtilInterface()->getClientVersion() < (3u << 8))
        return {};
    return versao;
}

bool ChecarMidas(std::ostream& _AErros) {
    if (!VersaoMotorDados().empty())
        return true;
    _AErros << "A biblioteca cliente do Firebird (fbclient 3.0 ou mais nova) não respondeu." << std::endl;
    return false;
}

void EncerrarMotorDados() {
    fb_shutdown(0, fb_shutrsn_app_stopped);
}
