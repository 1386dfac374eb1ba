#include "reports/reportfile.h"

#include "common/safefile.h"
#include "store/appstate.h"

#include <QFile>
#include <QFileInfo>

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

int AppendReport(const QString& workDir, const ReportDefinition& definition)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadWholeRecords(path, true);
    if (!records)
        return 0;
    records->append(EncodeReport(definition));
    return WriteFileSafely(path, *records) ? RecordCount(*records) : 0;
}

bool ReplaceReport(const QString& workDir, int position, const ReportDefinition& definition)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadWholeRecords(path, false);
    if (!records || position < 1 || position > RecordCount(*records))
        return false;
    records->replace(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize, EncodeReport(definition));
    return WriteFileSafely(path, *records);
}

bool DeleteReport(const QString& workDir, int position)
{
    const QString path = ReportPath(workDir);
    std::optional<QByteArray> records = ReadWholeRecords(path, false);
    if (!records || position < 1 || position > RecordCount(*records))
        return false;
    records->remove(qsizetype(position - 1) * kReportRecordSize, kReportRecordSize);
    return WriteFileSafely(path, *records);
}

} // namespace kelvra
