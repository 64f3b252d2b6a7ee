#pragma once

// One database entry as a row of five fields (server, port, database, user, password) in the job window's
// scroll box of databases.

#include "resgard/gui/TLigacaoControles.h"

#include <QFrame>

class TfraFbBase;

class TLinhaFbBase : public QFrame {
public:
    TLinhaFbBase(TfraFbBase& _AEntrada, const TLigacaoControles::TTratador& _ATratar, QWidget* _APai);

    TfraFbBase& Entrada() const { return FEntrada; }
    // A field of the entry changed: show it.
    void Mostrar(const TControle& _ACampo) { FLigacao->Mostrar(_ACampo); }

private:
    TfraFbBase& FEntrada;
    TLigacaoControles* FLigacao = nullptr;
};

// The row that holds the widget, or nothing.
TLinhaFbBase* LinhaDoWidget(QWidget* _AWidget);
