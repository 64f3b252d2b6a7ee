#pragma once

// The product's modules behind the start sequence's seam: the modules of quadrel/modulos and this folder's
// windows, over one Qt application. Every module lives from its creation to the end of the run and is released
// here, the last created first.

#include "quadrel/core/TModulosQuadrel.h"
#include "quadrel/gui/EncerramentoSinal.h"
#include "quadrel/gui/nDMImage.h"
#include "quadrel/gui/nFrmSQLSplash_U.h"
#include "quadrel/gui/nFrmSQL_U.h"
#include "quadrel/modulos/nDMConexao.h"
#include "quadrel/modulos/nDMDBXDataModel.h"
#include "quadrel/modulos/nDMDireitoUsuario.h"
#include "quadrel/modulos/nDMSQLDataSet.h"

#include <QApplication>
#include <QPointer>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TModulosMardeno : public TModulosQuadrel {
public:
    // argc and argv are the program's own: the application keeps them. Messages for nobody's screen (the
    // reasons of an unattended run) go to _AErros.
    TModulosMardeno(int& _AArgc, char** _AArgv, std::ostream& _AErros);
    ~TModulosMardeno() override;

    std::string GetCmdLineArg(const std::string& _ANome, const std::string& _ACaracteresChave,
                              const std::string& _ASeparador) override;
    void DefinirFProdutoEscolhido(const std::string& _AProduto) override;
    void InicializarAplicacao() override;
    void DefinirTituloAplicacao(const std::string& _ATitulo) override;
    void ExecutarAplicacao() override;
    bool ChecarMidas() override;
    bool EhExecucaoAutomatica() override;
    void CriarnDMImage() override;
    void CriarTnFrmSQLSplash() override;
    void MostrarTnFrmSQLSplash() override;
    void CriarnDMConexao(TClasseJanelaLogin _AJanelaLogin) override;
    bool Conectado() override;
    void CriarnDMSQLDataSet() override;
    void ProcessarAnonimizacoesCMD() override;
    void CriarnDMDBXDataModel() override;
    void CriarnDMDireitoUsuario() override;
    bool LoginValido() override;
    bool Administrador() override;
    std::string PegarDireito(const std::string& _AChave) override;
    void CriarnFrmSQL() override;
    bool ControleConversaoAtivo() override;
    void DoErroConversao(TTipoErroConversao _ATipo, const std::string& _AMensagem, bool _AAbortar) override;
    int nMessageDlg(const std::string& _AMensagem, TTipoMensagem _ATipo, const std::vector<std::string>& _ABotoes,
                    int _AAjuda) override;

    // An error that a module raised: an error box for a person, standard error always.
    void MostrarErro(const std::string& _AMensagem);

    // From now on SIGTERM, SIGINT and SIGHUP end the run in order: the executor's work is rolled back (never
    // committed), every window closes, and the program ends with 128 + the signal's number.
    void AtenderSinaisTermino();
    // The signal that ended the run, or 0; and the console's line that says what became of the work.
    int SinalTermino() const { return FSinais ? FSinais->Sinal() : 0; }
    std::string LinhaEncerramento() const;

    // Whether a person can see the windows: not on the offscreen or minimal platforms.
    static bool TelaVisivel();

    // For the tests and the pictures: the windows of the run.
    TnFrmSQLSplash* Splash() const { return FSplash.data(); }
    TnFrmSQL* JanelaPrincipal() const { return FnFrmSQL.get(); }

private:
    void EncerrarPorSinal(int _ASinal);
    // Reconectar of the executor: the password again, the gate again, the new connection to the executor.
    bool Reconectar();

    int& FArgc;
    char** FArgv;
    std::vector<std::string> FArgumentos;
    std::ostream& FErros;
    std::unique_ptr<QApplication> FAplicacao;
    std::unique_ptr<TnDMImage> FnDMImage;
    QPointer<TnFrmSQLSplash> FSplash; // closes and frees itself
    std::unique_ptr<TnDMConexao> FnDMConexao;
    std::unique_ptr<TnDMSQLDataSet> FnDMSQLDataSet;
    std::unique_ptr<TnDMDBXDataModel> FnDMDBXDataModel;
    std::unique_ptr<TnDMDireitoUsuario> FnDMDireitoUsuario;
    std::unique_ptr<TnFrmSQL> FnFrmSQL;
    std::unique_ptr<TEncerramentoSinal> FSinais;
    TDesfechoSinal FDesfechoSinal;
};
