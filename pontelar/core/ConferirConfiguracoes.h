#pragma once

// The settings file's values, checked as soon as they are read: a wrong one ends the run before the setup
// program runs or anything is installed, registered or shared. Each check raises EErro with a message that
// names the key and says what it takes.

#include "pontelar/core/SyncthingVars_U.h"

#include <string>

// The customer's code names the shared folder under the root of the shared folders: it must be there, and hold
// only letters, digits and "-" (no "/", "..", blank or anything else that would lead the path elsewhere).
void ConferirCodigoCliente(const std::string& _ACodigo);
// The remote server's Syncthing device ID: there, of the right form, with the right check characters.
void ConferirIdServer(const std::string& _AId);
// The first label(s) of the cloud registration host: host name labels joined by ".".
void ConferirServidorCloud(const std::string& _AServidor);

// Every value of the settings file that decides what is installed, where, and with whom it is shared: the keys
// above and the optional keys of ours.
void ConferirConfiguracoes(const TSyncthingVars& _AVars, const TConfiguracaoSyncthing& _AConfig);
