/*
 * Builds the login dialog, fills it from given data and an error message, reads it back, and
 * places it beside the splash window. Executar is the path callers take: Preencher sets the texts
 * and the focus, adjustSize gives the dialog its final size so the placement can use it,
 * PosicionarAoLadoDoSplash moves it clear of the splash's texts, and exec() waits. After the
 * dialog closes, whether it was accepted or not, the fields are read back into the caller's data
 * and the password field is emptied.
 */
#include "quadrel/gui/TnFrmLoginMardeno.h"

#include "quadrel/gui/PosicaoLivre.h"
#include "quadrel/gui/TextoQt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// On a screen too small to leave every item free, at least the name and these first items stay readable.
constexpr int cItensSempreVisiveis = 3;

} // namespace

TnFrmLoginMardeno::TnFrmLoginMardeno(QWidget* _APai)
    : QDialog(_APai), EditServidor(new QLineEdit(this)), EditPorta(new QLineEdit(this)), EditBase(new QLineEdit(this)),
      EditUsuario(new QLineEdit(this)), EditSenha(new QLineEdit(this)), LabelErro(new QLabel(this)) {
    setObjectName("nFrmLoginMardeno");
    setWindowTitle("Conectar à base de dados");
    EditServidor->setObjectName("EditServidor");
    EditServidor->setPlaceholderText("vazio: base neste computador");
    EditPorta->setObjectName("EditPorta");
    EditPorta->setPlaceholderText("3050");
    // The validator is owned by the field and limits typed text to 1 through 65535; the field may
    // still be left empty, and Lidos then returns an empty port.
    EditPorta->setValidator(new QIntValidator(1, 65535, EditPorta));
    EditBase->setObjectName("EditBase");
    EditBase->setPlaceholderText("caminho no servidor ou apelido");
    EditBase->setMinimumWidth(360);
    EditUsuario->setObjectName("EditUsuario");
    EditSenha->setObjectName("EditSenha");
    EditSenha->setEchoMode(QLineEdit::Password);
    LabelErro->setObjectName("LabelErro");
    LabelErro->setWordWrap(true);
    LabelErro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelErro->setStyleSheet("color: #b00020;");
    // Stays hidden until Preencher receives a non-empty message.
    LabelErro->hide();

    auto* campos = new QFormLayout;
    campos->addRow("Servidor:", EditServidor);
    campos->addRow("Porta:", EditPorta);
    campos->addRow("Base de dados:", EditBase);
    campos->addRow("Usuário:", EditUsuario);
    campos->addRow("Senha:", EditSenha);

    auto* botoes = new QDialogButtonBox(this);
    ButtonConectar = botoes->addButton("Conectar", QDialogButtonBox::AcceptRole);
    ButtonConectar->setObjectName("ButtonConectar");
    ButtonConectar->setDefault(true);
    ButtonCancelar = botoes->addButton("Cancelar", QDialogButtonBox::RejectRole);
    ButtonCancelar->setObjectName("ButtonCancelar");
    // With these roles, Conectar makes exec() return Accepted and Cancelar makes it return
    // Rejected.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelErro);
    layout->addLayout(campos);
    layout->addWidget(botoes);
}

void TnFrmLoginMardeno::Preencher(const TDadosLogin& _ADados, const std::string& _AErro) {
    EditServidor->setText(ParaQString(_ADados.Servidor));
    EditPorta->setText(ParaQString(_ADados.Porta));
    EditBase->setText(ParaQString(_ADados.Base));
    EditUsuario->setText(ParaQString(_ADados.Usuario));
    EditSenha->setText(ParaQString(_ADados.Senha));
    LabelErro->setText(ParaQStringLinhas(_AErro));
    // An empty message hides the label, so no blank band sits above the fields.
    LabelErro->setVisible(!_AErro.empty());
    // The cursor where typing is still needed: usually the password.
    for (QLineEdit* campo : {EditBase, EditUsuario, EditSenha})
        if (campo->text().isEmpty()) {
            // Server and port are not in the list, so an empty one never takes the focus.
            campo->setFocus();
            break;
        }
}

TDadosLogin TnFrmLoginMardeno::Lidos() const {
    // Spaces are trimmed from every field except the password, where each character counts.
    return {ParaTexto(EditServidor->text().trimmed()), ParaTexto(EditPorta->text().trimmed()),
            ParaTexto(EditBase->text().trimmed()), ParaTexto(EditUsuario->text().trimmed()),
            ParaTexto(EditSenha->text())};
}

void TnFrmLoginMardeno::SomenteSenha() {
    setWindowTitle("Conectar novamente à base de dados");
    for (QLineEdit* campo : {EditServidor, EditPorta, EditBase, EditUsuario})
        campo->setReadOnly(true);
}

void TnFrmLoginMardeno::PosicionarAoLadoDoSplash() {
    // The QPointer turns null once the splash is deleted, which happens when it closes; the dialog
    // then keeps the position Qt gives it.
    if (FSplash.isNull() || !FSplash->isVisible())
        return;
    const QScreen* tela = FSplash->screen();
    if (tela == nullptr)
        return;
    // The frame that the window manager adds is not known before the window shows: a title bar's worth.
    const QSize tamanho = size() + QSize(8, 40);
    const QRect area = tela->availableGeometry();
    const QRect splash = FSplash->frameGeometry();
    std::optional<QPoint> lugar = PosicaoLivre(FSplash->AreaTextos(), splash, tamanho, area);
    if (!lugar)
        lugar = PosicaoLivre(FSplash->AreaTextos(cItensSempreVisiveis), splash, tamanho, area);
    if (lugar)
        move(*lugar);
}

bool TnFrmLoginMardeno::Executar(TDadosLogin& _ADados, const std::string& _AErro) {
    Preencher(_ADados, _AErro);
    adjustSize();
    PosicionarAoLadoDoSplash();
    const bool confirmou = exec() == QDialog::Accepted;
    // Read even after a cancel, so the caller always gets what was typed.
    _ADados = Lidos();
    // The password leaves the window with the data; none stays in the field for the next try.
    EditSenha->clear();
    return confirmou;
}
