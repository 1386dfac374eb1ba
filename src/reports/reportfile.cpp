#include "reports/reportfile.h"

#include "common/safefile.h"
#include "store/appstate.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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
        if (absentIsEmpty && !QFileInfo::exists(path))
            return QByteArray();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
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

// The system's reason, taken right after the step that failed.
QString SystemReason(int error)
{
    switch (error) {
    case 0:
        return QStringLiteral("the system gave no reason");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("access is denied");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

std::optional<QByteArray> ReadForRewrite(const QString& path, bool absentIsEmpty, QString* reason)
{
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
    errno = 0;
    if (WriteFileSafely(path, records))
        return true;
    SetReason(reason,
              QStringLiteral("The report file %1 could not be written: %2.").arg(kReportFileName, SystemReason(errno)));
    return false;
}

bool HoldsPosition(const QByteArray& records, int position, QString* reason)
{
    if (position >= 1 && position <= RecordCount(records))
        return true;
    SetReason(reason,
              QStringLiteral("The report file %1 holds no report at position %2.").arg(kReportFileName).arg(position));
    return false;
}

} // namespace

bool EnsureReportFile(const QString& workDir)
{
    const QString path = ReportPath(workDir);
    if (QFileInfo::exists(path))
        return true;
    return WritePredefinedReports(workDir);
}

bool WritePredefinedReports(const QString& workDir)
{
    QByteArray data;
    data.reserve(6 * kReportRecordSize);
    for (const ReportDefinition& report : PredefinedReports())
        data += EncodeReport(report);
    return WriteFileSafely(ReportPath(workDir), data);
}

QStringList ListReportNames(const QString& workDir)
{
    QStringList names;
    QFile file(ReportPath(workDir));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const qint64 count = file.size() / kReportRecordSize;
    for (qint64 k = 0; k < count; ++k) {
        ReportDefinition definition;
        if (!file.seek(k * kReportRecordSize))
            break;
        const QByteArray record = file.read(kReportRecordSize);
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
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(position - 1) * kReportRecordSize))
        return false;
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
    return WriteRecords(path, *records, reason) ? RecordCount(*records) : 0;
}

bool ReplaceReport(const QString& workDir, int position, const ReportDefinition& definition, QString* reason)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadForRewrite(path, false, reason);
    if (!records || !HoldsPosition(*records, position, reason))
        return false;
    records->replace(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize, EncodeReport(definition));
    return WriteRecords(path, *records, reason);
}

bool DeleteReport(const QString& workDir, int position, QString* reason)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadForRewrite(path, false, reason);
    if (!records || !HoldsPosition(*records, position, reason))
        return false;
    records->remove(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize);
    return WriteRecords(path, *records, reason);
}

} // namespace kelvra
