#pragma once

// The window: a log that fills while the worker installs and registers. The worker runs on a thread of its own,
// started when the window is first shown; everything it changes in the window is carried out here, on the
// window's thread, while it waits. Closing the window stops the worker's waits and waits for its end.

#include "platform/Navegador.h"
#include "pontelar/core/TEntregaBloqueante.h"
#include "pontelar/core/TInterfacePontelar.h"
#include "pontelar/core/Trabalhador.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QPlainTextEdit;
class QTabWidget;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    // The work that the worker does with the window; ExecutarTrabalhador in the program.
    using TTrabalho = std::function<bool(TInterfacePontelar&, const TParada&)>;

    TForm2(TTrabalho _ATrabalho, plataforma::TNavegador& _ANavegador, QWidget* _APai = nullptr);
    ~TForm2() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QComboBox* ComboBoxServer;
    QPlainTextEdit* Memo1;

    // The program's exit status: 0 after "Configuração finalizada", 1 otherwise.
    int Resultado() const;
    // True once the worker has ended (or never started).
    bool TrabalhoTerminado() const;

protected:
    void showEvent(QShowEvent* _AEvento) override;
    void closeEvent(QCloseEvent* _AEvento) override;

private:
    class TInterfaceJanela;

    void FormShow();
    void PararTrabalho();

    TTrabalho FTrabalho;
    plataforma::TNavegador& FNavegador;
    TEntregaBloqueante FEntrega;
    std::unique_ptr<TInterfaceJanela> FInterface;
    std::unique_ptr<TTrabalhador> FTrabalhador;
};
