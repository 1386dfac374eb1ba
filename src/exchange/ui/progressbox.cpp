/*
 * Shows a running record count over its parent window, painting at once instead of waiting for the
 * event loop. The number given last and the text drawn last are held apart, so a run needs Flush
 * at its end to bring them level.
 */
#include "progressbox.h"

#include "exchange/progress.h"
#include "mainwin/layer/windowlayer.h"

#include <QPainter>

namespace kelvra {
namespace {
constexpr int kRepaintMilliseconds = 50;
}

ProgressBox::ProgressBox(QWidget* window, const QString& controlName) : QWidget(window)
{
    SetControlName(this, controlName);
    constexpr int width = 240, height = 80;
    setGeometry((window->width() - width) / 2, 170, width, height);
    countText_ = GroupedCount(0);
    show();
    raise();
    repaint();
    sincePaint_.start();
}

void ProgressBox::SetCount(std::int64_t count)
{
    count_ = count;
    // Counts up to 1 skip the wait, so the first record shows at once; if 2 follows 10 ms later,
    // it is stored but the box keeps showing 1.
    if (count_ > 1 && sincePaint_.elapsed() < kRepaintMilliseconds)
        return;
    countText_ = GroupedCount(count_);
    repaint();
    sincePaint_.restart();
}

void ProgressBox::Flush()
{
    countText_ = GroupedCount(count_);
    repaint();
}

void ProgressBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(box.adjusted(1, 1, -1, -1));
    painter.setFont(MakeFont(13));
    painter.drawText(QRect(0, 10, box.width(), 24), Qt::AlignCenter, QStringLiteral("Please Wait..."));
    painter.drawText(QRect(8, 44, 132, 22), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Processing Record #"));
    const QRect field(144, 44, box.width() - 152, 22);
    painter.fillRect(field, Qt::white);
    painter.drawText(field.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, countText_);
}

} // namespace kelvra
