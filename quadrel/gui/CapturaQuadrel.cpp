// The README's pictures: the splash window, the login window beside it, and the executor window after a query
// on a database.
// Usage: quadrel-captura <splash.png> <login.png> <executor.png> <database> <user> <statement>
// (under a display; the password, when the database needs one, comes from ISC_PASSWORD, never the command line)

#include "quadrel/gui/TnFrmLoginMardeno.h"
#include "quadrel/gui/nFrmSQLSplash_U.h"
#include "quadrel/gui/nFrmSQL_U.h"
#include "quadrel/modulos/nDMConexao.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace {

bool Gravar(const QPixmap& _AImagem, const char* _AArquivo) {
    const bool gravou = _AImagem.save(QString::fromLocal8Bit(_AArquivo), "PNG");
    if (!gravou)
        std::cerr << "não foi possível gravar " << _AArquivo << std::endl;
    return gravou;
}

void Esperar(int _AMs) {
    QEventLoop laco;
    QTimer::singleShot(_AMs, &laco, &QEventLoop::quit);
    laco.exec();
}

// The screen where both windows are, as a person sees them together.
QPixmap TelaEm(const QRect& _AArea) {
    const QRect area = _AArea.adjusted(-16, -16, 16, 16) & QGuiApplication::primaryScreen()->geometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

} // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    if (argc != 7) {
        std::cerr << "uso: quadrel-captura <splash.png> <login.png> <executor.png> <base> <usuário> <comando>"
                  << std::endl;
        return 2;
    }
    QApplication::setApplicationDisplayName("Mardeno - Executor de Comandos SQL");
    TnDMConexao conexao;
    const char* senha = std::getenv("ISC_PASSWORD");
    try {
        conexao.Conectar({"", "", argv[4], argv[5], senha != nullptr ? senha : ""});
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << std::endl;
        return 1;
    }
    TExecutorSql executor(conexao.Conexao());

    auto* splash = new TnFrmSQLSplash();
    splash->show();
    Esperar(400);
    if (!Gravar(splash->grab(), argv[1]))
        return 1;

    bool gravouLogin = false;
    {
        TnFrmLoginMardeno login;
        login.EvitarCobrir(splash);
        QTimer::singleShot(400, &login, [&] {
            gravouLogin = Gravar(TelaEm(splash->frameGeometry() | login.frameGeometry()), argv[2]);
            login.reject();
        });
        TDadosLogin dados{"servidor", "3050", "/dados/mardeno/MARDENO.FDB", argv[5], ""};
        login.Executar(dados, "");
    }
    if (!gravouLogin)
        return 1;

    TnFrmSQL janela(executor, QString("Contabilidade - %1@%2").arg(argv[5], argv[4]));
    janela.setProperty(TnFrmSplashMardeno::cPropriedadeJanelaPrincipal, true);
    janela.show();
    janela.MemoSQL->setPlainText(QString::fromLocal8Bit(argv[6]));
    int resultado = 1;
    // The picture once the rows are in and painted.
    QObject::connect(&janela.Sessao(), &TSessaoSql::Livre, &janela, [&] {
        QTimer::singleShot(300, [&] {
            resultado = Gravar(janela.grab(), argv[3]) ? 0 : 1;
            QApplication::exit(resultado);
        });
    });
    janela.ButtonExecutarClick();
    QApplication::exec();
    return resultado;
}
