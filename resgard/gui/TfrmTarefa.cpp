/*
 * Edits a copy of a scheduled task on three tab pages. Each page builder creates that page's
 * controls and stores them in the member pointers. Tarefa() reads those controls back into a copy
 * of the stored task, so fields with no control carry over unchanged. EditarTarefaNaJanela runs
 * the dialog modally and writes the result back only on Accepted.
 */
#include "resgard/gui/TfrmTarefa.h"

#include "resgard/gui/TextoQt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so a control can be built, named and stored
// in one expression. The tests find the controls by these names.
template <typename T> T* Nomeado(T* _AControle, const char* _ANome) {
    _AControle->setObjectName(_ANome);
    return _AControle;
}

QLineEdit* Texto(const std::string& _AValor, const char* _ANome) {
    // Created without a parent; addRow on the form layout later reparents it to the page.
    auto* campo = Nomeado(new QLineEdit(ParaQString(_AValor)), _ANome);
    campo->setMinimumWidth(360);
    return campo;
}

} // namespace

// The task is moved into FTarefa, which stays untouched afterwards and serves as the base that
// Tarefa() copies.
TfrmTarefa::TfrmTarefa(QWidget* _APai, plataforma::TTarefa _ATarefa) : QDialog(_APai), FTarefa(std::move(_ATarefa)) {
    setObjectName("frmTarefa");
    setWindowTitle(ParaQString(FTarefa.Nome));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* paginas = Nomeado(new QTabWidget(this), "PageControlTarefa");
    // The page builders set every control pointer that Tarefa() reads, so they must run in the
    // constructor.
    paginas->addTab(PaginaTarefa(), "Tarefa");
    paginas->addTab(PaginaAgendamento(), "Agendar");
    paginas->addTab(PaginaConfiguracoes(), "Configurações");

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setObjectName("ButtonOK");
    botoes->button(QDialogButtonBox::Cancel)->setObjectName("ButtonCancelar");
    botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paginas);
    layout->addWidget(botoes);
}

QWidget* TfrmTarefa::PaginaTarefa() {
    auto* pagina = new QWidget;
    auto* formulario = new QFormLayout(pagina);
    FAplicacao = Texto(FTarefa.Aplicacao, "EditAplicacao");
    FParametros = Texto(FTarefa.Parametros, "EditParametros");
    FPasta = Texto(FTarefa.PastaTrabalho, "EditPastaTrabalho");
    FComentario = Texto(FTarefa.Comentario, "EditComentario");
    auto* conta = Nomeado(new QLabel(ParaQString(FTarefa.Conta)), "LabelConta");
    FHabilitada =
        Nomeado(new QCheckBox("&Habilitada (a tarefa é executada no horário agendado)"), "CheckBoxHabilitada");
    FHabilitada->setChecked(FTarefa.Habilitada);
    formulario->addRow("&Executar:", FAplicacao);
    formulario->addRow("&Parâmetros:", FParametros);
    formulario->addRow("&Iniciar em:", FPasta);
    formulario->addRow("C&omentários:", FComentario);
    formulario->addRow("Executar como:", conta);
    formulario->addRow(FHabilitada);
    return pagina;
}

QWidget* TfrmTarefa::PaginaAgendamento() {
    auto* pagina = new QWidget;
    auto* formulario = new QFormLayout(pagina);
    const auto& inicio = FTarefa.Inicio;
    // Only year, month, day, hour and minute of FTarefa.Inicio are shown and written back.
    FData = Nomeado(new QDateEdit(QDate(inicio.Ano, inicio.Mes, inicio.Dia)), "DateEditInicio");
    FData->setCalendarPopup(true);
    FData->setDisplayFormat("dd/MM/yyyy");
    FHora = Nomeado(new QTimeEdit(QTime(inicio.Hora, inicio.Minuto)), "TimeEditInicio");
    FHora->setDisplayFormat("HH:mm");
    FIntervalo = Nomeado(new QSpinBox, "SpinEditIntervalo");
    // setValue clamps to this range, so a stored interval outside 1 to 30 is shown clamped and
    // written back clamped by Tarefa().
    FIntervalo->setRange(1, 30);
    FIntervalo->setValue(FTarefa.IntervaloDias);
    FIntervalo->setSuffix(" dia(s)");
    formulario->addRow("&Data de início:", FData);
    formulario->addRow("&Hora de início:", FHora);
    formulario->addRow("&Agendar a cada:", FIntervalo);
    return pagina;
}

