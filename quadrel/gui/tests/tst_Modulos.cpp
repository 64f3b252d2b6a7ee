// The whole start sequence over the real modules and windows, against the real Firebird server: who gets the
// executor, who gets the refusal, and where the refusal goes.

#include "quadrel/core/Quadrel.h"
#include "quadrel/gui/TModulosMardeno.h"
#include "quadrel/gui/TnFrmLoginMardeno.h"
#include "quadrel/modulos/ProdutoEscolhido.h"
#include "quadrel/modulos/tests/BaseProdutoTeste.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

// The program's arguments, as main gets them.
class TArgumentos {
public:
    // The strings own the text and FPonteiros points into their buffers, so FTextos must not grow
    // after this loop. Otherwise the pointers would dangle.
    explicit TArgumentos(std::vector<std::string> _AArgumentos) : FTextos(std::move(_AArgumentos)) {
        // The program name goes first, as argv[0]. A call with {} therefore still gives argc 1.
        FTextos.insert(FTextos.begin(), "quadrel");
        for (std::string& texto : FTextos)
            FPonteiros.push_back(texto.data());
        FArgc = static_cast<int>(FTextos.size());
    }
    // Returned by reference because QApplication keeps a reference to argc, and both argc and argv
    // must outlive it.
    int& Argc() { return FArgc; }
    char** Argv() { return FPonteiros.data(); }

private:
    std::vector<std::string> FTextos;
    std::vector<char*> FPonteiros;
    int FArgc = 0;
};

// Runs _AAcao on the window that answers it, as soon as one is there (the sequence blocks in modal windows
// and in the message loop, where only the event loop reaches). A watch that may never see its window belongs to
// _ADono, and ends with it.
void QuandoAparecer(std::function<QWidget*()> _AProcurar, std::function<void(QWidget*)> _AAcao,
                    QObject* _ADono = nullptr) {
    // Polls every 50 ms. With no owner, the timer is deleted only after its action has run.
    auto* relogio = new QTimer(_ADono);
    relogio->setInterval(50);
    QObject::connect(relogio, &QTimer::timeout, [relogio, _AProcurar, _AAcao] {
        if (QWidget* janela = _AProcurar(); janela != nullptr && janela->isVisible()) {
            // Stopped before the action runs. The action can block in a nested modal loop, and the
            // timer would otherwise fire into it and run the action again.
            relogio->stop();
            relogio->deleteLater();
            _AAcao(janela);
        }
    });
    relogio->start();
}

// The login window and the message box are both modal, so this is where the watches look for them.
QWidget* Modal() {
    return QApplication::activeModalWidget();
}

// Credentials that an /auto run reads from the environment instead of asking for them in the login
// window.
void Ambiente(const char* _AUsuario, const std::string& _ASenha) {
    ::setenv("ISC_USER", _AUsuario, 1);
    ::setenv("ISC_PASSWORD", _ASenha.c_str(), 1);
}

} // namespace

class TstModulos : public QObject {
    Q_OBJECT

private:
    std::string FBase;
    // Temporary folder used as XDG_CONFIG_HOME, so a remembered login is written here as
    // mardeno/quadrel.ini.
    TPastaTemporaria FPasta;

    std::string Base() const { return "/Base:" + ServidorProdutoTeste().Conexao(FBase); }

private slots:
    // One database is created and shared by every test in this class.
    void initTestCase() {
        FBase = CriarBaseProdutoTeste("sequencia");
        ::setenv("XDG_CONFIG_HOME", FPasta.Caminho().c_str(), 1);
    }

    // Without this, a test that never calls Ambiente would inherit the previous test's
    // credentials. The first part of loginCanceladoOuSemCredenciaisNaoConecta relies on their
    // absence.
    void cleanup() {
        ::unsetenv("ISC_USER");
        ::unsetenv("ISC_PASSWORD");
    }

