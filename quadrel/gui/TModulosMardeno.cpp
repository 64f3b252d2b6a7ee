#include "quadrel/gui/TModulosMardeno.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "platform/LocalidadeCaracteres.h"
#include "quadrel/core/Quadrel.h"
#include "quadrel/gui/TextoQt.h"
#include "quadrel/gui/TnFrmLoginMardeno.h"
#include "quadrel/gui/nMessageDlg.h"
#include "quadrel/modulos/ChecarMidas.h"
#include "quadrel/modulos/ControleConversao.h"
#include "quadrel/modulos/LinhaComando.h"
#include "quadrel/modulos/ProcessarAnonimizacoesCMD.h"
#include "quadrel/modulos/ProdutoEscolhido.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TModulosMardeno::TModulosMardeno(int& _AArgc, char** _AArgv, std::ostream& _AErros)
    : FArgc(_AArgc), FArgv(_AArgv), FArgumentos(_AArgv + 1, _AArgv + _AArgc), FErros(_AErros) {
    ControleConversao().Configurar(FArgumentos);
}

// The last created goes first: the executor's window (and its thread) before the engine and the connection
// it uses, everything before the application.
TModulosMardeno::~TModulosMardeno() {
    FnFrmSQL.reset();
    delete FSplash.data();
    FnDMDireitoUsuario.reset();
    FnDMDBXDataModel.reset();
    FnDMSQLDataSet.reset();
    FnDMConexao.reset();
    FnDMImage.reset();
    FAplicacao.reset();
}

std::string TModulosMardeno::GetCmdLineArg(const std::string& _ANome, const std::string& _ACaracteresChave,
                                           const std::string& _ASeparador) {
    return ::GetCmdLineArg(FArgumentos, _ANome, _ACaracteresChave, _ASeparador);
}

void TModulosMardeno::DefinirFProdutoEscolhido(const std::string& _AProduto) {
    FProdutoEscolhido = _AProduto;
}

void TModulosMardeno::InicializarAplicacao() {
    // A host that made the application already (the window tests) keeps its own.
    if (QApplication::instance() == nullptr)
        FAplicacao = std::make_unique<QApplication>(FArgc, FArgv);
    // Qt loads the whole locale; only the character type may follow it.
    plataforma::RestaurarCategoriasNaoCaracteres();
    auto* traducao = new QTranslator(qApp);
    if (traducao->load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traducao);
    // The loop ends with the main window, not with the last window (the splash may be the last).
    QApplication::setQuitOnLastWindowClosed(false);
    if (FSinais) {
        QObject::connect(FSinais.get(), &TEncerramentoSinal::Recebido, qApp,
                         [this](int _ASinal) { EncerrarPorSinal(_ASinal); });
        FSinais->Ativar();
    }
}

void TModulosMardeno::DefinirTituloAplicacao(const std::string& _ATitulo) {
    QApplication::setApplicationDisplayName(ParaQString(_ATitulo));
}

void TModulosMardeno::ExecutarAplicacao() {
    if (!FnFrmSQL || SinalTermino() != 0)
        return;
    QObject::connect(FnFrmSQL.get(), &TnFrmSQL::Fechada, qApp, &QApplication::quit, Qt::QueuedConnection);
    FnFrmSQL->show();
    QApplication::exec();
}

bool TModulosMardeno::ChecarMidas() {
    return ::ChecarMidas(FErros);
}

bool TModulosMardeno::EhExecucaoAutomatica() {
    return ::EhExecucaoAutomatica(FArgumentos);
}

void TModulosMardeno::CriarnDMImage() {
    FnDMImage = std::make_unique<TnDMImage>();
}

void TModulosMardeno::CriarTnFrmSQLSplash() {
    FSplash = new TnFrmSQLSplash();
}

void TModulosMardeno::MostrarTnFrmSQLSplash() {
    FSplash->show();
    // Painted now: the login that follows may keep the program busy before the loop runs.
    QApplication::processEvents();
}

void TModulosMardeno::CriarnDMConexao(TClasseJanelaLogin /*_AJanelaLogin: the only one there is*/) {
    FnDMConexao = std::make_unique<TnDMConexao>();
    if (EhExecucaoAutomatica()) {
        FnDMConexao->ConectarAutomatico(FArgumentos, AmbienteDoProcesso(), FErros);
        return;
    }
    TnFrmLoginMardeno janela;
    if (FSplash != nullptr && FSplash->isVisible())
        janela.EvitarCobrir(FSplash.data());
    FnDMConexao->ConectarInterativo(janela, TLoginLembrado());
}

bool TModulosMardeno::Conectado() {
    return FnDMConexao && FnDMConexao->Conectado();
}

void TModulosMardeno::CriarnDMSQLDataSet() {
    FnDMSQLDataSet = std::make_unique<TnDMSQLDataSet>(FnDMConexao->Conexao());
}

void TModulosMardeno::ProcessarAnonimizacoesCMD() {
    ::ProcessarAnonimizacoesCMD(FArgumentos, FErros);
}

void TModulosMardeno::CriarnDMDBXDataModel() {
    FnDMDBXDataModel = std::make_unique<TnDMDBXDataModel>();
}

