/*
 * Builds the job window as a vertical splitter of seven bands inside a scroll area. Each band
 * helper creates its widgets parented to the band and names them after the job's settings, taking
 * captions from the job's controls. The pointers the window needs later go into a
 * TControlesJanela. MontarJanela adds the bands top to bottom, gives only the sources band a
 * stretch, sizes the splitter to the designed client area and lets DistribuirAlturas split that
 * height. OrdemLeitura finds the focusable widgets again by object name, so it relies on the names
 * set here and on LinhasFb holding one widget per database row.
 */
#include "resgard/gui/JanelaBandas.h"

#include "resgard/core/Resgard_U.h"
#include "resgard/gui/MedidasJanela.h"
#include "resgard/gui/TRolagemLinhas.h"
#include "resgard/gui/TextoQt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The bands' heights from top to bottom; the sources band takes what the others leave.
constexpr int cBandaFontes = 2;
// Design heights in pixels, where the sources entry is only a placeholder. In the designed client
// area the six fixed bands take 73+72+98+83+95+57 = 478 pixels and the six 4-pixel handles take
// 24. That leaves 639 - 24 - 478 = 137 for the sources band.
constexpr std::array<int, 7> cAlturas = {73, 72, 0, 98, 83, 95, 57};
// Splitter handle thickness, subtracted by DistribuirAlturas once for each gap between bands.
constexpr int cLarguraDivisor = 4;

// Returns the layout it was given, so a new layout is made compact in the same expression that
// creates it.
template <typename TLayout> TLayout* Compacto(TLayout* _ALayout) {
    _ALayout->setContentsMargins(4, 2, 4, 2);
    _ALayout->setSpacing(3);
    return _ALayout;
}

// The band has no parent of its own; adding it to the splitter makes the splitter its owner.
QWidget* NovaBanda(const char* _ANome) {
    auto* banda = new QWidget;
    banda->setObjectName(_ANome);
    return banda;
}

// The buddy is the widget that the label's & mnemonic sends the focus to.
QLabel* Rotulo(QWidget& _APai, const char* _ANome, const std::string& _ATexto, QWidget* _AParceiro) {
    auto* rotulo = new QLabel(ParaQString(_ATexto), &_APai);
    rotulo->setObjectName(_ANome);
    rotulo->setBuddy(_AParceiro);
    return rotulo;
}

// Because tab changes focus, Tab leaves the memo instead of typing a tab character, so the order
// from OrdemLeitura also passes through memos. The minimum height keeps two lines visible.
QPlainTextEdit* Memo(QWidget& _APai, const TControleLinhas& _AControle) {
    auto* memo = new QPlainTextEdit(&_APai);
    memo->setObjectName(ParaQString(_AControle.Nome()));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    memo->setAccessibleName(ParaQString(_AControle.Legenda));
    memo->setMinimumHeight(AlturaMinimaMemo(*memo));
    return memo;
}

// The fixed height is 21 pixels, or the font's height plus 6 when that is more.
QLineEdit* Campo(QWidget& _APai, const TControleTexto& _AControle) {
    auto* campo = new QLineEdit(&_APai);
    campo->setObjectName(ParaQString(_AControle.Nome()));
    campo->setAccessibleName(ParaQString(_AControle.Legenda));
    campo->setFixedHeight(AlturaCampo(*campo));
    return campo;
}

QCheckBox* Caixa(QWidget& _APai, const TControleMarca& _AControle) {
    auto* caixa = new QCheckBox(ParaQString(_AControle.Legenda), &_APai);
    caixa->setObjectName(ParaQString(_AControle.Nome()));
    return caixa;
}

// With no hint given, the tooltip is empty and nothing shows.
QPushButton* Botao(QWidget& _APai, const char* _ANome, const char* _ALegenda, const char* _ADica = "") {
    auto* botao = new QPushButton(_ALegenda, &_APai);
    botao->setObjectName(_ANome);
    botao->setToolTip(_ADica);
    botao->setFixedHeight(AlturaBotao(*botao));
    return botao;
}

