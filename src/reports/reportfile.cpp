/*
 * Stores report definitions as fixed-size records in one file and reads, lists, appends, replaces
 * and deletes them by list position. The three changes share one path: ReadForRewrite loads the
 * whole records into memory, the byte array is edited there, and WriteRecords hands the full
 * content to WriteFileSafely. Nothing is held between calls, so each one opens the file afresh and
 * a position is only good for the content just read. Listing and single reads go to the file
 * directly and give no reason on failure.
 */
#include "reports/reportfile.h"

#include "common/fileutil.h"
#include "common/safefile.h"
#include "common/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace kelvra {

namespace {

QString ReportPath(const QString& workDir)
{
    return PathInDir(workDir, kReportFileName);
}

// The whole records of the file; an absent file reads as none, an unreadable
// one as nothing at all.
std::optional<QByteArray> ReadWholeRecords(const QString& path, bool absentIsEmpty)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Absence is tested only after the open has failed, so a file that exists but cannot be
        // opened is never mistaken for an empty one and then overwritten.
        if (absentIsEmpty && !QFileInfo::exists(path))
            return QByteArray();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error; without this test a partial read would be
    // written back and the remaining reports lost.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Cuts off a trailing fragment: 40000 bytes keep 39662, which is two records.
    bytes.truncate(bytes.size() - bytes.size() % kReportRecordSize);
    return bytes;
}

int RecordCount(const QByteArray& records)
{
    return int(records.size() / kReportRecordSize);
}

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// The system's reason for a failed step; errno 0 means none was given.
QString SystemReason(int error)
{
    return error ? SystemErrorText(error) : QStringLiteral("the system gave no reason");
}

std::optional<QByteArray> ReadForRewrite(const QString& path, bool absentIsEmpty, QString* reason)
{
    // Cleared first so that a value left by some earlier call is not reported as the reason.
    errno = 0;
    std::optional<QByteArray> records = ReadWholeRecords(path, absentIsEmpty);
    if (!records)
        SetReason(
            reason,
            QStringLiteral("The report file %1 could not be read: %2.").arg(kReportFileName, SystemReason(errno)));
    return records;
}

bool WriteRecords(const QString& path, const QByteArray& records, QString* reason)
{
    int error = 0;
    if (WriteFileSafely(path, records, &error))
        return true;
    SetReason(reason,
              QStringLiteral("The report file %1 could not be written: %2.").arg(kReportFileName, SystemReason(error)));
    return false;
}

bool HoldsPosition(const QByteArray& records, int position, QString* reason)
{
    // Positions count from 1, so an empty file holds none and the offset computed from position -
    // 1 is never negative.
    if (position >= 1 && position <= RecordCount(records))
        return true;
    SetReason(reason,
              QStringLiteral("The report file %1 holds no report at position %2.").arg(kReportFileName).arg(position));
    return false;
}

} // namespace

bool EnsureReportFile(const QString& workDir, QString* problem)
{
    const QString path = ReportPath(workDir);
    if (QFileInfo::exists(path)) {
        QFile file(path);
        errno = 0;
        if (file.open(QIODevice::ReadOnly))
            return true;
        if (problem) {
            // A directory of that name is given its own error code here; when errno stayed 0, Qt's
            // error text is used instead.
            const int error = QFileInfo(path).isDir() ? EISDIR : errno;
            *problem =
                QStringLiteral("The report file %1 cannot be read: %2.  It was left as it is, so that none of "
                               "its reports is lost, but no report can be used until it can be read.")
                    .arg(QDir::toNativeSeparators(path), error ? SystemErrorText(error) : file.errorString().toLower());
        }
        return false;
    }
    int error = 0;
    if (WritePredefinedReports(workDir, &error))
        return true;
    if (problem)
        *problem = QStringLiteral("The report file %1 could not be written: %2.  The predefined reports are not "
                                  "available.")
                       .arg(QDir::toNativeSeparators(path), SystemErrorText(error));
    return false;
}

bool WritePredefinedReports(const QString& workDir, int* error)
{
    QByteArray data;
    data.reserve(6 * kReportRecordSize);
    for (const ReportDefinition& report : PredefinedReports())
        data += EncodeReport(report);
    return WriteFileSafely(ReportPath(workDir), data, error);
}

QStringList ListReportNames(const QString& workDir)
{
    QStringList names;
    QFile file(ReportPath(workDir));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // Integer division leaves out a trailing fragment, matching RecordCount.
    const qint64 count = file.size() / kReportRecordSize;
    for (qint64 k = 0; k < count; ++k) {
        ReportDefinition definition;
        if (!file.seek(k * kReportRecordSize))
            break;
        const QByteArray record = file.read(kReportRecordSize);
        // Stops rather than skips, since a missing name would shift the later ones away from their
        // positions.
        if (!DecodeReport(record, definition))
            break;
        names.append(definition.Name);
    }
    return names;
}

bool ReadReport(const QString& workDir, int position, ReportDefinition& definition)
{
    if (position < 1)
        return false;
    QFile file(ReportPath(workDir));
    // Position 3 starts at byte 39662. A seek beyond the end can succeed, but the read then comes
    // back short and DecodeReport refuses it.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(position - 1) * kReportRecordSize))
        return false;
    // Decoded into a local so that the caller's definition changes only on success.
    ReportDefinition read;
    if (!DecodeReport(file.read(kReportRecordSize), read))
        return false;
    definition = read;
    return true;
}

int AppendReport(const QString& workDir, const ReportDefinition& definition, QString* reason)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadForRewrite(path, true, reason);
    if (!records)
        return 0;
    records->append(EncodeReport(definition));
    // The new record is the last, so the count is its position: 7 after six reports, 1 in a new
    // file.
    return WriteRecords(path, *records, reason) ? RecordCount(*records) : 0;
}

bool ReplaceReport(const QString& workDir, int position, const ReportDefinition& definition, QString* reason)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadForRewrite(path, false, reason);
    if (!records || !HoldsPosition(*records, position, reason))
        return false;
    // The encoded record is exactly as long as the one it replaces, so the other reports keep
    // their offsets.
    records->replace(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize, EncodeReport(definition));
    return WriteRecords(path, *records, reason);
}

bool DeleteReport(const QString& workDir, int position, QString* reason)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadForRewrite(path, false, reason);
    if (!records || !HoldsPosition(*records, position, reason))
        return false;
    // Position 2 removes bytes 19831 to 39661, and the third report becomes the second.
    records->remove(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize);
    return WriteRecords(path, *records, reason);
}

} // namespace kelvra
