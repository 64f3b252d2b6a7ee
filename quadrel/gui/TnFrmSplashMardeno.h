#pragma once

// The product's splash window: a 700 x 467 picture (nImageFundo) with the program's name and the list of the
// product's parts drawn over it. A derived window says what to show by overriding GetListaSplashItens and
// GetAppName and gives nImageFundo its picture. The window closes itself when the program's main window
// appears (a top-level window with the property "JanelaPrincipal").

#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <vector>

class TnFrmSplashMardeno : public QWidget {
    Q_OBJECT
public:
    static constexpr int cLargura = 700;
    static constexpr int cAltura = 467;

    explicit TnFrmSplashMardeno(QWidget* _APai = nullptr);
    ~TnFrmSplashMardeno() override;

    virtual QStringList GetListaSplashItens() const;
    virtual QString GetAppName() const;

    // Lays the name and items over the picture (the first show does it; idempotent).
    void Montar();

    // Where the name and the first _AItens items are on the screen (all items when negative): what a window
    // shown beside the splash must leave readable.
    QRect AreaTextos(int _AItens = -1) const;

    QLabel* nImageFundo;
    QLabel* LabelAppName = nullptr;
    std::vector<QLabel*> LabelsItens;

    // The property that marks the main window, whose appearance closes every splash.
    static constexpr const char* cPropriedadeJanelaPrincipal = "JanelaPrincipal";

protected:
    void showEvent(QShowEvent* _AEvento) override;
    bool eventFilter(QObject* _AObjeto, QEvent* _AEvento) override;
};
