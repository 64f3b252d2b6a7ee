/*
 * Binds each setting to the widget found by its object name, wiring one change signal per kind of
 * setting and then showing the setting's value and enablement. Two guards keep the directions
 * apart. FMostrando is set while a value is written into a widget, so the widget's own change
 * signal is not taken as a user edit. FOrigem names the setting being set from its widget, so the
 * change it causes is not written back into that widget.
 */
#include "resgard/gui/TLigacaoControles.h"

#include "common/Texto.h"
#include "resgard/gui/TEstiloSenha.h"
#include "resgard/gui/TextoQt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <stdexcept>

namespace {

// qobject_cast checks the widget's real kind, so a widget of the wrong class fails here, naming
// its setting, rather than later in a blind cast.
template <typename TWidget> TWidget& Exigir(QWidget& _AWidget, const TControle& _AControle) {
    auto* widget = qobject_cast<TWidget*>(&_AWidget);
    if (widget == nullptr)
        throw std::logic_error("widget de tipo errado para " + _AControle.Nome());
    return *widget;
}

// Restores a value when the scope ends, also on an error.
template <typename T> class TValorTemporario {
public:
    // The old value is saved and put back, not a fixed default, so nested uses restore the outer
    // value. For example, FOrigem goes back to the previous setting, not to null.
    TValorTemporario(T& _AVariavel, T _AValor) : FVariavel(_AVariavel), FAnterior(_AVariavel) { FVariavel = _AValor; }
    ~TValorTemporario() { FVariavel = FAnterior; }

private:
    T& FVariavel;
    T FAnterior;
};

} // namespace

QString TextoMemo(const std::vector<std::string>& _ALinhas) {
    std::string texto;
    // Lines are joined with "\n" between them. For example, {"a", ""} gives "a\n", then "a\n\n"
    // after the extra break below; an empty list gives an empty string.
    for (size_t i = 0; i < _ALinhas.size(); ++i)
        texto += (i == 0 ? "" : "\n") + _ALinhas[i];
    // A last empty line only survives the split when a line break follows it.
    if (!_ALinhas.empty() && _ALinhas.back().empty())
        texto += "\n";
    return ParaQString(texto);
}

TLigacaoControles::TLigacaoControles(TDonoComponentes& _ADono, QWidget& _ARaiz, TTratador _ATratar)
    : QObject(&_ARaiz), FTratar(std::move(_ATratar)) {
    for (TControle* controle : _ADono.Controles()) {
        auto* widget = _ARaiz.findChild<QWidget*>(ParaQString(controle->Nome()));
        if (widget == nullptr)
            throw std::logic_error("sem widget para " + controle->Nome());
        // Ligar connects first and throws on a wrong kind, so FWidgets only ever holds checked
        // widgets. The first MostrarValor runs under FMostrando, so the signal it fires sets
        // nothing.
        Ligar(*controle, *widget);
        FWidgets[controle] = widget;
        MostrarValor(*controle, *widget);
        MostrarHabilitacao(*controle);
    }
}

QWidget* TLigacaoControles::Widget(const TControle& _AControle) const {
    const auto it = FWidgets.find(&_AControle);
    return it == FWidgets.end() ? nullptr : it->second;
}

void TLigacaoControles::Aplicar(const TControle& _AControle, const std::function<void()>& _AAcao) {
    // Restored on scope exit, also if FTratar throws.
    TValorTemporario<const TControle*> origem(FOrigem, &_AControle);
    FTratar(_AAcao);
}