    // Offscreen nobody could see the executor: the unattended run ends once the gate let the user in.
    void administradorAutomaticoSemTelaTerminaDepoisDoPortao() {
        Ambiente("ANA", SenhaTeste("ANA"));
        TArgumentos argumentos({"/Produto: Financeiro ", "/auto", Base()});
        std::ostringstream erros;
        TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
        QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::Executor);
        QVERIFY(modulos.JanelaPrincipal() == nullptr);
        // The splash either was never made or is already hidden.
        QVERIFY(modulos.Splash() == nullptr || !modulos.Splash()->isVisible());
        QCOMPARE(FProdutoEscolhido, std::string("Financeiro"));
        QCOMPARE(QApplication::applicationDisplayName(), QString("Mardeno - Executor de Comandos SQL"));
        QCOMPARE(erros.str(), std::string());
    }

    void loginNaJanelaComSplashQueFechaComOExecutor() {
        TArgumentos argumentos({});
        std::ostringstream erros;
        TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
        // Sampled when the login shows, to prove that the splash stays up while the login waits.
        bool splashNoLogin = false;
        QuandoAparecer([] { return qobject_cast<TnFrmLoginMardeno*>(Modal()); },
                       [&](QWidget* _AJanela) {
                           auto* login = static_cast<TnFrmLoginMardeno*>(_AJanela);
                           splashNoLogin = modulos.Splash() != nullptr && modulos.Splash()->isVisible();
                           login->Preencher({"127.0.0.1", std::to_string(ServidorProdutoTeste().Porta()), FBase,
                                             "CARLOS", SenhaTeste("CARLOS")},
                                            "");
                           login->ButtonConectar->click();
                       });
        // The second watch closes the executor, which lets ExecutarQuadrel return.
        QuandoAparecer([&]() -> QWidget* { return modulos.JanelaPrincipal(); },
                       [&](QWidget* _AJanela) {
                           // The splash closes by itself once the executor shows.
                           QTRY_VERIFY(modulos.Splash() == nullptr);
                           _AJanela->close();
                       });
        QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::Executor);
        QVERIFY(splashNoLogin);
    }

    // DENISE connects but is refused. The refusal comes as a warning with a single Ok button.
    void recusadoVeOAvisoEOProgramaTermina() {
        TArgumentos argumentos({});
        std::ostringstream erros;
        TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
        QuandoAparecer([] { return qobject_cast<TnFrmLoginMardeno*>(Modal()); },
                       [&](QWidget* _AJanela) {
                           auto* login = static_cast<TnFrmLoginMardeno*>(_AJanela);
                           login->Preencher({"127.0.0.1", std::to_string(ServidorProdutoTeste().Porta()), FBase,
                                             "DENISE", SenhaTeste("DENISE")},
                                            "");
                           login->ButtonConectar->click();
                       });
        QString aviso, botoes;
        QuandoAparecer([] { return qobject_cast<QMessageBox*>(Modal()); },
                       [&](QWidget* _AJanela) {
                           auto* caixa = static_cast<QMessageBox*>(_AJanela);
                           aviso = caixa->text();
                           for (QAbstractButton* botao : caixa->buttons())
                               botoes += "[" + botao->text() + "]";
                           QCOMPARE(caixa->icon(), QMessageBox::Warning);
                           // Clicking Ok ends the message box's loop, and ExecutarQuadrel then
                           // returns Recusado.
                           caixa->buttons().at(0)->click();
                       });
        QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::Recusado);
        QCOMPARE(aviso, QString("Este aplicativo só pode ser usado pelos administradores\n"
                                "ou usuários autorizados por eles."));
        QCOMPARE(botoes, QString("[Ok]"));
        QVERIFY(modulos.JanelaPrincipal() == nullptr);
    }

    // A login that the gate refused is not offered at the next start; one that it admitted is.
    void soOLoginAdmitidoEhLembrado() {
        const std::string arquivo = FPasta / "mardeno/quadrel.ini";
        // Removing the file makes the first run start with nothing remembered.
        std::filesystem::remove(arquivo);
        const auto entrar = [&](const char* _AUsuario) {
            TArgumentos argumentos({});
            std::ostringstream erros;
            TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
            // Owns the three watches. Each run shows either the message box or the main window,
            // not both, so the watch that never fires dies with vigias when the run ends. Without
            // an owner it would keep polling into the next run.
            QObject vigias;
            QString oferecido;
            QuandoAparecer([] { return qobject_cast<TnFrmLoginMardeno*>(Modal()); },
                           [&](QWidget* _AJanela) {
                               auto* login = static_cast<TnFrmLoginMardeno*>(_AJanela);
                               // Read before Preencher overwrites the field: this is the user the
                               // window offered.
                               oferecido = login->EditUsuario->text();
                               login->Preencher({"127.0.0.1", std::to_string(ServidorProdutoTeste().Porta()), FBase,
                                                 _AUsuario, SenhaTeste(_AUsuario)},
                                                "");
                               login->ButtonConectar->click();
                           },
                           &vigias);
            QuandoAparecer([] { return qobject_cast<QMessageBox*>(Modal()); },
                           [](QWidget* _AJanela) { static_cast<QMessageBox*>(_AJanela)->buttons().at(0)->click(); },
                           &vigias);
            QuandoAparecer([&]() -> QWidget* { return modulos.JanelaPrincipal(); },
                           [](QWidget* _AJanela) { _AJanela->close(); }, &vigias);
            ExecutarQuadrel(modulos);
            return oferecido;
        };
        // Trace: DENISE is refused and nothing is stored. CARLOS then finds nothing offered, is
        // admitted and is stored. DENISE is offered CARLOS and is refused again, which leaves
        // CARLOS in place. So CARLOS is offered CARLOS.
        entrar("DENISE");
        QVERIFY(!std::filesystem::exists(arquivo) || LerArquivoTeste(arquivo).find("DENISE") == std::string::npos);
        QCOMPARE(entrar("CARLOS"), QString());
        QCOMPARE(entrar("DENISE"), QString("CARLOS"));
        QCOMPARE(entrar("CARLOS"), QString("CARLOS"));
    }

    // In a conversion run the refusal goes only to the conversion file. Nothing goes to erros, and
    // no window is shown.
    void recusadoNaConversaoVaiParaOArquivo() {
        Ambiente("EDU", SenhaTeste("EDU"));
        const std::string arquivo = FPasta / "conversao.txt";
        // The conversion switch is written here with a leading dash instead of a slash.
        TArgumentos argumentos({"/auto", Base(), "-Conversao:" + arquivo});
        std::ostringstream erros;
        TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
        QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::Recusado);
        QCOMPARE(LerArquivoTeste(arquivo),
                 std::string("4\t1\tUsuário e senha inválidos ou não possuir direitos de administrador\n"));
        QCOMPARE(erros.str(), std::string());
    }

    void loginCanceladoOuSemCredenciaisNaoConecta() {
        {
            // No Ambiente call was made, and cleanup removed the credentials. The unattended run
            // therefore cannot log in, and its error names ISC_USER.
            TArgumentos argumentos({"/auto", Base()});
            std::ostringstream erros;
            TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
            QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::NaoConectado);
            QVERIFY(erros.str().find("ISC_USER") != std::string::npos);
        }
        TArgumentos argumentos({});
        std::ostringstream erros;
        TModulosMardeno modulos(argumentos.Argc(), argumentos.Argv(), erros);
        // Without /auto the login window shows, and Cancel ends the run unconnected.
        QuandoAparecer([] { return qobject_cast<TnFrmLoginMardeno*>(Modal()); },
                       [](QWidget* _AJanela) { static_cast<TnFrmLoginMardeno*>(_AJanela)->ButtonCancelar->click(); });
        QCOMPARE(ExecutarQuadrel(modulos), TFimQuadrel::NaoConectado);
    }
};

QTEST_MAIN(TstModulos)
#include "tst_Modulos.moc"