// A caption above a memo.
QWidget* BandaMemo(const char* _ANome, const char* _ANomeRotulo, const TControleLinhas& _AControle,
                   QPlainTextEdit** _AMemo = nullptr) {
    // The memo is made first so that the caption created after it can take it as buddy. Only the
    // sources band asks for the memo back.
    auto* banda = NovaBanda(_ANome);
    auto* layout = Compacto(new QVBoxLayout(banda));
    QPlainTextEdit* memo = Memo(*banda, _AControle);
    layout->addWidget(Rotulo(*banda, _ANomeRotulo, _AControle.Legenda, memo));
    layout->addWidget(memo, 1);
    if (_AMemo != nullptr)
        *_AMemo = memo;
    return banda;
}

// The caption and the two buttons above the rows. With the design's font two rows show whole in the band's
// 73 pixels: no margin below, and rows stacked without gaps, as the frames of the rows were.
QWidget* BandaBases(TControlesJanela& _AControles) {
    auto* banda = NovaBanda("PanelFirebird");
    auto* grade = Compacto(new QGridLayout(banda));
    grade->setContentsMargins(4, 2, 4, 0);
    grade->setVerticalSpacing(2);
    _AControles.ButtonAdd = Botao(*banda, "ButtonAdd", "Ad&icionar");
    _AControles.ButtonDel = Botao(*banda, "ButtonDel", "Deleta&r");
    auto* scroll = new TRolagemLinhas(banda);
    scroll->setObjectName("ScrollBoxFb");
    // Rows are as tall as an edit field. The box's minimum height fits one row plus its frame
    // above and below.
    scroll->DefinirAlturaLinha(AlturaCampo(*scroll));
    scroll->setMinimumHeight(scroll->AlturaLinha() + 2 * scroll->frameWidth());
    auto* linhas = new QWidget;
    linhas->setObjectName("LinhasFb");
    _AControles.LinhasFb = new QVBoxLayout(linhas);
    _AControles.LinhasFb->setContentsMargins(0, 0, 0, 0);
    _AControles.LinhasFb->setSpacing(0);
    // The stretch after the rows keeps them packed at the top. OrdemLeitura skips it because it
    // carries no widget.
    _AControles.LinhasFb->addStretch(1);
    scroll->setWidget(linhas);
    // The caption's mnemonic focuses ButtonAdd, the first button of the band.
    _AControles.LabelFirebird =
        Rotulo(*banda, "LabelFirebird", "Arquivos &Firebird para Backup (gbak.exe deve estar no Pasta do programa)",
               _AControles.ButtonAdd);
    grade->addWidget(_AControles.LabelFirebird, 0, 0);
    grade->addWidget(_AControles.ButtonAdd, 0, 1);
    grade->addWidget(_AControles.ButtonDel, 0, 2);
    // The row box spans all three columns, and row 1's stretch gives it whatever height the band
    // has beyond the caption and buttons.
    grade->addWidget(scroll, 1, 0, 1, 3);
    grade->setColumnStretch(0, 1);
    grade->setRowStretch(1, 1);
    return banda;
}

