#include "doexport.h"

#include "exchangewindow.h"
#include "progressbox.h"

#include "exchange/exportrun.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/appstate.h"

#include <QPainter>

#include <memory>

namespace kelvra {
namespace {

const QString kWindowName = QStringLiteral("DoExport");

class DoExportWindow : public ExchangeWindow {
public:
    DoExportWindow(AppState& app, Prompts& prompts, MainWindowLink& main)
        : ExchangeWindow(ExchangeKind::Export, app, prompts, main, app.config.ExportUse, app.config.ExportOrder)
    {
    }

protected:
    void Accepted() override
    {
        FileRequest request;
        request.title = QStringLiteral("Export File");
        request.filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
        request.defaultSuffix = QStringLiteral("txt");
        const QString path = prompts_.SaveFile(this, request);
        if (path.isEmpty())
            return;

        StoreSelection(Input(), app_.config.ExportUse, app_.config.ExportOrder);
        int error = 0;
        if (!SaveConfig(app_.WorkDir, app_.config, &error))
            prompts_.Warn(this, SettingsNotSavedText(app_.WorkDir, error), QStringLiteral("Error"));
        const std::vector<int> columns = ColumnList(app_.config.ExportUse, app_.config.ExportOrder);
        const int source = app_.ViewTable();

        ExportResult result;
        {
            WaitCursor wait;
            std::unique_ptr<ProgressBox> box;
            result = RunExport(app_.engine, app_.Session, source, path, columns, [&](std::int64_t count) {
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

    void PaintExtra(QPainter& painter) override
    {
        const ColourSet& colours = app_.config.ColourSets[ColourSetIndex::Maintenance];
        const QColor light = ToQColor(colours[Colour::Light3D]);
        const QColor dark = ToQColor(colours[Colour::Dark3D]);
        const QRect frame(10, 390, 200, 52);
        DrawBevel(painter, frame, 2, light, dark);
        DrawBevel(painter, frame.adjusted(2, 2, -2, -2), 2, dark, light);
        painter.setFont(MakeFont(16));
        painter.setPen(ToQColor(colours[Colour::MajorTitles]));
        painter.drawText(QRect(14, 394, 192, 22), Qt::AlignCenter, QStringLiteral("Videos To Export"));
        painter.setPen(ToQColor(colours[Colour::MinorTitles]));
        painter.drawText(QRect(14, 416, 192, 22), Qt::AlignCenter,
                         app_.SearchMode ? QStringLiteral("Search Criteria") : QStringLiteral("Entire Database"));
    }
};

} // namespace

void OpenExport(AppState& app, Prompts& prompts, MainWindowLink& main)
{
    if (RaiseOwnedWindow(main.Window(), kWindowName))
        return;
    ShowOwnedWindow(main.Window(), new DoExportWindow(app, prompts, main), false);
}

} // namespace kelvra
