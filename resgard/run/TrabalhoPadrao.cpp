#include "resgard/run/TrabalhoPadrao.h"

#include "common/U_Funcoes.h"
#include "platform/Direitos.h"
#include "platform/PastaConfiguracao.h"

namespace {

constexpr const char* cNomePadrao = "resgard.rsg";

} // namespace

std::string ArquivoTrabalhoPadrao(const std::string& _APastaPrograma) {
    if (plataforma::PastaGravavel(_APastaPrograma))
        return _APastaPrograma + cNomePadrao;
    const std::string configuracao = plataforma::PastaConfiguracaoUsuario();
    if (configuracao.empty()) // no home folder: the program's folder is all there is
        return _APastaPrograma + cNomePadrao;
    const std::string pasta = configuracao + "mardeno/";
    CriarPastas(pasta); // a failure shows when the job is saved
    return pasta + cNomePadrao;
}
