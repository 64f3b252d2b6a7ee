#pragma once

// The scroll box of the database rows (ScrollBoxFb). Rows of one height are stacked without gaps; the box
// shows only whole rows and scrolls by whole rows, the space under the last whole row staying empty, and
// it brings the row that gets the focus into view.

#include <QScrollArea>

class TRolagemLinhas : public QScrollArea {
public:
    explicit TRolagemLinhas(QWidget* _APai);

    void DefinirAlturaLinha(int _AAltura);
    int AlturaLinha() const { return FAlturaLinha; }
    // How many rows the box shows whole (at least one).
    int LinhasVisiveis() const;
    // Scrolls as little as needed for the row that holds _AWidget to be whole in view.
    void MostrarWidget(const QWidget* _AWidget);

protected:
    void resizeEvent(QResizeEvent* _AEvento) override;
    // The focus moves with the tab key: the row comes into view by whole rows, not by the pixel margins of
    // the base class.
    bool focusNextPrevChild(bool _AProxima) override;

private:
    void AjustarAreaVisivel();
    void AlinharPosicao(int _APosicao);

    int FAlturaLinha = 21;
};
