// Draws the pictures of the executor's windows: the splash background (700 x 467) and the programs' icon.
// Usage: quadrel-desenhar-imagens <folder>   (writes nImageFundo.png and icone.png there; see
// scripts/desenhar-imagens-quadrel, which runs it without a display)

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <iostream>

namespace {

const QColor cAzulNoite(0x0b, 0x25, 0x45);
const QColor cAzul(0x13, 0x31, 0x5c);
const QColor cPetroleo(0x0f, 0x5e, 0x6e);
const QColor cTurquesa(0x35, 0xc4, 0xc9);

// One disc of a database symbol: the side, then the top ellipse.
void DesenharDisco(QPainter& _APintor, const QRectF& _ATopo, double _AAltura, double _AOpacidade) {
    // The side starts at the vertical middle of the top ellipse.
    const double meio = _ATopo.height() / 2;
    QPainterPath lado;
    lado.moveTo(_ATopo.left(), _ATopo.top() + meio);
    lado.lineTo(_ATopo.left(), _ATopo.top() + meio + _AAltura);
    // The lower half of the same ellipse moved down by _AAltura forms the disc's bottom curve.
    lado.arcTo(QRectF(_ATopo.left(), _ATopo.top() + _AAltura, _ATopo.width(), _ATopo.height()), 180, 180);
    lado.lineTo(_ATopo.right(), _ATopo.top() + meio);
    // Returns along the top ellipse's lower half, closing the side's outline.
    lado.arcTo(_ATopo, 0, -180);
    QLinearGradient brilho(_ATopo.left(), 0, _ATopo.right(), 0);
    // Each alpha is scaled by the opacity: at 0.5 the stops become 35, 75 and 20.
    brilho.setColorAt(0, QColor(255, 255, 255, static_cast<int>(70 * _AOpacidade)));
    brilho.setColorAt(0.45, QColor(255, 255, 255, static_cast<int>(150 * _AOpacidade)));
    brilho.setColorAt(1, QColor(255, 255, 255, static_cast<int>(40 * _AOpacidade)));
    _APintor.setPen(QPen(QColor(255, 255, 255, static_cast<int>(200 * _AOpacidade)), 1.5));
    _APintor.setBrush(brilho);
    _APintor.drawPath(lado);
    _APintor.setBrush(QColor(255, 255, 255, static_cast<int>(170 * _AOpacidade)));
    // The top ellipse is drawn last, so it covers the side's upper edge.
    _APintor.drawEllipse(_ATopo);
}

void DesenharBanco(QPainter& _APintor, double _AX, double _AY, double _ALargura, double _AOpacidade) {
    // For width 130, each ellipse is 36.4 high, each side 41.6, and the discs are 47.6 apart.
    const double altura = _ALargura * 0.28, lado = _ALargura * 0.32;
    // Drawn from the bottom disc upwards, so each upper disc paints over the one beneath it.
    for (int i = 2; i >= 0; --i)
        DesenharDisco(_APintor, QRectF(_AX, _AY + i * (lado + 6), _ALargura, altura), lado, _AOpacidade);
}

QImage Fundo() {
    // The same size as the splash window, so the picture fills it without stretching.
    QImage imagem(700, 467, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ceu(0, 0, 700, 467);
    ceu.setColorAt(0, cAzulNoite);
    ceu.setColorAt(0.55, cAzul);
    ceu.setColorAt(1, cPetroleo);
    pintor.fillRect(imagem.rect(), ceu);

    QRadialGradient luz(560, 140, 320);
    luz.setColorAt(0, QColor(0x1f, 0xa2, 0xa6, 110));
    luz.setColorAt(1, QColor(0x1f, 0xa2, 0xa6, 0));
    pintor.fillRect(imagem.rect(), luz);

    // A result grid fading into the background, behind the database.
    pintor.setPen(QPen(QColor(255, 255, 255, 22), 1));
    // Vertical lines fall every 46 px from x 400 (seven lines, the last at 676); horizontal lines
    // fall every 26 px from y 40 to 430.
    for (int x = 400; x <= 700; x += 46)
        pintor.drawLine(x, 40, x, 430);
    for (int y = 40; y <= 430; y += 26)
        pintor.drawLine(400, y, 700, y);
    // The first grid row is lightened to look like a header.
    pintor.fillRect(QRect(400, 40, 300, 26), QColor(255, 255, 255, 18));

    // With width 130 and top 92, the bottom disc's ellipse starts at y 187.2.
    DesenharBanco(pintor, 500, 92, 130, 1.0);

    // Rows of a result, leaving the database.
    pintor.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Each row is fainter (alpha 170, 135, 100, 65), 14 px further left, 22 px lower and 8 px
        // narrower.
        pintor.setBrush(QColor(0x35, 0xc4, 0xc9, 170 - i * 35));
        pintor.drawRoundedRect(QRectF(470 - i * 14, 300 + i * 22, 190 - i * 8, 10), 5, 5);
    }

    // The line under the name, and the band at the foot.
    pintor.setPen(QPen(cTurquesa, 3, Qt::SolidLine, Qt::RoundCap));
    // x 44 to 330 follow the splash's margin and item column; y 124 lies between the name (from
    // 72) and the first item (at 146).
    pintor.drawLine(44, 124, 330, 124);
    // The 40 px band ends exactly at the picture's bottom edge (427 + 40 = 467).
    pintor.fillRect(QRect(0, 427, 700, 40), QColor(0, 0, 0, 60));
    QFont marca("DejaVu Sans");
    marca.setPixelSize(15);
    marca.setBold(true);
    marca.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    pintor.setFont(marca);
    pintor.setPen(QColor(255, 255, 255, 200));
    pintor.drawText(QRect(44, 427, 400, 40), Qt::AlignVCenter | Qt::AlignLeft, "MARDENO");
    return imagem;
}

QImage Icone() {
    QImage imagem(64, 64, QImage::Format_ARGB32_Premultiplied);
    // Filled first because a new QImage's pixels are undefined; the corners outside the rounded
    // square stay transparent.
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 64, 64);
    fundo.setColorAt(0, cAzul);
    fundo.setColorAt(1, cPetroleo);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(fundo);
    pintor.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Width 32 from x 16 centres the symbol; its bottom disc ends near y 58, inside the square.
    DesenharBanco(pintor, 16, 6, 32, 1.0);
    return imagem;
}

} // namespace

int main(int argc, char** argv) {
    // The application object comes first because fonts and text drawing need it.
    QGuiApplication aplicacao(argc, argv);
    if (argc != 2) {
        std::cerr << "uso: quadrel-desenhar-imagens <pasta>" << std::endl;
        // Exit code 2 means wrong usage and 1 means a failed write.
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    const bool gravou =
        Fundo().save(pasta.filePath("nImageFundo.png"), "PNG") && Icone().save(pasta.filePath("icone.png"), "PNG");
    if (!gravou)
        std::cerr << "não foi possível gravar as imagens em " << argv[1] << std::endl;
    return gravou ? 0 : 1;
}
