#include "quadrel/gui/TModulosMardeno.h"

#include "common/Texto.h"
#include "platform/LocalidadeCaracteres.h"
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
}

void TModulosMardeno::DefinirTituloAplicacao(const std::string& _ATitulo) {
    QApplication::setApplicationDisplayName(ParaQString(_ATitulo));
}

void TModulosMardeno::ExecutarAplicacao() {
    if (!FnFrmSQL)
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
    std::string descricao = FnDMDireitoUsuario->Login() + "@" + FnDMConexao->TextoConexao();
    if (!FProdutoEscolhido.empty())
        descricao = FProdutoEscolhido + " - " + descricao;
    FnFrmSQL = std::make_unique<TnFrmSQL>(FnDMSQLDataSet->Executor(), ParaQString(descricao));
    FnFrmSQL->setProperty(TnFrmSplashMardeno::cPropriedadeJanelaPrincipal, true);
}

bool TModulosMardeno::ControleConversaoAtivo() {
    return ControleConversao().FAtivo;
}

void TModulosMardeno::DoErroConversao(TTipoErroConversao _ATipo, const std::string& _AMensagem, bool _AAbortar) {
    ControleConversao().DoErroConversao(static_cast<int>(_ATipo), _AMensagem, _AAbortar);
}

int TModulosMardeno::nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo,
                                 const std::vector<std::string>& _ABotoes, int _AAjuda) {
    // Nobody would close a box in an unattended run.
    if (EhExecucaoAutomatica()) {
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
