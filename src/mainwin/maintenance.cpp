#include "maintenance.h"

#include "common/fileutil.h"
#include "common/systemerror.h"
#include "store/fieldcatalogue.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <limits>

namespace kelvra {

DeleteOutcome DeleteHighlightedVideo(Collection& collection)
{
    Engine& e = collection.engine();
    if (!collection.SearchMode())
        return e.DeleteRecord(collection.Session(), collection.CollectionTable()) ? DeleteOutcome::Deleted
                                                                                  : DeleteOutcome::Failed;

    // The search result is a snapshot: its row may name a video that is no
    // longer in the collection. Deleting "the current record" after a failed
    // find would hit whatever record happened to be current there.
    const QString key =
        TrimBlanks(e.GetFieldText(collection.Session(), collection.SearchTable(), QString::fromLatin1(Order::Key)));
    if (key.isEmpty())
        return DeleteOutcome::Gone;
    const QString condition = KeyCondition(key);
    if (!e.FindRecord(collection.Session(), collection.CollectionTable(), condition)) {
        // Gone from the collection: the search result no longer offers it.
        if (e.FindRecord(collection.Session(), collection.SearchTable(), condition))
            (void)e.DeleteRecord(collection.Session(), collection.SearchTable());
        return DeleteOutcome::Gone;
    }
    if (!e.DeleteRecord(collection.Session(), collection.CollectionTable()))
        return DeleteOutcome::Failed;
    // A search copy that could not be marked only shows the video until the
    // search result is made again; the engine has told why.
    if (e.FindRecord(collection.Session(), collection.SearchTable(), condition))
        (void)e.DeleteRecord(collection.Session(), collection.SearchTable());
    return DeleteOutcome::Deleted;
}

bool CollectionIsEmpty(Collection& collection)
{
    return !collection.engine().FirstRecord(collection.Session(), collection.CollectionTable());
}

OpenOutcome RebuildIndex(Collection& collection, const QString& workDir)
{
    collection.Close();
    // K2TAB008.NDX, the key's own index, stays.
    for (int n = 1; n <= 7; ++n)
        DeleteFileQuietly(PathInDir(workDir, QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))));
    // Opening leaves search mode: VidSrch went with the closing.
    return collection.Open(workDir);
}

namespace {
KeyReset WriteKeyCounter(const QString& path, qint32 key, QString* reason)
{
    if (!QFile::exists(path))
        return KeyReset::CounterFileMissing;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return KeyReset::CounterFileMissing;
    char bytes[4];
    qToLittleEndian(key, bytes);
    errno = 0;
    bool written = file.seek(0) && file.write(bytes, 4) == 4 && file.flush();
    int error = errno;
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        error = errno;
    }
    if (written)
        return KeyReset::Written;
    if (reason)
        *reason = SystemErrorText(error ? error : EIO);
    return KeyReset::WriteFailed;
}
} // namespace

KeyReset ResetKeyCounter(Collection& collection, const QString& workDir, QString* reason)
{
    Engine& e = collection.engine();
    const int s = collection.Session(), t = collection.CollectionTable();
    // The last record in any other order would not hold the highest key.
    if (!e.SetOrder(s, t, QString::fromLatin1(Order::Key)))
        return KeyReset::KeyOrderFailed;
    KeyReset outcome = KeyReset::NoRecords;
    if (e.LastRecord(s, t)) {
        const QString text = LeftChars(TrimBlanks(e.GetFieldText(s, t, QString::fromLatin1(Order::Key))), 30);
        bool ok = false;
        const qlonglong key = text.toLongLong(&ok);
        // A key the counter's four bytes cannot hold is no usable count either.
        if (!ok || key < std::numeric_limits<qint32>::min() || key > std::numeric_limits<qint32>::max())
            outcome = KeyReset::NonNumericKey;
        else
            outcome = WriteKeyCounter(PathInDir(workDir, QStringLiteral("K2TAB.DBB")), qint32(key), reason);
    }
    // The title index was in use a moment ago, so this cannot need building;
    // if it fails all the same, the engine has told why.
    (void)e.SetOrder(s, t, QString::fromLatin1(Order::Title));
    return outcome;
}

QString KeyResetMessage(KeyReset outcome, const QString& reason)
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
        return reason.isEmpty()
                   ? QStringLiteral("The Key Count could not be written.  Process aborted!")
                   : QStringLiteral("The Key Count could not be written: %1.  Process aborted!").arg(reason);
    case KeyReset::NotPacked:
        return QStringLiteral("The deleted videos could not be removed, so the Key Count was not reset.  Process "
                              "aborted!");
    case KeyReset::KeyOrderFailed:
        return QStringLiteral("The videos could not be read in the order of their keys, so the Key Count was not "
                              "reset.  Process aborted!");
    }
    return {};
}

} // namespace kelvra