void TLigacaoControles::Ligar(TControle& _AControle, QWidget& _AWidget) {
    if (!_AControle.Dica.empty())
        _AWidget.setToolTip(ParaQString(_AControle.Dica));
    switch (_AControle.Tipo()) {
    case TTipoControle::Texto:
    case TTipoControle::TextoMascarado: {
        auto& campo = Exigir<QLineEdit>(_AWidget, _AControle);
        if (_AControle.Tipo() == TTipoControle::TextoMascarado)
            MascararComAsterisco(campo);
        auto& texto = static_cast<TControleTexto&>(_AControle);
        // textChanged also fires for setText in MostrarValor. FMostrando filters those calls out.
        connect(&campo, &QLineEdit::textChanged, this, [this, &texto](const QString& valor) {
            if (!FMostrando)
                Aplicar(texto, [&] { texto.DefinirTexto(ParaTexto(valor)); });
        });
        break;
    }
    case TTipoControle::Linhas: {
        auto& memo = Exigir<QPlainTextEdit>(_AWidget, _AControle);
        auto& linhas = static_cast<TControleLinhas&>(_AControle);
        connect(&memo, &QPlainTextEdit::textChanged, this, [this, &linhas, &memo] {
            if (!FMostrando)
                Aplicar(linhas, [&] { linhas.DefinirTexto(ParaTexto(memo.toPlainText())); });
        });
        break;
    }
    case TTipoControle::Marca: {
        auto& caixa = Exigir<QCheckBox>(_AWidget, _AControle);
        auto& marca = static_cast<TControleMarca&>(_AControle);
        connect(&caixa, &QCheckBox::toggled, this, [this, &marca](bool valor) {
            if (!FMostrando)
                Aplicar(marca, [&] { marca.DefinirMarcado(valor); });
        });
        break;
    }
    case TTipoControle::Pagina: {
        auto& abas = Exigir<QTabWidget>(_AWidget, _AControle);
        auto& pagina = static_cast<TControlePagina&>(_AControle);
        connect(&abas, &QTabWidget::currentChanged, this, [this, &pagina](int indice) {
            if (!FMostrando)
                Aplicar(pagina, [&] { pagina.DefinirIndice(indice); });
        });
        break;
    }
    default:
        throw std::logic_error("tipo de controle sem widget: " + _AControle.Nome());
    }
}

void TLigacaoControles::Mostrar(const TControle& _AControle) {
    // A setting changed from its own widget is not written back, so the text being typed keeps its
    // cursor. Other settings its handler changes are still shown.
    if (&_AControle == FOrigem)
        return;
    if (QWidget* widget = Widget(_AControle))
        MostrarValor(_AControle, *widget);
}

void TLigacaoControles::MostrarValor(const TControle& _AControle, QWidget& _AWidget) {
    TValorTemporario<bool> mostrando(FMostrando, true);
    switch (_AControle.Tipo()) {
    case TTipoControle::Texto:
    case TTipoControle::TextoMascarado: {
        // Unchecked casts are fine here because every widget reaching this point passed Exigir in
        // Ligar for the same kind.
        auto& campo = static_cast<QLineEdit&>(_AWidget);
        const QString valor = ParaQString(static_cast<const TControleTexto&>(_AControle).Texto());
        // Skipping an equal text avoids moving the cursor and a needless textChanged.
        if (campo.text() != valor) {
            campo.setText(valor);
            // A text longer than the field shows its start (two servers differ there, not at the end).
            campo.setCursorPosition(0);
        }
        break;
    }
    case TTipoControle::Linhas: {
        // A memo that already holds these lines keeps its cursor and its undo history.
        auto& memo = static_cast<QPlainTextEdit&>(_AWidget);
        const auto& linhas = static_cast<const TControleLinhas&>(_AControle).Linhas();
        // Comparing the split lines rather than the raw text keeps an equal memo untouched.
        if (DividirLinhas(ParaTexto(memo.toPlainText())) != linhas)
            memo.setPlainText(TextoMemo(linhas));
        break;
    }
    case TTipoControle::Marca:
        static_cast<QCheckBox&>(_AWidget).setChecked(static_cast<const TControleMarca&>(_AControle).Marcado());
        break;
    case TTipoControle::Pagina:
        static_cast<QTabWidget&>(_AWidget).setCurrentIndex(static_cast<const TControlePagina&>(_AControle).Indice());
        break;
    // Ligar throws for any other kind, so no bound widget gets here.
    default:
        break;
    }
}

void TLigacaoControles::MostrarHabilitacao(const TControle& _AControle) {
    // A setting without a bound widget is ignored.
    if (QWidget* widget = Widget(_AControle))
        widget->setEnabled(_AControle.Habilitado());
}
