#include "quadrel/core/Quadrel.h"

#include "common/Texto.h"

TFimQuadrel ExecutarQuadrel(TModulosQuadrel& _AModulos) {
    // 1. The product chosen on the command line; an empty value leaves the modules' own choice.
    const std::string produto = Aparar(_AModulos.GetCmdLineArg(cSwitchProduto, cCaracteresSwitch, cSeparadorSwitch));
    if (!produto.empty())
        _AModulos.DefinirFProdutoEscolhido(produto);

    // 2.
    _AModulos.InicializarAplicacao();
    _AModulos.DefinirTituloAplicacao(cTituloQuadrel);

    // 3. Without the data engine nothing else can work; the engine check speaks for itself.
    if (!_AModulos.ChecarMidas())
        return TFimQuadrel::SemMotor;

    // 4. and 5. The splash lives on by itself: its base closes it when the main window appears.
    _AModulos.CriarnDMImage();
    _AModulos.CriarTnFrmSQLSplash();
    if (!_AModulos.EhExecucaoAutomatica())
        _AModulos.MostrarTnFrmSQLSplash();

    // 6. The login happens here.
    _AModulos.CriarnDMConexao(TClasseJanelaLogin::TnFrmLoginMardeno);
    TFimQuadrel fim = TFimQuadrel::NaoConectado;
    if (_AModulos.Conectado()) {
        // 7. to 9.
        _AModulos.CriarnDMSQLDataSet();
        _AModulos.ProcessarAnonimizacoesCMD();
        _AModulos.CriarnDMDBXDataModel();
        _AModulos.CriarnDMDireitoUsuario();

        // 10. and 11.
        if (UsuarioAdmitido(_AModulos)) {
            _AModulos.CriarnFrmSQL();
            fim = TFimQuadrel::Executor;
        } else {
            fim = TFimQuadrel::Recusado;
            if (_AModulos.ControleConversaoAtivo())
                _AModulos.DoErroConversao(TTipoErroConversao::Acesso, cMensagemConversaoRecusada, true);
            else
                _AModulos.nMessageDlg(cMensagemRecusado, TTipoMensagem::Aviso, {"Ok"}, 0);
        }
    }

    // 12. Without a main window the loop ends at once.
    _AModulos.ExecutarAplicacao();
    return fim;
}

bool UsuarioAdmitido(TModulosQuadrel& _AModulos) {
    if (!_AModulos.LoginValido())
        return false;
    return _AModulos.Administrador() || _AModulos.PegarDireito(cDireitoQuadrel) == cNivelAdmitido;
}

int CodigoSaida(TFimQuadrel _AFim) {
    return _AFim == TFimQuadrel::Executor ? 0 : 1;
}