QWidget* BandaDestinos(const TnfrmBackup& _AJob, TControlesJanela& _AControles) {
    auto* banda = NovaBanda("PanelDestino");
    auto* grade = Compacto(new QGridLayout(banda));
    QPlainTextEdit* destino = Memo(*banda, _AJob.EditDestino);
    QLineEdit* mascara = Campo(*banda, _AJob.EditMascara);
    _AControles.ButtonProcurarDestino = Botao(*banda, "ButtonProcurarDestino", "...");
    _AControles.ButtonProcurarDestino->setAccessibleName("Selecione o Diretório/Pasta:");
    // The width follows the button's hinted height plus 6, keeping the "..." button close to
    // square.
    _AControles.ButtonProcurarDestino->setFixedWidth(_AControles.ButtonProcurarDestino->sizeHint().height() + 6);
    grade->addWidget(Rotulo(*banda, "LabelDestino", _AJob.EditDestino.Legenda, destino), 0, 0);
    grade->addWidget(Rotulo(*banda, "LabelMascara", _AJob.EditMascara.Legenda, mascara), 0, 2);
    // The destination memo fills column 0 over rows 1 and 2, with the browse button beside its
    // top. The mask field and the delete checkbox stack in column 2, and row 2's stretch lets the
    // memo grow.
    grade->addWidget(destino, 1, 0, 2, 1);
    grade->addWidget(_AControles.ButtonProcurarDestino, 1, 1, Qt::AlignTop);
    grade->addWidget(mascara, 1, 2);
    grade->addWidget(Caixa(*banda, _AJob.CheckBoxDelLocal), 2, 2, Qt::AlignTop);
    grade->setColumnStretch(0, 1);
    grade->setRowStretch(2, 1);
    return banda;
}

// A label and its edit field in one row of a grid.
void LinhaCampo(QWidget& _APai, QGridLayout& _AGrade, int _ALinha, int _AColuna, const char* _ANomeRotulo,
                const TControleTexto& _AControle) {
    QLineEdit* campo = Campo(_APai, _AControle);
    _AGrade.addWidget(Rotulo(_APai, _ANomeRotulo, _AControle.Legenda, campo), _ALinha, _AColuna);
    _AGrade.addWidget(campo, _ALinha, _AColuna + 1);
}

// Four columns hold a label and a field twice per row; only the field columns 1 and 3 stretch.
QGridLayout* GradePagina(QWidget& _APagina) {
    auto* grade = new QGridLayout(&_APagina);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setHorizontalSpacing(4);
    grade->setVerticalSpacing(2);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    return grade;
}

QWidget* PaginaFTP(const TnfrmBackup& _AJob) {
    auto* pagina = new QWidget;
    pagina->setObjectName("TabSheetFTP");
    QGridLayout* grade = GradePagina(*pagina);
    // Each checkbox spans a label column and its field column.
    grade->addWidget(Caixa(*pagina, _AJob.CheckBoxCopiarServidor), 0, 0, 1, 2);
    grade->addWidget(Caixa(*pagina, _AJob.CheckBoxModoPassivo), 0, 2, 1, 2);
    LinhaCampo(*pagina, *grade, 1, 0, "LabelHost", _AJob.EditHost);
    LinhaCampo(*pagina, *grade, 1, 2, "LabelDiretorio", _AJob.EditDiretorio);
    LinhaCampo(*pagina, *grade, 2, 0, "LabelUsuario", _AJob.EditUsuario);
    LinhaCampo(*pagina, *grade, 2, 2, "LabelSenhaServidor", _AJob.EditSenhaServidor);
    return pagina;
}

QWidget* PaginaEmail(const TnfrmBackup& _AJob) {
    auto* pagina = new QWidget;
    pagina->setObjectName("TabSheetEmail");
    QGridLayout* grade = GradePagina(*pagina);
    grade->addWidget(Caixa(*pagina, _AJob.CheckBoxEnviarEmail), 0, 0, 1, 2);
    LinhaCampo(*pagina, *grade, 0, 2, "LabelDivdirAnexo", _AJob.EditDivdirAnexo);
    LinhaCampo(*pagina, *grade, 1, 0, "LabelEmailHost", _AJob.EditEmailHost);
    LinhaCampo(*pagina, *grade, 1, 2, "LabelEmailUsuario", _AJob.EditEmailUsuario);
    LinhaCampo(*pagina, *grade, 2, 0, "LabelEmails", _AJob.EditEmails);
    LinhaCampo(*pagina, *grade, 2, 2, "LabelEmailSenha", _AJob.EditEmailSenha);
    return pagina;
}

