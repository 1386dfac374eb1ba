/*
 * Adds the import run to the shared exchange window. The base class supplies the checked columns
 * and the path; Run then inserts the file's lines, shows the resulting messages, brings the view
 * up to date and closes the window.
 */
#include "doimport.h"

#include "exchangewindow.h"
#include "progressbox.h"

#include "exchange/importrun.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/collection.h"
#include "store/settings.h"

namespace kelvra {
namespace {

const QString kWindowName = QStringLiteral("DoImport");

class DoImportWindow : public ExchangeWindow {
public:
    DoImportWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
        : ExchangeWindow(ExchangeKind::Import, collection, settings, prompts, main)
    {
    }

protected:
    void Run(const QString& path, const std::vector<int>& columns) override
    {
        ImportResult result;
        {
            WaitCursor wait;
            // Built before the run, so it exists even if no line is counted; it is destroyed
            // before the messages appear.
            ProgressBox box(this, QStringLiteral("DoImport_Progress"));
            // The target is the collection table and not the viewed one, which can differ in
            // search mode.
            result = RunImport(collection_.engine(), collection_.Session(), collection_.CollectionTable(), path,
                               columns, settings_.regional, [&box](std::int64_t count) { box.SetCount(count); });
            box.Flush();
        }
        repaint();
        for (const QString& text : ImportStatusMessages(result))
            prompts_.Warn(this, text, QStringLiteral("Import Status"));
        // Tests the count, not the status: a run that failed part way may still have added
        // records.
        if (result.added > 0)
            main_.EnableRecordCommands();
        // The view follows reopened tables by itself; the collection's own
        // handle is shown again for the new records.
        if (!ReopenTablesAfterImport(collection_))
            main_.ShowTable(collection_.ViewTable());
        // Comes last, since the message boxes above use this window as their parent.
        EndWindow(this);
    }
};

} // namespace

void OpenImport(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main)
{
    if (RaiseOwnedWindow(main.Window(), kWindowName))
        return;
    ShowOwnedWindow(main.Window(), new DoImportWindow(collection, settings, prompts, main), false);
}

} // namespace kelvra
