#include "resgard/gui/TLinhaFbBase.h"

#include "resgard/core/fraFbBase_U.h"
#include "resgard/gui/MedidasJanela.h"
#include "resgard/gui/TextoQt.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

enum class TLargura { Fixa, Estica };

// On a narrow screen the database field gives up width down to this, so the row still fits.
constexpr int cLarguraMinimaBase = 120;

void Campo(QWidget& linha, QHBoxLayout& layout, const TControleTexto& controle, int largura, TLargura modo) {
    auto* campo = new QLineEdit(&linha);
    campo->setObjectName(ParaQString(controle.Nome()));
    campo->setAccessibleName(ParaQString(controle.Dica));
    campo->setFixedHeight(AlturaCampo(*campo));
    if (modo == TLargura::Fixa) {
        campo->setFixedWidth(largura);
        layout.addWidget(campo);
    } else {
        campo->setMinimumWidth(cLarguraMinimaBase);
        layout.addWidget(campo, 1);
    }
}

} // namespace

TLinhaFbBase::TLinhaFbBase(TfraFbBase& _AEntrada, const TLigacaoControles::TTratador& _ATratar, QWidget* _APai)
    : QFrame(_APai), FEntrada(_AEntrada) {
    setObjectName(ParaQString(_AEntrada.NomeComponente()));
    // Fields of 81, 65, 305, 73 and 49 pixels with their gaps fill the row's 605; only the database
    // field grows and shrinks with the row, so user and password stay at its right edge.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    Campo(*this, *layout, _AEntrada.EditServidor, 81, TLargura::Fixa);
    Campo(*this, *layout, _AEntrada.EditPorta, 65, TLargura::Fixa);
    Campo(*this, *layout, _AEntrada.EditBase, 305, TLargura::Estica);
    Campo(*this, *layout, _AEntrada.EditUser, 73, TLargura::Fixa);
    Campo(*this, *layout, _AEntrada.EditSenha, 49, TLargura::Fixa);
    FLigacao = new TLigacaoControles(_AEntrada, *this, _ATratar);
}

TLinhaFbBase* LinhaDoWidget(QWidget* _AWidget) {
    for (QWidget* w = _AWidget; w != nullptr; w = w->parentWidget())
        if (auto* linha = dynamic_cast<TLinhaFbBase*>(w))
            return linha;
    return nullptr;
}
