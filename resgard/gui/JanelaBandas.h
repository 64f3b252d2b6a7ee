#pragma once

// The job window's widgets: seven bands one above the other, separated by splitters (databases, command
// lines, sources, exclusions, destinations, options, run). Every setting's widget carries the setting's
// name as its object name; its caption and hint come from the job.

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;
class TnfrmBackup;

// The widgets the window works with besides the settings.
struct TControlesJanela {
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

// Builds the bands into the window, at their heights in a client area of 777 x 639.
TControlesJanela MontarJanela(QWidget& _AJanela, const TnfrmBackup& _AJob);
