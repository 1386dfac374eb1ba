/*
 * Draws and arranges the main window's client area and runs the conversion of an old collection.
 * The client widget passes its paint and resize events to its owner, so the MainWindow methods
 * that do the work stand here beside it. A paint that finds a conversion pending schedules
 * RunConversion, which shows a ConversionBox while records are copied, reports the result and then
 * shows the converted table. Fixed pixel positions are shared between Layout, Paint and the box,
 * and must be changed together.
 */
#include "mainwindowclient.h"

#include "mainwindow.h"

#include "common/textformat.h"
#include "mainwin/layer/p3table.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/conversion.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace kelvra {

namespace {
// Rectangles are given by their corners, as the layout names them.
QRect Corners(int left, int top, int right, int bottom)
{
    // Both corners belong to the rectangle, so Corners(581, 11, 621, 51) is 41 pixels wide and 41
    // high.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Sets font and pen on each call and leaves them set, so no text depends on what was drawn before
// it.
void DrawText(QPainter& painter, const QRect& rect, int pixelHeight, const QColor& colour, int flags,
              const QString& text)
{
    painter.setFont(MakeFont(pixelHeight));
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}
} // namespace

MainWindowClient::MainWindowClient(MainWindow* owner) : QWidget(owner), owner_(owner)
{
    setObjectName(QStringLiteral("MainWindow_Client"));
}

void MainWindowClient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    owner_->Paint(painter);
}

void MainWindowClient::resizeEvent(QResizeEvent*)
{
    owner_->Layout(size());
}

// Called at start-up and after a change of settings. The buttons carry a brush of their own made
// from the background colour, so each needs preparing again.
void MainWindow::ApplyColours()
{
    ApplyColourSet(client_, settings_.config.ColourSets[ColourSetIndex::Main]);
    const QColor background = ToQColor(settings_.config.ColourSets[ColourSetIndex::Main][Colour::Background]);
    for (QPushButton* b : client_->findChildren<QPushButton*>())
        PrepareBrush(b, background);
}

// Keeps the margins round the table fixed and the paging buttons at the right edge. A client area
// of 640 by 440 gives a table of 603 by 275, Page Up at x 583 and Page Down at y 409, the same
// places the constructor uses.
void MainWindow::Layout(const QSize& client)
{
    const int w = client.width(), h = client.height();
    // Held at zero for a very small window: a width of 30 would otherwise give -7.
    table_->setGeometry(16, 129, std::max(0, w - 37), std::max(0, h - 165));
    pageUp_->setGeometry(w - 57, 101, 40, 23);
    pageDown_->setGeometry(w - 57, h - 31, 40, 23);
}

