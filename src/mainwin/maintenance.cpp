#include "maintenance.h"

#include "common/fileutil.h"
#include "store/collection.h"
#include "store/fieldcatalogue.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace kelvra {

bool DeleteHighlightedVideo(AppState& app)
{
    Engine& e = app.engine;
    if (!app.SearchMode)
        return e.DeleteRecord(app.Session, app.CollectionTable);

    // The search result is a snapshot: its row may name a video that is no
    // longer in the collection. Deleting "the current record" after a failed
    // find would hit whatever record happened to be current there.
    const QString key = TrimBlanks(e.GetFieldText(app.Session, app.SearchTable, QString::fromLatin1(Order::Key)));
    if (key.isEmpty())
        return false;
    const QString condition = KeyCondition(key);
    const bool deleted =
        e.FindRecord(app.Session, app.CollectionTable, condition) && e.DeleteRecord(app.Session, app.CollectionTable);
    if (e.FindRecord(app.Session, app.SearchTable, condition))
        e.DeleteRecord(app.Session, app.SearchTable);
    return deleted;
}

bool CollectionIsEmpty(AppState& app)
{
    return !app.engine.FirstRecord(app.Session, app.CollectionTable);
}

OpenOutcome RebuildIndex(AppState& app)
{
    CloseCollection(app);
    // K2TAB008.NDX, the key's own index, stays.
    for (int n = 1; n <= 7; ++n)
        DeleteFileQuietly(app.WorkFile(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))));
    const OpenOutcome outcome = OpenCollection(app);
    app.SearchMode = false;
    app.SearchTableExists = false;
    return outcome;
}

namespace {
KeyReset WriteKeyCounter(const QString& path, qint32 key)
{
    if (!QFile::exists(path))
        return KeyReset::CounterFileMissing;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return KeyReset::CounterFileMissing;
    char bytes[4];
    qToLittleEndian(key, bytes);
    if (!file.seek(0) || file.write(bytes, 4) != 4 || !file.flush())
        return KeyReset::WriteFailed;
    file.close();
    return file.error() == QFileDevice::NoError ? KeyReset::Written : KeyReset::WriteFailed;
}
} // namespace

KeyReset ResetKeyCounter(AppState& app)
{
    Engine& e = app.engine;
    const int s = app.Session, t = app.CollectionTable;
    KeyReset outcome = KeyReset::NoRecords;
    e.SetOrder(s, t, QString::fromLatin1(Order::Key));
    if (e.LastRecord(s, t)) {
        const QString text = LeftChars(TrimBlanks(e.GetFieldText(s, t, QString::fromLatin1(Order::Key))), 30);
        bool ok = false;
        const qlonglong key = text.toLongLong(&ok);
        // A key the counter's four bytes cannot hold is no usable count either.
        if (!ok || key < std::numeric_limits<qint32>::min() || key > std::numeric_limits<qint32>::max())
            outcome = KeyReset::NonNumericKey;
        else
            outcome = WriteKeyCounter(app.WorkFile(QStringLiteral("K2TAB.DBB")), qint32(key));
    }
    e.SetOrder(s, t, QString::fromLatin1(Order::Title));
    return outcome;
}

QString KeyResetMessage(KeyReset outcome)
{
    switch (outcome) {
    case KeyReset::Written:
        return {};
    case KeyReset::NoRecords:
        return QStringLiteral("Database contains no records.  Process aborted!");
    case KeyReset::NonNumericKey:
        return QStringLiteral("A database entry contains a non-numeric key value.  Process aborted!");
    case KeyReset::CounterFileMissing:
        return QStringLiteral("File containing Key Count not found.  Process aborted!");
    case KeyReset::WriteFailed:
        return QStringLiteral("The Key Count could not be written.  Process aborted!");
    }
    return {};
}

int ReopenTablesToShow(AppState& app)
{
    if (!app.SearchMode)
        return app.CollectionTable;
    Engine& e = app.engine;
    const QString title = QString::fromLatin1(Order::Title);
    e.CloseTable(app.Session, app.SearchTable);
    e.CloseTable(app.Session, app.CollectionTable);
    app.CollectionTable = e.OpenTable(app.Session, QString::fromLatin1(kCollectionTableName));
    e.SetOrder(app.Session, app.CollectionTable, title);
    app.SearchTable = e.OpenTable(app.Session, QString::fromLatin1(kSearchTableName));
    e.SetOrder(app.Session, app.SearchTable, title);
    return app.SearchTable;
}

} // namespace kelvra