QWidget* TfrmTarefa::PaginaConfiguracoes() {
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    FSomenteLogado =
        Nomeado(new QCheckBox("Executar &somente se o usuário estiver conectado"), "CheckBoxSomenteLogado");
    FSomenteLogado->setChecked(FTarefa.SomenteLogado);
    FComLimite = Nomeado(new QCheckBox("&Interromper a tarefa se ela for executada por:"), "CheckBoxLimite");
    // A limit of 0 or less means no limit, and the box starts unchecked.
    FComLimite->setChecked(FTarefa.LimiteMinutos > 0);
    FLimiteHoras = Nomeado(new QSpinBox, "SpinEditLimiteHoras");
    FLimiteHoras->setRange(0, 999);
    FLimiteHoras->setSuffix(" hora(s)");
    FLimiteMinutos = Nomeado(new QSpinBox, "SpinEditLimiteMinutos");
    FLimiteMinutos->setRange(0, 59);
    FLimiteMinutos->setSuffix(" minuto(s)");
    // Without a stored limit, the spin boxes still start at 72 hours (4320 minutes gives 72 h 0
    // min). A stored 150 shows 2 h 30 min.
    const int limite = FTarefa.LimiteMinutos > 0 ? FTarefa.LimiteMinutos : 72 * 60;
    FLimiteHoras->setValue(limite / 60);
    FLimiteMinutos->setValue(limite % 60);
    // The spin boxes take the check box's state now and follow it on every toggle.
    for (QSpinBox* campo : {FLimiteHoras, FLimiteMinutos}) {
        campo->setEnabled(FComLimite->isChecked());
        connect(FComLimite, &QCheckBox::toggled, campo, &QWidget::setEnabled);
    }
    auto* tempo = new QHBoxLayout;
    tempo->addSpacing(20);
    tempo->addWidget(FLimiteHoras);
    tempo->addWidget(FLimiteMinutos);
    tempo->addStretch();
    layout->addWidget(FSomenteLogado);
    layout->addWidget(FComLimite);
    layout->addLayout(tempo);
    layout->addStretch();
    return pagina;
}

plataforma::TTarefa TfrmTarefa::Tarefa() const {
    // Starts from the stored task, so Nome, Conta and any other field without an editable control
    // pass through as they were.
    plataforma::TTarefa tarefa = FTarefa;
    tarefa.Aplicacao = ParaTexto(FAplicacao->text());
    tarefa.Parametros = ParaTexto(FParametros->text());
    tarefa.PastaTrabalho = ParaTexto(FPasta->text());
    tarefa.Comentario = ParaTexto(FComentario->text());
    tarefa.Habilitada = FHabilitada->isChecked();
    const QDate data = FData->date();
    const QTime hora = FHora->time();
    tarefa.Inicio = {data.year(), data.month(), data.day(), hora.hour(), hora.minute()};
    tarefa.IntervaloDias = FIntervalo->value();
    tarefa.SomenteLogado = FSomenteLogado->isChecked();
    // Example: 2 h 30 min gives 150. With the box unchecked the result is 0, whatever the spin
    // boxes hold.
    const int limite = FLimiteHoras->value() * 60 + FLimiteMinutos->value();
    tarefa.LimiteMinutos = FComLimite->isChecked() ? limite : 0;
    return tarefa;
}

void EditarTarefaNaJanela(QWidget* _APai, plataforma::TTarefa& _ATarefa) {
    // The editor works on its own copy, so _ATarefa is overwritten only on OK.
    TfrmTarefa editor(_APai, _ATarefa);
    if (editor.exec() == QDialog::Accepted)
        _ATarefa = editor.Tarefa();
}
