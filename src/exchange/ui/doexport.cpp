/*
 * Adds to the shared exchange window what is particular to an export: the run itself and a panel
 * naming its source. The base class validates the selection, asks for the path and then calls Run,
 * which writes the viewed table, reports the outcome and closes the window.
 */
#include "doexport.h"

#include "exchangewindow.h"
#include "progressbox.h"

#include "exchange/exportrun.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/collection.h"
#include "store/settings.h"

#include <QPainter>

#include <memory>

namespace kelvra {
namespace {

const QString kWindowName = QStringLiteral("DoExport");

class DoExportWindow : public ExchangeWindow {
public:
    DoExportWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
        : ExchangeWindow(ExchangeKind::Export, collection, settings, prompts, main)
    {
    }

protected:
    void Run(const QString& path, const std::vector<int>& columns) override
    {
        // Taken once, so the table shown again at the end is the one that was exported.
        const int source = collection_.ViewTable();

        ExportResult result;
        {
            // The inner block ends the wait cursor and the progress box before the status message
            // appears.
            WaitCursor wait;
            std::unique_ptr<ProgressBox> box;
            result =
                RunExport(collection_.engine(), collection_.Session(), source, path, columns, [&](std::int64_t count) {
                    // Made at the first count, so a run that reports no record opens no box, and
                    // the Flush below needs its test.
                    if (!box)
                        box = std::make_unique<ProgressBox>(this, QStringLiteral("DoExport_Progress"));
                    box->SetCount(count);
                });
            if (box)
                box->Flush();
        }
        repaint();
        prompts_.Warn(this, ExportStatusMessage(result), QStringLiteral("Export Status"));
        main_.ShowTable(source);
        EndWindow(this);
    }

    // Draws the source panel at the lower left, beside the buttons, which start at x = 250 in an
    // export.
    void PaintExtra(QPainter& painter) override
    {
        const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
        const QColor light = ToQColor(colours[Colour::Light3D]);
        const QColor dark = ToQColor(colours[Colour::Dark3D]);
        const QRect frame(10, 390, 200, 52);
        DrawBevel(painter, frame, 2, light, dark);
        // The second bevel lies 2 pixels further in with its colours swapped, so the frame looks
        // like a raised ridge.
        DrawBevel(painter, frame.adjusted(2, 2, -2, -2), 2, dark, light);
        painter.setFont(MakeFont(16));
        painter.setPen(ToQColor(colours[Colour::MajorTitles]));
        painter.drawText(QRect(14, 394, 192, 22), Qt::AlignCenter, QStringLiteral("Videos To Export"));
        painter.setPen(ToQColor(colours[Colour::MinorTitles]));
        painter.drawText(QRect(14, 416, 192, 22), Qt::AlignCenter,
                         collection_.SearchMode() ? QStringLiteral("Search Criteria")
                                                  : QStringLiteral("Entire Database"));
    }
};

} // namespace

void OpenExport(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
{
    // An open window is raised as it stands, keeping the selection being edited in it.
    if (RaiseOwnedWindow(main.Window(), kWindowName))
        return;
    ShowOwnedWindow(main.Window(), new DoExportWindow(collection, settings, prompts, main), false);
}

} // namespace kelvra
