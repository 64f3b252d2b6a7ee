#pragma once

// The seam between the start sequence and the product's modules: every operation the start program calls, under
// the module's own name. The program binds the real modules (quadrel/modulos and the windows of quadrel/gui);
// the tests bind a recording double.

#include <string>
#include <vector>

// The login window class that the connection module is created with.
enum class TClasseJanelaLogin { TnFrmLoginMardeno };

// Kinds of failure that a conversion run records; a refused login is kind 4.
enum class TTipoErroConversao : int { Acesso = 4 };

enum class TTipoMensagem { Aviso, Erro, Informacao, Confirmacao };

class TModulosQuadrel {
public:
    virtual ~TModulosQuadrel() = default;

    // The value of a command-line switch ("/Nome:valor"): written with one of _ACaracteresChave, the value
    // after _ASeparador; empty when the switch is absent.
    virtual std::string GetCmdLineArg(const std::string& _ANome, const std::string& _ACaracteresChave,
                                      const std::string& _ASeparador) = 0;
    // Writes the process-wide FProdutoEscolhido that the other modules read.
    virtual void DefinirFProdutoEscolhido(const std::string& _AProduto) = 0;

    // The application object.
    virtual void InicializarAplicacao() = 0;
    virtual void DefinirTituloAplicacao(const std::string& _ATitulo) = 0;
    // Runs the message loop: returns at once when no main window was created, else when it closes.
    virtual void ExecutarAplicacao() = 0;

    // True when the data engine that the modules use is usable.
    virtual bool ChecarMidas() = 0;
    virtual bool EhExecucaoAutomatica() = 0;

    virtual void CriarnDMImage() = 0;
    virtual void CriarTnFrmSQLSplash() = 0;
    virtual void MostrarTnFrmSQLSplash() = 0;
    virtual void CriarnDMConexao(TClasseJanelaLogin _AJanelaLogin) = 0;
    // Whether nDMConexao's database connection is open.
    virtual bool Conectado() = 0;
    virtual void CriarnDMSQLDataSet() = 0;
    virtual void ProcessarAnonimizacoesCMD() = 0;
    virtual void CriarnDMDBXDataModel() = 0;
    virtual void CriarnDMDireitoUsuario() = 0;

    // nDMDireitoUsuario's view of the logged-in user.
    virtual bool LoginValido() = 0;
    virtual bool Administrador() = 0;
    // The user's level for the right, one character (empty when the user has none).
    virtual std::string PegarDireito(const std::string& _AChave) = 0;

    // The executor window; the first window so created becomes the main window.
    virtual void CriarnFrmSQL() = 0;

    // ControleConversao's flag: set, a refusal goes to the conversion controller instead of a message box.
    virtual bool ControleConversaoAtivo() = 0;
    virtual void DoErroConversao(TTipoErroConversao _ATipo, const std::string& _AMensagem, bool _AAbortar) = 0;

    // A modal message box with the given button captions; returns the index of the button pressed.
    virtual int nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo,
                            const std::vector<std::string>& _ABotoes, int _AAjuda) = 0;
};
