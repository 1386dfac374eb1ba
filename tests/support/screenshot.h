// A window's picture, saved for a person to look at and read back by the test,
// which checks what the picture shows: where a control is drawn, whether its
// text is painted dark (enabled) or greyed, whether a colour appears.
//
// The picture goes to the folder named by KELVRA_SCREENSHOTS when that is set
// (to keep a run's pictures), else into the test's own temporary directory.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kelvra::test {

// Where a picture named name goes: the folder named by KELVRA_SCREENSHOTS,
// else tempDir.
inline QString ScreenshotPath(const QString& tempDir, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELVRA_SCREENSHOTS", tempDir);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

class Screenshot {
public:
    Screenshot(QWidget* window, const QString& tempDir, const QString& name) : window_(window)
    {
        image_ = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        path_ = ScreenshotPath(tempDir, name);
        EXPECT_TRUE(image_.save(path_)) << path_.toStdString();
    }

    const QImage& image() const { return image_; }
    QString path() const { return path_; }

    // Where control (or a part of it, in its own coordinates) is drawn in
    // the picture.
    QRect RectOf(const QWidget* control) const { return RectOf(control, control->rect()); }
    QRect RectOf(const QWidget* control, const QRect& part) const
    {
        return part.translated(control->mapTo(window_, QPoint(0, 0)));
    }

    // True when control is shown and lies whole inside the picture.
    bool ShowsWhole(const QWidget* control) const
    {
        return control->isVisibleTo(window_) && image_.rect().contains(RectOf(control));
    }

    // The lightness (0 black to 255 white) of the darkest pixel in the
    // picture's rectangle r, or inside control `inset` pixels in from its
    // edges so its frame does not count: an enabled box's text is painted
    // near black, a greyed one's is not, an empty box has none.
    int Darkest(const QRect& r) const
    {
        const QRect in = r.intersected(image_.rect());
        int darkest = 255;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            for (int x = in.left(); x <= in.right(); ++x)
                darkest = std::min(darkest, QColor(image_.pixel(x, y)).lightness());
        }
        return darkest;
    }
    int Darkest(const QWidget* control, int inset = 3) const
    {
        return Darkest(RectOf(control).adjusted(inset, inset, -inset, -inset));
    }

    // How many pixels of the picture's rectangle r have this colour, give
    // or take what blending and rounding change (a few steps a channel).
    int Count(const QRect& r, const QColor& colour) const
    {
        const QRect in = r.intersected(image_.rect());
        auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
        int n = 0;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            for (int x = in.left(); x <= in.right(); ++x) {
                const QRgb p = image_.pixel(x, y);
                n += near(qRed(p), colour.red()) && near(qGreen(p), colour.green()) && near(qBlue(p), colour.blue());
            }
        }
        return n;
    }
    int Count(const QWidget* control, const QColor& colour) const { return Count(RectOf(control), colour); }

private:
    QWidget* window_;
    QImage image_;
    QString path_;
};

// How many pixels of image's rectangle rect have exactly this colour.
inline int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
        }
    }
    return n;
}

// The labels, check boxes and radio buttons of window whose text is wider
// than the room they have, so the picture shows it cut; and any shown
// control that reaches beyond the window. One line each.
inline QStringList CutOrOutside(QWidget* window)
{
    QStringList out;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->objectName().isEmpty())
            continue;
        if (!inside.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            out << w->objectName() + QStringLiteral(" reaches beyond the window");
        int room = 0;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
            room = label->contentsRect().width() - 2 * label->margin();
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            QStyleOptionButton option;
            option.initFrom(button);
            text = button->text();
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            room = button->style()->subElementRect(contents, &option, button).width();
        } else {
            continue;
        }
        // A button's "&" marks its access key and is not drawn.
        if (qobject_cast<QAbstractButton*>(w))
            text.remove(QLatin1Char('&'));
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
        if (widest > room)
            out << QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
                       .arg(w->objectName(), text)
                       .arg(widest)
                       .arg(room);
    }
    return out;
}

} // namespace kelvra::test
