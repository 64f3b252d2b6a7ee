/*
 * Remembers the last login's server, port, database and user in an INI section under the user's
 * configuration folder, never the password, and reads them back for the next login.
 */
#include "quadrel/modulos/LoginLembrado.h"

#include "common/EErro.h"
#include "common/TArquivoIni.h"
#include "common/U_Funcoes.h"
#include "platform/PastaConfiguracao.h"

namespace {

const char* const cSecao = "Login";

} // namespace

TLoginLembrado::TLoginLembrado() {
    const std::string pasta = plataforma::PastaConfiguracaoUsuario();
    // Without a configuration folder the path stays empty, and Ler and Gravar then do nothing.
    if (!pasta.empty())
        FArquivo = pasta + "mardeno/quadrel.ini";
}

TDadosLogin TLoginLembrado::Ler() const {
    TDadosLogin dados;
    if (FArquivo.empty())
        return dados;
    try {
        const TArquivoIni ini = TArquivoIni::Carregar(FArquivo);
        dados.Servidor = ini.Ler(cSecao, "Servidor").value_or("");
        dados.Porta = ini.Ler(cSecao, "Porta").value_or("");
        dados.Base = ini.Ler(cSecao, "Base").value_or("");
        dados.Usuario = ini.Ler(cSecao, "Usuario").value_or("");
    } catch (const EErro&) {
        // A file that fails to load gives all fields empty, not just the ones left unread.
        return {};
    }
    return dados;
}

void TLoginLembrado::Gravar(const TDadosLogin& _ADados) const {
    if (FArquivo.empty())
        return;
    try {
        CriarPastas(PastaDoCaminho(FArquivo));
        // A new file starts with a UTF-8 mark, so that any path is kept as typed.
        TArquivoIni ini =
            ArquivoExiste(FArquivo) ? TArquivoIni::Carregar(FArquivo) : TArquivoIni::DeBytes("\xEF\xBB\xBF");
        ini.Escrever(cSecao, "Servidor", _ADados.Servidor);
        ini.Escrever(cSecao, "Porta", _ADados.Porta);
        ini.Escrever(cSecao, "Base", _ADados.Base);
        ini.Escrever(cSecao, "Usuario", _ADados.Usuario);
        ini.Gravar(FArquivo, true);
    } catch (const std::exception&) {
        // Remembering is a convenience; the login itself worked.
    }
}