void MainWindow::Paint(QPainter& painter)
{
    const ColourSet& set = settings_.config.ColourSets[ColourSetIndex::Main];
    const QColor headings = ToQColor(set[Colour::MajorTitles]);
    const QColor light = ToQColor(set[Colour::Light3D]);
    const QColor dark = ToQColor(set[Colour::Dark3D]);
    const QRect c = client_->rect();
    painter.setBackgroundMode(Qt::TransparentMode);

    DrawText(painter, Corners(581, 11, 621, 51), 15, headings, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Page Size"));
    DrawText(painter, Corners(581, 49, 621, 73), 18, headings, Qt::AlignCenter,
             Trim(NumberText(EffectivePageSize(settings_.config), 0, 0)));

    // Dark and light are swapped against the button groups below, so this box is shaded the
    // opposite way.
    DrawBevel(painter, Corners(576, 6, 625, 78), 1, dark, light);
    for (const QRect& group :
         {Corners(351, 6, 432, 78), Corners(175, 6, 256, 78), Corners(264, 6, 344, 78), Corners(11, 6, 167, 78)})
        DrawBevel(painter, group, 1, light, dark);

    if (collection_.SearchMode())
        DrawText(painter, MainWindowClient::SearchMarkRect(), 21, ToQColor(set[Colour::MinorTitles]),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("SEARCH ON"));
    DrawText(painter, Corners(c.left() + 10, 90, c.right() - 20, 122), 29, headings,
             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("VIDEO VIEWER"));

    DrawBevel(painter, Corners(c.left() + 8, c.top() + 85, c.right() - 12, c.bottom() - 5), 2, light, dark);
    // The inner frame surrounds the table and follows the margins in Layout: at a width of 640 it
    // runs from x 13 to 622, round a table from 16 to 618.
    DrawBevel(painter, Corners(c.left() + 13, c.top() + 125, c.right() - 17, c.bottom() - 32), 2, dark, light);

    // The conversion is long work with its own drawing and a message box;
    // it runs right after this paint, not inside it.
    if (settings_.ConversionPending && !conversionScheduled_) {
        // Further paints before the timer fires would otherwise queue the conversion again.
        conversionScheduled_ = true;
        QTimer::singleShot(0, this, &MainWindow::RunConversion);
    }
}

// Converts the old collection and reports progress through three callbacks. They use local
// variables by reference, so they must not be called after this method has returned.
void MainWindow::RunConversion()
{
    if (!settings_.ConversionPending)
        return;
    QElapsedTimer sinceDrawn;
    ConversionProgress progress;
    progress.started = [&] {
        BeginWait();
        conversionBox_ = new ConversionBox(client_);
        // The same corners as in ConversionBox::paintEvent, which shifts its drawing by them.
        conversionBox_->setGeometry(Corners(150, 180, 390, 290));
        conversionBox_->show();
        conversionBox_->raise();
        // Drawn at once, because an ordinary update would wait for the event loop, which is held
        // up by the conversion.
        conversionBox_->repaint();
        sinceDrawn.start();
    };
    progress.record = [&](int count) {
        // The count is stored for every record even when it is not drawn, so the next repaint
        // shows the latest one.
        conversionBox_->SetCount(count);
        // Drawing every record would cost more than copying it.
        if (count == 1 || sinceDrawn.elapsed() >= 40) {
            conversionBox_->repaint();
            sinceDrawn.restart();
        }
    };
    progress.finished = [&] {
        // Shows the final count, which the 40 millisecond limit may have left undrawn.
        conversionBox_->repaint();
        delete conversionBox_;
        conversionBox_ = nullptr;
        // Repaints the place of the box with a margin of 5 pixels on each side.
        client_->update(Corners(145, 175, 395, 295));
        EndWait();
    };
    const ConversionOutcome outcome = ConvertOldCollection(collection_, settings_, progress);
    if (!outcome.unreadable.isEmpty())
        prompts_.Warn(this, OldCollectionUnreadableText(settings_, outcome), QStringLiteral("Update Status"));
    // Without an open collection there is no table to show.
    if (!outcome.opened)
        return;
    // Told once the outcome is known: the records are kept only when their
    // one commit at the end worked.
    if (!outcome.failure.isEmpty())
        prompts_.Warn(this, ConversionFailedText(outcome), QStringLiteral("Update Status"));
    else if (outcome.records > 0)
        prompts_.Message(this, {QStringLiteral("Old database now converted to new database format."),
                                QStringLiteral("Update Status"), PromptIcon::Exclamation, PromptButtons::Ok,
                                PromptAnswer::Ok, Beep::None});
    ShowTable(collection_.CollectionTable());
    // The constructor disables the record commands for an empty collection; now that records were
    // added they are of use again.
    if (outcome.inserted > 0)
        EnableRecordCommands();
}

ConversionBox::ConversionBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow_Conversion"));
    setAccessibleName(QStringLiteral("Updating Database"));
}

// Stores the count without asking for a repaint; the caller decides when to draw.
void ConversionBox::SetCount(int count)
{
    count_ = count;
    setAccessibleDescription(QStringLiteral("Processing Record # %1").arg(count));
}

void ConversionBox::paintEvent(QPaintEvent*)
{
    // Coordinates below are the main window's, shifted to the box.
    QPainter painter(this);
    // Moves the point (150, 180) to the box's own corner (0, 0).
    painter.translate(-150, -180);
    painter.fillRect(Corners(150, 180, 390, 290), Qt::white);
    painter.setPen(QPen(Qt::black, 2));
    // One pixel in from the edge, so that the two-pixel line stays inside the box.
    painter.drawRect(Corners(151, 181, 389, 289));
    DrawText(painter, Corners(200, 180, 340, 220), 13, Qt::black, Qt::AlignCenter, QStringLiteral("Updating Database"));
    DrawText(painter, Corners(200, 220, 340, 250), 13, Qt::black, Qt::AlignCenter, QStringLiteral("Please Wait..."));
    DrawText(painter, Corners(150, 250, 310, 290), 13, Qt::black,
             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Processing Record #"));
    // Starts at x 310, where the right-aligned label ends; the leading space keeps the two apart.
    DrawText(painter, Corners(310, 250, 390, 290), 13, Qt::black, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QStringLiteral(" ") + Trim(GroupedNumberText(count_, 0, 0)));
}

} // namespace kelvra
