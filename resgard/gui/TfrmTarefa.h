#pragma once

// The scheduled task's editor: its three groups on three pages (task, schedule, settings). OK takes what
// the user changed; Cancel or closing keeps the task as it was.

#include "platform/Agendador.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

class TfrmTarefa : public QDialog {
    Q_OBJECT

public:
    TfrmTarefa(QWidget* _APai, plataforma::TTarefa _ATarefa);

    // The task with the values on the pages.
    plataforma::TTarefa Tarefa() const;

private:
    QWidget* PaginaTarefa();
    QWidget* PaginaAgendamento();
    QWidget* PaginaConfiguracoes();

    plataforma::TTarefa FTarefa;
    QLineEdit* FAplicacao = nullptr;
    QLineEdit* FParametros = nullptr;
    QLineEdit* FPasta = nullptr;
    QLineEdit* FComentario = nullptr;
    QCheckBox* FHabilitada = nullptr;
    QDateEdit* FData = nullptr;
    QTimeEdit* FHora = nullptr;
    QSpinBox* FIntervalo = nullptr;
    QCheckBox* FSomenteLogado = nullptr;
    QCheckBox* FComLimite = nullptr;
    QSpinBox* FLimiteHoras = nullptr;
    QSpinBox* FLimiteMinutos = nullptr;
};

// Shows the editor over the window and changes the task when the user pressed OK.
void EditarTarefaNaJanela(QWidget* _APai, plataforma::TTarefa& _ATarefa);