void TModulosMardeno::CriarnDMDireitoUsuario() {
    FnDMDireitoUsuario = std::make_unique<TnDMDireitoUsuario>(FnDMConexao->Conexao());
}

bool TModulosMardeno::LoginValido() {
    return FnDMDireitoUsuario->LoginValido();
}

bool TModulosMardeno::Administrador() {
    return FnDMDireitoUsuario->Administrador();
}

std::string TModulosMardeno::PegarDireito(const std::string& _AChave) {
    return FnDMDireitoUsuario->PegarDireito(_AChave);
}

void TModulosMardeno::CriarnFrmSQL() {
    // Admitted: the login may be offered again next time.
    FnDMConexao->Lembrar(TLoginLembrado());
    // Nobody could see the window (QT_QPA_PLATFORM=offscreen on a machine without a display), so nobody could
    // close it: an unattended run ends here, after the gate and the modules' work.
    if (EhExecucaoAutomatica() && !TelaVisivel())
        return;
    std::string descricao = FnDMDireitoUsuario->Login() + "@" + FnDMConexao->TextoConexao();
    if (!FProdutoEscolhido.empty())
        descricao = FProdutoEscolhido + " - " + descricao;
    FnFrmSQL = std::make_unique<TnFrmSQL>(FnDMSQLDataSet->Executor(), ParaQString(descricao));
    FnFrmSQL->setProperty(TnFrmSplashMardeno::cPropriedadeJanelaPrincipal, true);
    FnFrmSQL->DefinirReconexao([this] { return Reconectar(); });
}

bool TModulosMardeno::Reconectar() {
    TExecutorSql& executor = FnDMSQLDataSet->Executor();
    TnFrmLoginMardeno janela(FnFrmSQL.get());
    janela.SomenteSenha();
    TDadosLogin dados = FnDMConexao->Dados();
    std::string erro;
    while (janela.Executar(dados, erro)) {
        // The old connection's objects go before the connection itself.
        executor.Desligar();
        FnDMDireitoUsuario.reset();
        try {
            FnDMConexao->Conectar(dados);
            EsquecerSenha(dados);
            // An administrator may have taken the right away meanwhile.
            FnDMDireitoUsuario = std::make_unique<TnDMDireitoUsuario>(FnDMConexao->Conexao());
            if (!UsuarioAdmitido(*this)) {
                FnDMDireitoUsuario.reset();
                FnDMConexao->Desconectar();
                ::nMessageDlg(cMensagemRecusado, TTipoMensagem::Aviso, {"Ok"}, 0);
                return false;
            }
            executor.TrocarConexao(FnDMConexao->Conexao());
            return true;
        } catch (const EErro& falha) {
            FnDMDireitoUsuario.reset();
            FnDMConexao->Desconectar();
            erro = falha.what();
            EsquecerSenha(dados);
        }
    }
    EsquecerSenha(dados);
    return false;
}

void TModulosMardeno::AtenderSinaisTermino() {
    FSinais = std::make_unique<TEncerramentoSinal>();
}

bool TModulosMardeno::TelaVisivel() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != "offscreen" && plataforma != "minimal";
}

void TModulosMardeno::EncerrarPorSinal(int /*_ASinal: the program's end says which*/) {
    if (FnFrmSQL && FnFrmSQL->isVisible())
        FDesfechoSinal = FnFrmSQL->EncerrarPorSinal();
    // Whatever waits for a person ends: the login, a message box, the question of the executor's close.
    for (int i = 0; i < 16 && QApplication::activeModalWidget() != nullptr; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialogo = qobject_cast<QDialog*>(modal))
            dialogo->reject();
        else
            modal->close();
    }
    if (FSplash != nullptr)
        FSplash->close();
}

std::string TModulosMardeno::LinhaEncerramento() const {
    return TextoEncerramentoSinal(SinalTermino(), FDesfechoSinal);
}

bool TModulosMardeno::ControleConversaoAtivo() {
    return ControleConversao().FAtivo;
}

void TModulosMardeno::DoErroConversao(TTipoErroConversao _ATipo, const std::string& _AMensagem, bool _AAbortar) {
    ControleConversao().DoErroConversao(static_cast<int>(_ATipo), _AMensagem, _AAbortar);
}

int TModulosMardeno::nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo,
                                 const std::vector<std::string>& _ABotoes, int _AAjuda) {
    // Nobody would close a box in an unattended run, nor in one that a signal is ending.
    if (EhExecucaoAutomatica() || SinalTermino() != 0) {
        FErros << SubstituirTudo(_AMensagem, cCrLf, "\n") << std::endl;
        return 0;
    }
    return ::nMessageDlg(_AMensagem, _ATipo, _ABotoes, _AAjuda);
}

void TModulosMardeno::MostrarErro(const std::string& _AMensagem) {
    FErros << SubstituirTudo(_AMensagem, cCrLf, "\n") << std::endl;
    if (QApplication::instance() != nullptr && !EhExecucaoAutomatica())
        ::nMessageDlg(_AMensagem, TTipoMensagem::Erro, {"Ok"}, 0);
}
