#pragma once

// The job window's widgets: seven bands one above the other, separated by splitters (databases, command
// lines, sources, exclusions, destinations, options, run). Every setting's widget carries the setting's
// name as its object name; its caption and hint come from the job.

#include <QList>

class QLabel;
class QScrollArea;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;
class TnfrmBackup;

// The widgets the window works with besides the settings.
struct TControlesJanela {
    // The bands scroll inside the window only when the screen is too small for them.
    QScrollArea* Rolagem = nullptr;
    QSplitter* Bandas = nullptr;
    QLabel* LabelFirebird = nullptr;
    QVBoxLayout* LinhasFb = nullptr; // the rows of ScrollBoxFb, then a stretch
    QPushButton* ButtonAdd = nullptr;
    QPushButton* ButtonDel = nullptr;
    QPushButton* ButtonProcurarDestino = nullptr;
    QPushButton* ButtonAgendar = nullptr;
    QPushButton* ButtonIniciarResgard = nullptr;
    QPushButton* ButtonCancelarResgard = nullptr;
    QProgressBar* ProgressBarResgard = nullptr;
    QLabel* Label7 = nullptr;
    QPlainTextEdit* MemoBackup = nullptr;
};

// The client area the window is designed for.
inline constexpr int cLarguraCliente = 777;
inline constexpr int cAlturaCliente = 639;

// Builds the bands into the window, at their heights in a client area of 777 x 639.
TControlesJanela MontarJanela(QWidget& _AJanela, const TnfrmBackup& _AJob);

// The bands at their designed heights, the sources taking the rest; where the window is lower than that, the
// other bands give up height too, each in proportion to what it has above its minimum.
void DistribuirAlturas(QSplitter& _ABandas);

// The widgets that take the focus, in reading order, for the tab key: top to bottom, and in a band left to
// right, the database rows at their place.
QList<QWidget*> OrdemLeitura(const QWidget& _AJanela, const TControlesJanela& _AControles);
