// The README's pictures: the splash window, and the executor window after a query on a database.
// Usage: quadrel-captura <splash.png> <executor.png> <database> <user> <statement>
// (under a display; the password, when the database needs one, comes from ISC_PASSWORD, never the command line)

#include "quadrel/gui/nFrmSQLSplash_U.h"
#include "quadrel/gui/nFrmSQL_U.h"
#include "quadrel/modulos/nDMConexao.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace {

bool Gravar(QWidget& _AJanela, const char* _AArquivo) {
    const bool gravou = _AJanela.grab().save(QString::fromLocal8Bit(_AArquivo), "PNG");
    if (!gravou)
        std::cerr << "não foi possível gravar " << _AArquivo << std::endl;
    return gravou;
}

} // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    if (argc != 6) {
        std::cerr << "uso: quadrel-captura <splash.png> <executor.png> <base> <usuário> <comando>" << std::endl;
        return 2;
    }
    QApplication::setApplicationDisplayName("Mardeno - Executor de Comandos SQL");
    TnDMConexao conexao;
    const char* senha = std::getenv("ISC_PASSWORD");
    try {
        conexao.Conectar({"", "", argv[3], argv[4], senha != nullptr ? senha : ""});
    } catch (const std::exception& erro) {
        std::cerr << erro.what() << std::endl;
        return 1;
    }
    TExecutorSql executor(conexao.Conexao());

    auto* splash = new TnFrmSQLSplash();
    splash->show();
    TnFrmSQL janela(executor, QString("Contabilidade - %1@%2").arg(argv[4], argv[3]));
    int resultado = 1;
    QTimer::singleShot(400, [&] {
        if (!Gravar(*splash, argv[1]))
            return QApplication::exit(1);
        janela.setProperty(TnFrmSplashMardeno::cPropriedadeJanelaPrincipal, true);
        janela.show();
        janela.MemoSQL->setPlainText(QString::fromLocal8Bit(argv[5]));
        janela.ButtonExecutarClick();
    });
    // The picture once the rows are in and painted.
    QObject::connect(&janela.Sessao(), &TSessaoSql::Livre, &janela, [&] {
        QTimer::singleShot(300, [&] {
            resultado = Gravar(janela, argv[2]) ? 0 : 1;
            QApplication::exit(resultado);
        });
    });
    QApplication::exec();
    return resultado;
}
