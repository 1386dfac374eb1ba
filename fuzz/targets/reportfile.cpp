// The report definitions file, structure-aware: the input is a list of edits
// of the six predefined reports' file (a width, a line count, an element, a
// length byte, the characters per line, or the file's length), so that the
// readers meet definitions that are whole records with odd values, not only
// bytes that fail to be records at all.
#include "fuzzsupport.h"

#include "reports/reportdefinition.h"
#include "reports/reportfile.h"

namespace {

// Where the fields lie in a record of the file.
constexpr int kCharsPerLine = 31;
constexpr int kLineCount = 86;
constexpr int kTotalsLine = 88;
constexpr int kHeaders = 1588;
constexpr int kLines = 1831;
constexpr int kItemElement = 31;
constexpr int kItemWidth = 32;
constexpr int kItemLabel = 34;

void Put16(QByteArray& b, qsizetype at, int value)
{
    if (at + 1 < b.size()) {
        b[at] = char(value & 0xff);
        b[at + 1] = char((value >> 8) & 0xff);
    }
}

void Put8(QByteArray& b, qsizetype at, int value)
{
    if (at < b.size())
        b[at] = char(value & 0xff);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kelvra;
    static const QByteArray predefined = [] {
        const QString dir = fuzz::ScratchFile(QStringLiteral("predefined"));
        QDir().mkpath(dir);
        if (!WritePredefinedReports(dir))
            std::abort();
        QFile file(dir + QLatin1Char('/') + kReportFileName);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        return file.readAll();
    }();
    QByteArray file = predefined;
    const int records = int(file.size() / kReportRecordSize);
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
        const std::uint8_t* e = data + at;
        const qsizetype record = qsizetype(e[1] % (records + 1)) * kReportRecordSize;
        const int lineNumber = e[2] % (kMaxReportLines + 1); // the last is the totals line
        const qsizetype line =
            record + (lineNumber == kMaxReportLines ? kTotalsLine : kLines + lineNumber * kReportLineSize);
        const qsizetype item = line + (e[3] % kItemsPerLine) * kReportItemSize;
        const int value = std::int16_t(e[4] | e[5] << 8);
        switch (e[0] % 7) {
        case 0:
            Put16(file, item + kItemWidth, value);
            break;
        case 1:
            Put16(file, record + kLineCount, value);
            break;
        case 2:
            Put8(file, item + kItemElement, value);
            break;
        case 3:
            Put8(file, item + (e[5] & 1 ? kItemLabel : 0), e[4]);
            break; // an item's length byte
        case 4:
            Put8(file, record + (e[5] & 1 ? kHeaders + (e[3] % 3) * 81 : 0), e[4]);
            break; // a name's, a header's
        case 5:
            Put16(file, record + kCharsPerLine, value);
            break;
        case 6:
            file.resize(qMax<qsizetype>(0, file.size() + value));
            break;
        }
    }
    fuzz::WriteScratch(kReportFileName, file);
    const QStringList names = ListReportNames(fuzz::ScratchDir());
    for (int position = 1; position <= names.size() + 1; ++position) {
        ReportDefinition definition;
        if (ReadReport(fuzz::ScratchDir(), position, definition) != (position <= names.size()))
            std::abort();
    }
    return 0;
}