// Tabs along the left edge of the tab control. The style's padding around a tab's caption would make the two
// tabs taller than the options band: their bar gets a style with a narrow padding.
class TEstiloAbas : public QProxyStyle {
public:
    // Both overridden metrics are fixed pixel values; every other metric comes from the base
    // style.
    int pixelMetric(PixelMetric _AMedida, const QStyleOption* _AOpcao = nullptr,
                    const QWidget* _AWidget = nullptr) const override {
        if (_AMedida == PM_TabBarTabHSpace)
            return 10;
        // The bar's thickness: the caption's height and a little, the width a small screen can spare.
        if (_AMedida == PM_TabBarTabVSpace)
            return 4;
        return QProxyStyle::pixelMetric(_AMedida, _AOpcao, _AWidget);
    }
};

QTabWidget* AbasEsquerda(QWidget& _APai) {
    auto* abas = new QTabWidget(&_APai);
    abas->setTabPosition(QTabWidget::West);
    // Scroll buttons would ask for more height than the two tabs themselves.
    abas->setUsesScrollButtons(false);
    // One stop of the tab key, the row of tabs: the tab control itself only passes the focus on to it (the
    // policy set on it reaches its row of tabs, which gets its own back).
    abas->setFocusPolicy(Qt::NoFocus);
    abas->tabBar()->setFocusPolicy(Qt::TabFocus);
    // setStyle does not take ownership of a style, so the tab widget is made its parent and
    // deletes it along with itself.
    auto* estilo = new TEstiloAbas;
    estilo->setParent(abas);
    abas->tabBar()->setStyle(estilo);
    return abas;
}

QWidget* BandaOpcoes(const TnfrmBackup& _AJob, TControlesJanela& _AControles) {
    auto* banda = NovaBanda("PanelOpcoes");
    auto* layout = Compacto(new QHBoxLayout(banda));
    // The grid has no parent; addLayout below puts it inside the band's horizontal layout, beside
    // the tabs.
    auto* grade = new QGridLayout;
    grade->setSpacing(2);
    QLineEdit* senha = Campo(*banda, _AJob.EditSenhaZip);
    grade->addWidget(Rotulo(*banda, "LabelSenhaZip", _AJob.EditSenhaZip.Legenda, senha), 0, 0);
    grade->addWidget(senha, 0, 1);
    grade->addWidget(Caixa(*banda, _AJob.CheckBoxUsar7Zip), 1, 0);
    grade->addWidget(Caixa(*banda, _AJob.CheckBoxHibernar), 1, 1);
    grade->addWidget(Caixa(*banda, _AJob.CheckBoxRestore), 2, 0);
    _AControles.ButtonAgendar = Botao(*banda, "ButtonAgendar", "&Agendar tarefa no windows");
    grade->addWidget(_AControles.ButtonAgendar, 2, 1);
    layout->addLayout(grade);

    QTabWidget* abas = AbasEsquerda(*banda);
    // The tab widget carries PageControl1's name so that OrdemLeitura finds it. Tab captions are
    // that control's pages in order: FTP first, then e-mail.
    abas->setObjectName(ParaQString(_AJob.PageControl1.Nome()));
    abas->addTab(PaginaFTP(_AJob), ParaQString(_AJob.PageControl1.Paginas().at(0)));
    abas->addTab(PaginaEmail(_AJob), ParaQString(_AJob.PageControl1.Paginas().at(1)));
    // With stretch 1 the tabs take the band's spare width, while the options grid keeps its
    // preferred width.
    layout->addWidget(abas, 1);
    return banda;
}

