// The picture of the job window in the README: a filled-in job, shown, painted and saved as PNG.
// Usage: resgard-captura <picture.png> [<countdown.png>]  (under a display; the scale follows QT_SCALE_FACTOR)
// With a second picture the hibernation countdown is shown over the window and saved as well.

#include "resgard/gui/TJanelaBackup.h"
#include "resgard/gui/TfrmHibernar.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

namespace {

void PreencherExemplo(TnfrmBackup& _AJob) {
    TfraFbBase& principal = *_AJob.Entradas().at(0);
    principal.EditServidor.DefinirTexto("servidor");
    principal.EditBase.DefinirTexto("/dados/mardeno/MARDENO.FDB");
    principal.OcultarSenha();
    TfraFbBase& filial = _AJob.AdicionarBaseFb();
    filial.EditServidor.DefinirTexto("192.168.0.20");
    filial.EditBase.DefinirTexto("/dados/mardeno/FILIAL.FDB");
    filial.OcultarSenha();
    _AJob.MemoLinhaComando.DefinirLinhas({"/usr/local/bin/exportar-relatorios.sh"});
    _AJob.MemoBackup.DefinirLinhas(
        {"/nMardeno/Usuario/", "/nMardeno/Relatorios/*.pdf", "_Documentos", "/home/mardeno/Documentos/"});
    _AJob.MemoExclusao.DefinirLinhas({"*.tmp", "*.log"});
    _AJob.EditDestino.DefinirLinhas({"/nMardeno/Backup/", "/mnt/nas/backup/"});
    _AJob.EditSenhaZip.DefinirTexto("segredo");
    _AJob.CheckBoxHibernar.DefinirMarcado(true);
    _AJob.CheckBoxCopiarServidor.DefinirMarcado(true);
    _AJob.EditHost.DefinirTexto("ftp.exemplo.com.br");
    _AJob.EditUsuario.DefinirTexto("backup");
    _AJob.EditSenhaServidor.DefinirTexto("senha-ftp");
    _AJob.EditDiretorio.DefinirTexto("/resgard");
    _AJob.PageControl1.DefinirIndice(0);
    _AJob.DefinirProgressoMaximo(100);
    _AJob.DefinirProgressoPosicao(100);
    _AJob.DefinirStatus("Backup Finalizado! Com 183296,00 kb Em 00:01:23########");
}

// The countdown over the window, stopped at its first second.
void CapturarContagem(QWidget& _AJanela, const QString& _ASaida) {
    auto* contagem = new TfrmHibernar(&_AJanela, 3600 * 1000);
    contagem->setAttribute(Qt::WA_DeleteOnClose);
    contagem->show();
    QTimer::singleShot(300, contagem, [contagem, _ASaida] {
        const bool gravou = contagem->grab().save(_ASaida, "PNG");
        contagem->close();
        QApplication::exit(gravou ? 0 : 1);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    if (argc != 2 && argc != 3) {
        std::cerr << "uso: resgard-captura <imagem.png> [<contagem.png>]" << std::endl;
        return 2;
    }
    const QString saida = QString::fromLocal8Bit(argv[1]);
    const QString saidaContagem = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir pasta;
    TOpcoesJanela opcoes;
    opcoes.Argumentos = {pasta.filePath("exemplo.rsg").toStdString()};
    opcoes.PastaPrograma = pasta.path().toStdString() + "/";
    opcoes.Localidade = plataforma::LocalidadeBrasil();
    TJanelaBackup janela(std::move(opcoes));
    QObject::connect(&janela, &TJanelaBackup::InicioConcluido, &janela, [&] {
        PreencherExemplo(janela.Job());
        // A moment for the repaint of what was filled in, then the picture.
        QTimer::singleShot(300, &janela, [&] {
            if (!janela.grab().save(saida, "PNG"))
                QApplication::exit(1);
            else if (saidaContagem.isEmpty())
                QApplication::exit(0);
            else
                CapturarContagem(janela, saidaContagem);
        });
    });
    janela.show();
    return QApplication::exec();
}
