/*
 * Gives the base splash its picture from the resources and supplies its name and item list. The
 * items come from one ';'-separated string, which is split into nine entries.
 */
#include "quadrel/gui/nFrmSQLSplash_U.h"

#include <QPixmap>

TnFrmSQLSplash::TnFrmSQLSplash(QWidget* _APai) : TnFrmSplashMardeno(_APai) {
    setObjectName("nFrmSQLSplash");
    setWindowTitle("nFrmSQLSplash");
    nImageFundo->setPixmap(QPixmap(":/quadrel/nImageFundo.png"));
}

QStringList TnFrmSQLSplash::GetListaSplashItens() const {
    return QString("Financeiro;Contabilidade;Arquivos Magnéticos;Protocolo;Inventário;Controle Organizacional;"
                   "Importador e Exportador Padrão;Editor de Planilhas;Gerador de Relatórios")
        .split(';');
}

QString TnFrmSQLSplash::GetAppName() const {
    return "EXECUTOR DE COMANDOS SQL";
}
