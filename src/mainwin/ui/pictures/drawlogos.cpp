// Draws the two pictures of the About window, PROGLOGO (320 x 100) and
// MYLOGO (51 x 52), as 16-colour PNGs. The PNGs are kept beside this file
// and compiled into the program; run this only to draw them anew:
//
//   g++ -std=c++20 -fPIC drawlogos.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawlogos
//   QT_QPA_PLATFORM=offscreen /tmp/drawlogos .
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// The sixteen colours of the classic colour display.
QList<QRgb> SixteenColours()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage ToSixteenColours(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Indexed8, SixteenColours(),
                                 Qt::ThresholdDither | Qt::AvoidDither | Qt::NoOpaqueDetection);
}

QFont Font(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A reel: a ring with five holes around the hub.
void DrawReel(QPainter& p, QPointF centre, qreal radius, const QColor& body, const QColor& holes)
{
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(holes);
    for (int i = 0; i < 5; ++i) {
        const qreal angle = -M_PI / 2 + i * 2 * M_PI / 5;
        const QPointF at(centre.x() + radius * 0.55 * std::cos(angle), centre.y() + radius * 0.55 * std::sin(angle));
        p.drawEllipse(at, radius * 0.2, radius * 0.2);
    }
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
}

QImage ProgramLogo()
{
    QImage image(320, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A strip of film across the picture, its frames holding the name.
    const QColor film(0, 0, 128);
    p.fillRect(QRect(0, 8, 320, 84), film);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int x = 6; x < 320; x += 16) {
        p.drawRect(x, 12, 8, 6);
        p.drawRect(x, 82, 8, 6);
    }
    p.fillRect(QRect(0, 22, 320, 56), QColor(0, 0, 255));
    DrawReel(p, QPointF(38, 50), 24, QColor(192, 192, 192), QColor(0, 0, 255));
    p.setPen(QColor(255, 255, 0));
    p.setFont(Font(32, true));
    p.drawText(QRect(70, 20, 246, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kelvra Videos"));
    p.setPen(Qt::white);
    p.setFont(Font(13, true));
    p.drawText(QRect(72, 56, 244, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("The catalogue of your video collection"));
    p.end();
    return ToSixteenColours(image);
}

QImage MakerLogo()
{
    QImage image(51, 52, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(2, 2, 46, 46);
    DrawReel(p, QPointF(25, 22), 15, QColor(0, 0, 128), QColor(255, 255, 0));
    p.setPen(QColor(128, 0, 0));
    p.setFont(Font(10, true));
    p.drawText(QRect(2, 37, 47, 12), Qt::AlignCenter, QStringLiteral("KV"));
    p.end();
    return ToSixteenColours(image);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok = ProgramLogo().save(dir + QStringLiteral("/proglogo.png")) &&
                    MakerLogo().save(dir + QStringLiteral("/mylogo.png"));
    return ok ? 0 : 1;
}
