/*
 * Instalar runs the installation in order, telling the window through TInterfacePontelar: the
 * rights check, the settings file, validation, setup, registration, then the browser.
 * ExecutarTrabalhador turns every error except a stop into two log lines and false, and lets
 * EAbortSilencioso through. TTrabalhador runs such a function on its own thread with its TParada
 * and stores the result under FTrava for AguardarFim and Resultado. Parar asks for the stop, then
 * joins.
 */
#include "pontelar/core/Trabalhador.h"

#include "common/EErro.h"
#include "platform/Direitos.h"
#include "platform/OperacoesArquivo.h"
#include "pontelar/core/ArquivoIniPontelar.h"
#include "pontelar/core/ConferirConfiguracoes.h"
#include "pontelar/core/SyncthingConfig_U.h"
#include "pontelar/core/SyncthingSetup_U.h"

namespace {

bool ArquivoExiste(const std::string& _ACaminho) {
    plataforma::TInfoArquivo dados;
    // An empty path, which ProcurarArquivoIni gives when it finds nothing, counts as missing, and
    // so does a folder.
    return !_ACaminho.empty() && plataforma::InfoCaminho(_ACaminho, true, dados) == 0 &&
           dados.Tipo != plataforma::TTipoEntrada::Pasta;
}

void Instalar(TInterfacePontelar& _AInterface, const std::string& _APastaPrograma, const TParada& _AParada) {
    _AInterface.EsconderConfiguracoes();
    _AInterface.LimparLog();
    // Nothing is installed, written or registered without the rights that installing a service needs.
    if (!plataforma::EhAdministrador())
        throw EErro(cMensagemSemDireitos);
    const std::string AFileIni = ProcurarArquivoIni(_APastaPrograma);
    // Logged before the check, so the log shows which path was tried, even an empty one.
    _AInterface.AdicionarLog("Ini file: " + AFileIni);
    if (!ArquivoExiste(AFileIni))
        throw EErro("Arquivo ini com configurações não encontrado.");

    TSyncthingVars vars;
    TConfiguracaoSyncthing config;
    LerArquivoIni(AFileIni, vars, config);
    _AInterface.AdicionarLog("ServidorCloud: " + vars.ServidorCloud);
    _AInterface.AdicionarLog("ServidorDados: " + vars.ServidorDados);
    _AInterface.AdicionarLog("IDServer: " + vars.IDServer);
    _AInterface.MostrarLog();
    // A wrong value found now costs nothing; found during the registration, it would find Syncthing installed
    // and half configured, or share a folder it should not.
    ConferirConfiguracoes(vars, config);

    const TContextoInstalacao contexto{_AInterface, vars, config, _APastaPrograma, _AParada};
    // Both steps share one context; an exception in the setup means the registration never runs.
    TSyncThingSetup(contexto).Execute();
    TSyncthingConfig(contexto).Execute();

    _AInterface.AdicionarLog("Configuração finalizada");
    _AInterface.AbrirEndereco(config.EnderecoSyncthing);
}

} // namespace

bool ExecutarTrabalhador(TInterfacePontelar& _AInterface, const std::string& _APastaPrograma, const TParada& _AParada) {
    try {
        Instalar(_AInterface, _APastaPrograma, _AParada);
        return true;
    } catch (const EAbortSilencioso&) {
        // Rethrown so that a stop writes no failure lines; the thread in Iniciar maps it to
        // Interrompido.
        throw;
    } catch (const std::exception& e) {
        // These calls may themselves raise EAbortSilencioso when the window closes; that leaves
        // this function as a stop.
        _AInterface.AdicionarLog("Erro: " + std::string(e.what()));
        _AInterface.AdicionarLog("Falha na instalação, contate o suporte.");
        return false;
    }
}

TTrabalhador::~TTrabalhador() {
    Parar();
}

void TTrabalhador::Iniciar(TFuncao _AFuncao) {
    // The lambda holds this; the join in Parar, reached from the destructor, keeps the object
    // alive until the thread ends.
    FThread = std::thread([this, funcao = std::move(_AFuncao)] {
        // Stays Falhou when anything other than EAbortSilencioso escapes the function.
        TResultado resultado = TResultado::Falhou;
        try {
            resultado = funcao(FParada) ? TResultado::Concluido : TResultado::Falhou;
        } catch (const EAbortSilencioso&) {
            resultado = TResultado::Interrompido;
        } catch (...) {
            // A failure while the failure itself was being logged: nothing is left to tell it to.
        }
        // Reached on every path out of the function, so an AguardarFim that is waiting is always
        // woken.
        Concluir(resultado);
    });
}

void TTrabalhador::Parar() {
    // The stop comes before the join, so waits on FParada inside the work end; a thread that was
    // never started is not joined.
    FParada.Solicitar();
    if (FThread.joinable())
        FThread.join();
}

bool TTrabalhador::AguardarFim(std::chrono::milliseconds _ATempo) {
    std::unique_lock trava(FTrava);
    // Returns at once when the result is already set, and false when the time runs out while it is
    // still EmAndamento.
    return FFim.wait_for(trava, _ATempo, [this] { return FResultado != TResultado::EmAndamento; });
}

TTrabalhador::TResultado TTrabalhador::Resultado() const {
    std::lock_guard trava(FTrava);
    return FResultado;
}

void TTrabalhador::Concluir(TResultado _AResultado) {
    {
        std::lock_guard trava(FTrava);
        FResultado = _AResultado;
    }
    FFim.notify_all();
}
