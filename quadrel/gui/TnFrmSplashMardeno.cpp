/*
 * Lays the program's name and a column of item labels over a fixed-size picture, centres the
 * window on its screen when it is shown, and closes it when a marked main window appears. The
 * texts are created on the first show from the virtual GetAppName and GetListaSplashItens, so a
 * derived class's overrides are already in place. AreaTextos reports where those texts lie in
 * screen coordinates. An application-wide event filter, installed in the constructor and removed
 * in the destructor, watches every Show event.
 */
#include "quadrel/gui/TnFrmSplashMardeno.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QScreen>

#include <algorithm>

namespace {

// Where the texts go over the picture: the name at the top left, the items in a column below it, all on the
// left half, which the picture keeps free for them.
constexpr int cMargem = 44;
constexpr int cTopoNome = 72;
constexpr int cTamanhoNome = 26;
constexpr int cTopoItens = 146;
constexpr int cAlturaItem = 29;
constexpr int cLarguraItens = 330;

QLabel* NovoTexto(QWidget* _APai, const QString& _ATexto, int _ATamanho, bool _ANegrito, const QString& _ACor) {
    auto* texto = new QLabel(_ATexto, _APai);
    QFont fonte = texto->font();
    fonte.setPixelSize(_ATamanho);
    fonte.setBold(_ANegrito);
    texto->setFont(fonte);
    texto->setStyleSheet("color: " + _ACor + "; background: transparent;");
    auto* sombra = new QGraphicsDropShadowEffect(texto);
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 1);
    sombra->setColor(QColor(0, 0, 0, 140));
    texto->setGraphicsEffect(sombra);
    return texto;
}

} // namespace

TnFrmSplashMardeno::TnFrmSplashMardeno(QWidget* _APai)
    : QWidget(_APai, Qt::SplashScreen | Qt::FramelessWindowHint), nImageFundo(new QLabel(this)) {
    // close() from the event filter therefore deletes the splash, and QPointer holders see null.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(cLargura, cAltura);
    nImageFundo->setObjectName("nImageFundo");
    nImageFundo->setGeometry(0, 0, cLargura, cAltura);
    nImageFundo->setScaledContents(true);
    // Filtering qApp lets this object see the events of every object in the program.
    qApp->installEventFilter(this);
}

TnFrmSplashMardeno::~TnFrmSplashMardeno() {
    qApp->removeEventFilter(this);
}

QStringList TnFrmSplashMardeno::GetListaSplashItens() const {
    // The base class shows no items, only the name.
    return {};
}

QString TnFrmSplashMardeno::GetAppName() const {
    return QApplication::applicationDisplayName();
}

void TnFrmSplashMardeno::Montar() {
    // A second call changes nothing.
    if (LabelAppName != nullptr)
        return;
    LabelAppName = NovoTexto(this, GetAppName(), cTamanhoNome, true, "#ffffff");
    LabelAppName->setObjectName("LabelAppName");
    LabelAppName->move(cMargem, cTopoNome);
    // Sized to its text after the move, so AreaTextos covers the name itself and not a wider box.
    LabelAppName->adjustSize();
    LabelAppName->show();

    const QStringList itens = GetListaSplashItens();
    for (int i = 0; i < itens.size(); ++i) {
        QLabel* item = NovoTexto(this, "\u25B8 " + itens[i], 15, false, "#e6f2f5");
        item->setObjectName(QString("LabelItem%1").arg(i));
        // Item i starts cAlturaItem lower per step: item 2 starts at 146 + 2 * 29 = 204.
        item->setGeometry(cMargem, cTopoItens + i * cAlturaItem, cLarguraItens, cAlturaItem);
        item->show();
        LabelsItens.push_back(item);
    }
}

QRect TnFrmSplashMardeno::AreaTextos(int _AItens) const {
    QRect area;
    if (LabelAppName != nullptr)
        area = LabelAppName->geometry();
    // A negative count takes all items; any other count is capped at the number of items, so
    // asking for 3 of 9 gives the first 3.
    const size_t itens = _AItens < 0 ? LabelsItens.size() : std::min<size_t>(_AItens, LabelsItens.size());
    for (size_t i = 0; i < itens; ++i) {
        // The text's own width, not the label's column.
        const QLabel* item = LabelsItens[i];
        area |= QRect(item->pos(), QSize(std::min(item->sizeHint().width(), item->width()), item->height()));
    }
    // Converted from the splash's own coordinates to screen coordinates.
    return area.translated(mapToGlobal(QPoint(0, 0)));
}

void TnFrmSplashMardeno::showEvent(QShowEvent* _AEvento) {
    Montar();
    // screen() may be null, and the window then keeps its position.
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QWidget::showEvent(_AEvento);
}

bool TnFrmSplashMardeno::eventFilter(QObject* _AObjeto, QEvent* _AEvento) {
    // Ignores its own Show and any child widget; only a top-level window whose property is true
    // closes the splash.
    if (_AEvento->type() == QEvent::Show && _AObjeto != this && _AObjeto->isWidgetType() &&
        static_cast<QWidget*>(_AObjeto)->isWindow() && _AObjeto->property(cPropriedadeJanelaPrincipal).toBool())
        close();
    // The event is never consumed, so the main window shows as usual.
    return QWidget::eventFilter(_AObjeto, _AEvento);
}
