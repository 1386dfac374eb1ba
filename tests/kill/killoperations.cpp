/*
 * Builds the working directory the kill tests start from and does one named piece of work in it.
 * The starting files are made with the collection open and closed again, so that they can be
 * copied and then opened by another process. The work itself runs on a collection and settings
 * that the caller has already opened and loaded, and its result says whether it finished. Titles
 * begin with "Video", "Imported" or "Old" by their source, so a record that arrives twice shows up
 * as a repeated title.
 */
#include "killoperations.h"

#include "exchange/importrun.h"
#include "reports/reportdefinition.h"
#include "reports/reportfile.h"
#include "reports/reportrun.h"
#include "reports/reportselection.h"
#include "store/collection.h"
#include "store/configrecord.h"
#include "store/conversion.h"
#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"
#include "store/settings.h"

#include <QFile>

namespace kelvra::kill {

namespace {

// Changes just the name of report 1, so the edited report can be told from the one on disk.
ReportDefinition EditedReport(const QString& workDir)
{
    ReportDefinition definition;
    (void)ReadReport(workDir, 1, definition);
    definition.Name = QStringLiteral("Edited by the kill test");
    return definition;
}

// WriteOnly empties an existing file first. A write that takes fewer bytes than given counts as
// failure.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Uses an engine of its own. The catalogue file has to be written first, since the database is
// opened through it.
bool MakeOldCollection(const QString& dir)
{
    if (!WriteCatalogueFile(dir + QStringLiteral("/KELDAT.SC"), KeldatCatalogue()))
        return false;
    Engine e;
    const int s = e.OpenSession(QStringLiteral("OLD"));
    if (!e.OpenDatabase(s, QStringLiteral("KELDAT"), dir + QStringLiteral("/KELDAT.SC")) ||
        !e.SelectDatabase(s, QStringLiteral("KELDAT")))
        return false;
    const int t = e.OpenTable(s, QStringLiteral("KTAB"));
    bool ok = t != 0;
    // Both %1 take the same number: n = 7 gives title "Old 7" and TapeNum 7. The first refused
    // insert ends the loop.
    for (int n = 1; n <= kOldVideos && ok; ++n)
        ok = e.InsertRecord(s, t, QStringLiteral("Title=^Old %1^,TapeNum=^%1^,NoiseRed=^Yes^").arg(n));
    e.CloseSession(s);
    return ok;
}

} // namespace

// An unknown name gives false, just as failed work does.
bool RunOperation(const QString& operation, Collection& collection, Settings& settings)
{
    Engine& e = collection.engine();
    if (operation == QLatin1String("pack"))
        return e.PackTable(collection.Session(), collection.CollectionTable());
    if (operation == QLatin1String("report")) {
        ReportDefinition definition;
        return ReadReport(settings.WorkDir, 1, definition) &&
               WriteReportToFile(collection, settings, definition, SortChoice::Title, false,
                                 settings.WorkFile(QStringLiteral("report.txt")))
                   .ok;
    }
    if (operation == QLatin1String("replace"))
        return ReplaceReport(settings.WorkDir, 1, EditedReport(settings.WorkDir));
    if (operation == QLatin1String("append"))
        return AppendReport(settings.WorkDir, EditedReport(settings.WorkDir)) > 0;
    if (operation == QLatin1String("settings")) {
        settings.config.PageSize = 77;
        return SaveConfig(settings.WorkDir, settings.config);
    }
    if (operation == QLatin1String("import")) {
        const ImportResult result =
            RunImport(e, collection.Session(), collection.CollectionTable(),
                      settings.WorkFile(QStringLiteral("import.txt")), {1}, settings.regional, {});
        return result.status == ImportStatus::Complete;
    }
    if (operation == QLatin1String("conversion")) {
        // Set by hand, because the caller loads the configuration without looking for an old
        // collection.
        settings.ConversionPending = true;
        return ConvertOldCollection(collection, settings, {}).failure.isEmpty();
    }
    return false;
}

bool MakeStartingFiles(const QString& dir, bool oldCollection)
{
    ConfigRecord config = DefaultConfig();
    Collection collection;
    if (!SaveConfig(dir, config) || !WritePredefinedReports(dir) || collection.Open(dir) != OpenOutcome::Opened)
        return false;
    Engine& e = collection.engine();
    const int s = collection.Session();
    const int t = collection.CollectionTable();
    bool ok = true;
    for (int n = 1; n <= kVideos && ok; ++n)
        ok = e.InsertRecord(s, t, QStringLiteral("Title=^Video %1^,Year=^1984^").arg(n));
    // Deletes keys 3, 6, 9, 12 and 15, which leaves 25 videos with gaps between their keys and the
    // highest key still in use.
    for (int n = 1; n <= kDeleted && ok; ++n)
        ok = e.FindRecord(s, t, KeyCondition(QString::number(n * 3))) && e.DeleteRecord(s, t);
    collection.Close();
    QByteArray lines;
    // Padding to four digits gives "Imported 0001" to "Imported 2500". The kill at the third
    // group's commit needs more than 2000 lines, as groups hold 1000.
    for (int n = 1; n <= kImportLines; ++n)
        lines += QStringLiteral("\"Imported %1\"\r\n").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
    return ok && WriteText(dir + QStringLiteral("/report.txt"), "An earlier report\n") &&
           WriteText(dir + QStringLiteral("/import.txt"), lines) && (!oldCollection || MakeOldCollection(dir));
}

} // namespace kelvra::kill
