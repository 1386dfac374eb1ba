#include "killoperations.h"

#include "exchange/importrun.h"
#include "reports/reportdefinition.h"
#include "reports/reportfile.h"
#include "reports/reportrun.h"
#include "reports/reportselection.h"
#include "store/appstate.h"
#include "store/collection.h"
#include "store/configrecord.h"
#include "store/conversion.h"
#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"

#include <QFile>

namespace kelvra::kill {

namespace {

ReportDefinition EditedReport(const QString& workDir)
{
    ReportDefinition definition;
    (void)ReadReport(workDir, 1, definition);
    definition.Name = QStringLiteral("Edited by the kill test");
    return definition;
}

bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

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
    for (int n = 1; n <= kOldVideos && ok; ++n)
        ok = e.InsertRecord(s, t, QStringLiteral("Title=^Old %1^,TapeNum=^%1^,NoiseRed=^Yes^").arg(n));
    e.CloseSession(s);
    return ok;
}

} // namespace

bool RunOperation(const QString& operation, AppState& app)
{
    Engine& e = app.engine;
    if (operation == QLatin1String("pack"))
        return e.PackTable(app.Session, app.CollectionTable);
    if (operation == QLatin1String("report")) {
        ReportDefinition definition;
        return ReadReport(app.WorkDir, 1, definition) &&
               WriteReportToFile(app, definition, SortChoice::Title, false, app.WorkFile(QStringLiteral("report.txt")))
                   .ok;
    }
    if (operation == QLatin1String("replace"))
        return ReplaceReport(app.WorkDir, 1, EditedReport(app.WorkDir));
    if (operation == QLatin1String("append"))
        return AppendReport(app.WorkDir, EditedReport(app.WorkDir)) > 0;
    if (operation == QLatin1String("settings")) {
        app.config.PageSize = 77;
        return SaveConfig(app.WorkDir, app.config);
    }
    if (operation == QLatin1String("import")) {
        const ImportResult result = RunImport(e, app.Session, app.CollectionTable,
                                              app.WorkFile(QStringLiteral("import.txt")), {1}, app.regional, {});
        return result.status == ImportStatus::Complete;
    }
    if (operation == QLatin1String("conversion")) {
        app.ConversionPending = true;
        return ConvertOldCollection(app, {}).failure.isEmpty();
    }
    return false;
}

bool MakeStartingFiles(const QString& dir, bool oldCollection)
{
    AppState app;
    app.WorkDir = dir;
    app.config = DefaultConfig();
    if (!SaveConfig(dir, app.config) || !WritePredefinedReports(dir) || OpenCollection(app) != OpenOutcome::Opened)
        return false;
    Engine& e = app.engine;
    bool ok = true;
    for (int n = 1; n <= kVideos && ok; ++n)
        ok = e.InsertRecord(app.Session, app.CollectionTable, QStringLiteral("Title=^Video %1^,Year=^1984^").arg(n));
    for (int n = 1; n <= kDeleted && ok; ++n) {
        ok = e.FindRecord(app.Session, app.CollectionTable, KeyCondition(QString::number(n * 3))) &&
             e.DeleteRecord(app.Session, app.CollectionTable);
    }
    CloseCollection(app);
    QByteArray lines;
    for (int n = 1; n <= kImportLines; ++n)
        lines += QStringLiteral("\"Imported %1\"\r\n").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
    return ok && WriteText(dir + QStringLiteral("/report.txt"), "An earlier report\n") &&
           WriteText(dir + QStringLiteral("/import.txt"), lines) && (!oldCollection || MakeOldCollection(dir));
}

} // namespace kelvra::kill
