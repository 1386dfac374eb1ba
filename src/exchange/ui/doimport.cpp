#include "doimport.h"

#include "exchangewindow.h"
#include "progressbox.h"

#include "exchange/importrun.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/appstate.h"

namespace kelvra {
namespace {

const QString kWindowName = QStringLiteral("DoImport");

class DoImportWindow : public ExchangeWindow {
public:
    DoImportWindow(AppState& app, Prompts& prompts, MainWindowLink& main)
        : ExchangeWindow(ExchangeKind::Import, app, prompts, main, app.config.ImportUse, app.config.ImportOrder)
    {
    }

protected:
    void Accepted() override
    {
        FileRequest request;
        request.title = QStringLiteral("Import List");
        request.filter = QStringLiteral("Text Files (*.txt);;All Files (*.*)");
        request.defaultSuffix = QStringLiteral("txt");
        const QString path = prompts_.OpenFile(this, request);
        if (path.isEmpty())
            return;

        StoreSelection(Input(), app_.config.ImportUse, app_.config.ImportOrder);
        int error = 0;
        if (!SaveConfig(app_.WorkDir, app_.config, &error))
            prompts_.Warn(this, SettingsNotSavedText(app_.WorkDir, error), QStringLiteral("Error"));
        const std::vector<int> columns = ColumnList(app_.config.ImportUse, app_.config.ImportOrder);

        ImportResult result;
        {
            WaitCursor wait;
            ProgressBox box(this, QStringLiteral("DoImport_Progress"));
            result = RunImport(app_.engine, app_.Session, app_.CollectionTable, path, columns, app_.regional,
                               [&box](std::int64_t count) { box.SetCount(count); });
            box.Flush();
        }
        repaint();
        for (const QString& text : ImportStatusMessages(result))
            prompts_.Warn(this, text, QStringLiteral("Import Status"));
        if (result.added > 0)
            main_.EnableRecordCommands();
        ReopenTablesAfterImport(app_);
        main_.ShowTable(app_.ViewTable());
        EndWindow(this);
    }
};

} // namespace

void OpenImport(AppState& app, Prompts& prompts, MainWindowLink& main)
{
    if (RaiseOwnedWindow(main.Window(), kWindowName))
        return;
    ShowOwnedWindow(main.Window(), new DoImportWindow(app, prompts, main), false);
}

} // namespace kelvra