QWidget* BandaExecucao(TControlesJanela& _AControles) {
    auto* banda = NovaBanda("PanelExecucao");
    auto* grade = Compacto(new QGridLayout(banda));
    _AControles.ButtonIniciarResgard = Botao(*banda, "ButtonIniciarResgard", "&Iniciar", "Iniciar o Resgard");
    _AControles.ButtonCancelarResgard = Botao(*banda, "ButtonCancelarResgard", "&Cancelar", "Cancelar o Resgard");
    _AControles.ProgressBarResgard = new QProgressBar(banda);
    _AControles.ProgressBarResgard->setObjectName("ProgressBarResgard");
    _AControles.ProgressBarResgard->setTextVisible(false);
    // Hiding the bar at the end of a run moves nothing else.
    QSizePolicy politica = _AControles.ProgressBarResgard->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    _AControles.ProgressBarResgard->setSizePolicy(politica);
    _AControles.Label7 = new QLabel(banda);
    _AControles.Label7->setObjectName("Label7");
    // A long status (a line of 7-Zip) is cut at the window's edge instead of widening it.
    _AControles.Label7->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _AControles.Label7->setTextFormat(Qt::PlainText);
    grade->addWidget(_AControles.ButtonIniciarResgard, 0, 0);
    grade->addWidget(_AControles.ButtonCancelarResgard, 0, 1);
    grade->addWidget(_AControles.ProgressBarResgard, 0, 2);
    grade->addWidget(_AControles.Label7, 1, 0, 1, 3);
    // The progress bar takes the width the two buttons leave, and the status line spans all three
    // columns below them.
    grade->setColumnStretch(2, 1);
    return banda;
}

} // namespace

TControlesJanela MontarJanela(QWidget& _AJanela, const TnfrmBackup& _AJob) {
    TControlesJanela controles;
    // With a resizable widget the splitter follows the viewport's size, and NoFocus keeps the
    // scroll area itself out of the tab order.
    controles.Rolagem = new QScrollArea(&_AJanela);
    controles.Rolagem->setObjectName("RolagemJanela");
    controles.Rolagem->setFrameShape(QFrame::NoFrame);
    controles.Rolagem->setWidgetResizable(true);
    controles.Rolagem->setFocusPolicy(Qt::NoFocus);
    controles.Bandas = new QSplitter(Qt::Vertical);
    controles.Bandas->setObjectName("Bandas");
    // No band can be dragged down to nothing; each one stops at its minimum.
    controles.Bandas->setChildrenCollapsible(false);
    controles.Bandas->setHandleWidth(cLarguraDivisor);
    controles.Bandas->addWidget(BandaBases(controles));
    controles.Bandas->addWidget(BandaMemo("PanelLinhaComando", "LabelLinhaComando", _AJob.MemoLinhaComando));
    controles.Bandas->addWidget(BandaMemo("PanelBackup", "LabelBackup", _AJob.MemoBackup, &controles.MemoBackup));
    controles.Bandas->addWidget(BandaMemo("PanelExclusao", "LabelExclusao", _AJob.MemoExclusao));
    controles.Bandas->addWidget(BandaDestinos(_AJob, controles));
    controles.Bandas->addWidget(BandaOpcoes(_AJob, controles));
    controles.Bandas->addWidget(BandaExecucao(controles));

    // Only the sources band stretches, so when the splitter's height changes the difference goes
    // to it and the other bands keep their distributed heights.
    for (int i = 0; i < controles.Bandas->count(); ++i)
        controles.Bandas->setStretchFactor(i, i == cBandaFontes ? 1 : 0);
    // DistribuirAlturas reads the splitter's height, so the splitter needs the designed size
    // before that call; the scroll area has not laid it out yet.
    controles.Bandas->resize(cLarguraCliente, cAlturaCliente);
    DistribuirAlturas(*controles.Bandas);

    controles.Rolagem->setWidget(controles.Bandas);
    auto* layout = new QVBoxLayout(&_AJanela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controles.Rolagem);
    _AJanela.resize(cLarguraCliente, cAlturaCliente);
    return controles;
}

