#pragma once

// Binds the named settings of an owner (the job, or one database entry) to the widgets of the same object
// name, both ways: editing a widget sets the setting, which runs the setting's change handler; a setting the
// program changes shows in its widget; a widget is enabled while its setting is.

#include "common/nComponentes.h"

#include <QObject>

#include <functional>
#include <unordered_map>

class QWidget;

class TLigacaoControles : public QObject {
public:
    // Runs a user action under the window's default error handler.
    using TTratador = std::function<void(const std::function<void()>&)>;

    // Every setting of _ADono must have its widget below _ARaiz, of the kind its setting needs (an edit
    // field, a memo, a check box, a tab control); a missing one is a programming fault (std::logic_error).
    TLigacaoControles(TDonoComponentes& _ADono, QWidget& _ARaiz, TTratador _ATratar);

    // The setting changed: show its value (unless the change came from its own widget).
    void Mostrar(const TControle& _AControle);
    void MostrarHabilitacao(const TControle& _AControle);
    QWidget* Widget(const TControle& _AControle) const;

private:
    void Ligar(TControle& _AControle, QWidget& _AWidget);
    void MostrarValor(const TControle& _AControle, QWidget& _AWidget);
    // Copies a widget's value into its setting.
    void Aplicar(const TControle& _AControle, const std::function<void()>& _AAcao);

    std::unordered_map<const TControle*, QWidget*> FWidgets;
    TTratador FTratar;
    // The setting being set from its widget: its change is not shown back.
    const TControle* FOrigem = nullptr;
    // A value is being shown: the widget's change signal is not a user edit.
    bool FMostrando = false;
};

// The memo text of a list of lines, so that splitting it again gives the same lines.
QString TextoMemo(const std::vector<std::string>& _ALinhas);
