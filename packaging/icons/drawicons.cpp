// Draws the program's icon, in the colours and shapes of the About window's
// logos (a reel on a strip of film), as kelvra-videos.svg and as PNGs of the
// sizes desktops ask for. The files are kept beside this one and installed;
// run this only to draw them anew:
//
//   g++ -std=c++20 -fPIC drawicons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons .
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

// The icon in a box of 64 units; each shape is drawn both ways from here.
struct Canvas {
    std::function<void(QRectF, qreal radius, QColor)> rect;
    std::function<void(QPointF, qreal radius, QColor)> circle;
};

void DrawIcon(const Canvas& c)
{
    const QColor navy(0, 0, 128), blue(0, 0, 255), silver(192, 192, 192), yellow(255, 255, 0);
    c.rect(QRectF(2, 2, 60, 60), 10, navy);
    // The film's perforations along the top and bottom.
    for (int i = 0; i < 6; ++i) {
        c.rect(QRectF(7 + i * 9, 6, 5, 4), 1, Qt::white);
        c.rect(QRectF(7 + i * 9, 54, 5, 4), 1, Qt::white);
    }
    c.rect(QRectF(2, 13, 60, 38), 0, blue);
    c.circle(QPointF(32, 32), 17, silver);
    for (int i = 0; i < 5; ++i) {
        const qreal angle = -M_PI / 2 + i * 2 * M_PI / 5;
        c.circle(QPointF(32 + 9.5 * std::cos(angle), 32 + 9.5 * std::sin(angle)), 3.6, blue);
    }
    c.circle(QPointF(32, 32), 2.5, yellow);
}

QString Svg()
{
    QString body;
    const auto colour = [](const QColor& c) { return c.name(); };
    const Canvas svg{[&](QRectF r, qreal radius, QColor fill) {
                         body += QStringLiteral(
                                     "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                                     .arg(r.x())
                                     .arg(r.y())
                                     .arg(r.width())
                                     .arg(r.height())
                                     .arg(radius)
                                     .arg(colour(fill));
                     },
                     [&](QPointF centre, qreal radius, QColor fill) {
                         body += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                                     .arg(centre.x(), 0, 'f', 2)
                                     .arg(centre.y(), 0, 'f', 2)
                                     .arg(radius)
                                     .arg(colour(fill));
                     }};
    DrawIcon(svg);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 "
                          "64\">\n") +
           body + QStringLiteral("</svg>\n");
}

QImage Png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(size / 64.0, size / 64.0);
    const Canvas painter{[&](QRectF r, qreal radius, QColor fill) {
                             p.setBrush(fill);
                             p.drawRoundedRect(r, radius, radius);
                         },
                         [&](QPointF centre, qreal radius, QColor fill) {
                             p.setBrush(fill);
                             p.drawEllipse(centre, radius, radius);
                         }};
    DrawIcon(painter);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QFile svg(dir + QStringLiteral("/kelvra-videos.svg"));
    bool ok = svg.open(QIODevice::WriteOnly) && svg.write(Svg().toUtf8()) > 0;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok = Png(size).save(dir + QStringLiteral("/kelvra-videos-%1.png").arg(size)) && ok;
    return ok ? 0 : 1;
}
