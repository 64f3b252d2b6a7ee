// The README's picture of the window: the real program's work on the settings in the given folder, shown until
// the worker has ended (at most 60 s), then written as PNG.
// Usage: pontelar-captura <folder with the settings file> <picture.png>

#include "platform/LocalidadeCaracteres.h"
#include "pontelar/core/Trabalhador.h"
#include "pontelar/gui/TForm2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <iostream>

namespace {

// The picture shows the window, not a browser.
class TNavegadorNenhum : public plataforma::TNavegador {
public:
    void AbrirEndereco(const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    plataforma::DefinirLocalidadeCaracteres();
    QApplication aplicacao(argc, argv);
    plataforma::RestaurarCategoriasNaoCaracteres();
    if (argc != 3) {
        std::cerr << "uso: pontelar-captura <pasta com o arquivo ini> <imagem.png>\n";
        return 2;
    }
    std::string pasta = argv[1];
    if (pasta.empty() || pasta.back() != '/')
        pasta += '/';
    const QString saida = QString::fromLocal8Bit(argv[2]);
    TNavegadorNenhum navegador;
    TForm2 janela([pasta](TInterfacePontelar& _AInterface,
                          const TParada& _AParada) { return ExecutarTrabalhador(_AInterface, pasta, _AParada); },
                  navegador);
    janela.show();
    QElapsedTimer tempo;
    tempo.start();
    QTimer relogio;
    int resultado = 1;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (!janela.TrabalhoTerminado() && tempo.elapsed() < 60000)
            return;
        relogio.stop();
        QTimer::singleShot(300, [&] {
            resultado = janela.grab().save(saida, "PNG") ? 0 : 1;
            QApplication::quit();
        });
    });
    relogio.start(100);
    QApplication::exec();
    return resultado;
}