void DistribuirAlturas(QSplitter& _ABandas) {
    const int quantas = _ABandas.count();
    QList<int> alturas, minimas;
    int fixas = 0, folga = 0;
    for (int i = 0; i < quantas; ++i) {
        minimas.append(_ABandas.widget(i)->minimumSizeHint().height());
        // A band whose minimum exceeds its design height keeps its minimum. The sources band
        // counts 0 here, and its share is settled at the end.
        alturas.append(i == cBandaFontes ? 0 : std::max(cAlturas[static_cast<size_t>(i)], minimas[i]));
        fixas += alturas[i];
        // folga is how much the fixed bands together can give up: each band's height above its
        // minimum, while the sources band adds 0.
        folga += alturas[i] - (i == cBandaFontes ? 0 : minimas[i]);
    }
    // This is the height left for the bands after the handles: 639 - 6 x 4 = 615 in the designed
    // client area.
    const int altura = _ABandas.height() - _ABandas.handleWidth() * (quantas - 1);
    // What the sources lack is taken from the other bands, each as much as it has above its minimum.
    const int falta = minimas[cBandaFontes] - (altura - fixas);
    if (falta > 0 && folga > 0)
        for (int i = 0; i < quantas; ++i)
            if (i != cBandaFontes) {
                // Each band gives up a share of min(falta, folga) in proportion to its surplus.
                // With falta 138, folga 200 and a surplus of 50, the cut is 50 * 138 / 200 = 34,
                // with integer division rounding down. Capping at folga keeps every band at or
                // above its minimum.
                const int corte = (alturas[i] - minimas[i]) * std::min(falta, folga) / folga;
                alturas[i] -= corte;
                fixas -= corte;
            }
    // The sources band takes what is left, but never less than its minimum. When even all the
    // minima do not fit, the sizes add up to more than the splitter's height.
    alturas[cBandaFontes] = std::max(altura - fixas, minimas[cBandaFontes]);
    // setSizes takes the heights in widget order, top band first.
    _ABandas.setSizes(alturas);
}

// Names not found are skipped, so the list holds only widgets that exist, in the order of the
// three tables.
QList<QWidget*> OrdemLeitura(const QWidget& _AJanela, const TControlesJanela& _AControles) {
    static constexpr const char* cAntesDasLinhas[] = {"ButtonAdd", "ButtonDel"};
    static constexpr const char* cCamposLinha[] = {"EditServidor", "EditPorta", "EditBase", "EditUser", "EditSenha"};
    static constexpr const char* cDepoisDasLinhas[] = {"MemoLinhaComando",      "MemoBackup",
                                                       "MemoExclusao",          "EditDestino",
                                                       "ButtonProcurarDestino", "EditMascara",
                                                       "CheckBoxDelLocal",      "EditSenhaZip",
                                                       "CheckBoxUsar7Zip",      "CheckBoxHibernar",
                                                       "CheckBoxRestore",       "ButtonAgendar",
                                                       "PageControl1",          "CheckBoxCopiarServidor",
                                                       "CheckBoxModoPassivo",   "EditHost",
                                                       "EditDiretorio",         "EditUsuario",
                                                       "EditSenhaServidor",     "CheckBoxEnviarEmail",
                                                       "EditDivdirAnexo",       "EditEmailHost",
                                                       "EditEmailUsuario",      "EditEmails",
                                                       "EditEmailSenha",        "ButtonIniciarResgard",
                                                       "ButtonCancelarResgard"};
    QList<QWidget*> ordem;
    auto acrescentar = [&](const QWidget& _ADono, const char* _ANome) {
        // findChild searches all descendants by name. The row fields share the same names across
        // rows, which is why they are looked up inside each row widget rather than the whole
        // window.
        QWidget* widget = _ADono.findChild<QWidget*>(_ANome);
        // The tab control's stop is its row of tabs.
        if (auto* abas = qobject_cast<QTabWidget*>(widget))
            widget = abas->tabBar();
        if (widget != nullptr)
            ordem.append(widget);
    };
    for (const char* nome : cAntesDasLinhas)
        acrescentar(_AJanela, nome);
    // Rows come in the order the layout holds them; the trailing stretch has no widget and is
    // skipped.
    for (int i = 0; i < _AControles.LinhasFb->count(); ++i)
        if (const QWidget* linha = _AControles.LinhasFb->itemAt(i)->widget())
            for (const char* nome : cCamposLinha)
                acrescentar(*linha, nome);
    for (const char* nome : cDepoisDasLinhas)
        acrescentar(_AJanela, nome);
    return ordem;
}
