#include "importrun.h"

#include "delimitedreader.h"
#include "common/handoff.h"

#include "store/collection.h"
#include "store/engine.h"
#include "store/engineerrors.h"
#include "store/fieldcatalogue.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>

namespace kelvra {
namespace {

bool SameName(const QString& value, const QString& name)
{
    return !name.isEmpty() && value.compare(name, Qt::CaseInsensitive) == 0;
}

// A value as the import stores it: in UTF-8, freed of carets, trimmed of
// blanks and cut to its field's length, then trimmed again (what
// ImportAssignmentList names).
void StoredText(const QByteArray& raw, TextEncoding encoding, int length, std::string& out)
{
    if (encoding == TextEncoding::Utf8) {
        out.assign(raw.constData(), std::size_t(raw.size()));
    } else {
        const QByteArray utf8 = DecodeText(raw, encoding).toUtf8();
        out.assign(utf8.constData(), std::size_t(utf8.size()));
    }
    if (out.find('^') != std::string::npos)
        out.erase(std::remove(out.begin(), out.end(), '^'), out.end());
    std::size_t begin = 0, end = out.size();
    while (begin < end && out[begin] == ' ')
        ++begin;
    while (end > begin && out[end - 1] == ' ')
        --end;
    int chars = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80)
            continue;
        if (chars == length) {
            end = i;
            while (end > begin && out[end - 1] == ' ')
                --end;
            break;
        }
        ++chars;
    }
    out.erase(end);
    out.erase(0, begin);
}

// One line read: its record's field texts, none for a line without a video.
struct ImportLine {
    Engine::FieldTexts fields;
    bool windows1252 = false;
};
using LineBatch = std::vector<ImportLine>;

// Makes the records of the lines, as their assignment lists would
// (ImportAssignmentList), straight from the bytes read.
class LineBatches {
public:
    LineBatches(DelimitedReader& reader, const QStringList& tableFields, const std::vector<int>& columns,
                const RegionalSettings& regional)
        : reader_(reader), columns_(columns), regional_(regional), fieldOf_(kFieldCount + 1, -1),
          empty_(std::size_t(tableFields.size()))
    {
        for (int e = 1; e <= kFieldCount; ++e)
            fieldOf_[e] = int(tableFields.indexOf(FieldName(e)));
        if (fieldOf_[kListPriceElement] >= 0)
            empty_[std::size_t(fieldOf_[kListPriceElement])] = "0";
    }

    // The next lines, up to a batch; false at the end of the file.
    bool Next(LineBatch& batch)
    {
        constexpr std::size_t kLines = 512;
        batch.clear();
        batch.reserve(kLines);
        while (batch.size() < kLines && reader_.ReadRawLine()) {
            ++lines_;
            const std::vector<QByteArray>& raw = reader_.RawValues();
            const bool quoted = reader_.LineQuoted();
            ImportLine& line = batch.emplace_back();
            if (IsBlankLine(raw, reader_.LineValueCount(), quoted) || (lines_ == 1 && IsHeader(raw, quoted)))
                continue;
            line.windows1252 = reader_.LineEncoding() == TextEncoding::Windows1252;
            Make(raw, reader_.LineEncoding(), line.fields);
        }
        return !batch.empty();
    }

private:
    bool IsHeader(const std::vector<QByteArray>& raw, bool quoted) const
    {
        std::vector<QString> values;
        for (const QByteArray& v : raw)
            values.push_back(DecodeText(v, reader_.LineEncoding()));
        return IsHeaderLine(values, columns_, quoted);
    }

    void Make(const std::vector<QByteArray>& raw, TextEncoding encoding, Engine::FieldTexts& fields) const
    {
        fields = empty_;
        const std::size_t n = std::min(raw.size(), columns_.size());
        for (std::size_t k = 0; k < n; ++k) {
            const int element = columns_[k];
            if (element < 1 || element > kFieldCount || fieldOf_[element] < 0)
                continue;
            std::string& out = fields[std::size_t(fieldOf_[element])];
            if (element == kListPriceElement)
                out = ImportPriceText(DecodeText(raw[k], encoding), regional_).toStdString();
            else
                StoredText(raw[k], encoding, FieldLength(element), out);
        }
    }

    DelimitedReader& reader_;
    const std::vector<int>& columns_;
    const RegionalSettings& regional_;
    std::vector<int> fieldOf_; // by element: the table field it fills
    Engine::FieldTexts empty_; // the record of an empty line
    std::int64_t lines_ = 0;
};

} // namespace

namespace {

bool AllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The integer part with its thousands signs taken out. A thousands sign
// stands only between groups of three digits, the first of one to three:
// "12,50" is not twelve and a half, nor 1250.
std::optional<QString> UngroupedDigits(QStringView text, QChar thousand)
{
    if (!text.contains(thousand))
        return AllDigits(text) ? std::optional<QString>(text.toString()) : std::nullopt;
    const QList<QStringView> groups = text.split(thousand);
    QString digits;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringView group = groups.at(g);
        const bool fits = g == 0 ? group.size() >= 1 && group.size() <= 3 : group.size() == 3;
        if (!fits || !AllDigits(group))
            return std::nullopt;
        digits += group;
    }
    return digits;
}

// A price written with the regional signs: an optional sign and currency
// around digits, thousands signs between groups of three before the decimal
// sign, and digits after it.
std::optional<double> RegionalPrice(QStringView text, const RegionalSettings& regional)
{
    const QStringView currency = regional.sCurrency;
    bool negative = false;
    const auto takeSign = [&] {
        if (text.startsWith(u'-') || text.startsWith(u'+')) {
            negative = text.front() == u'-';
            text = text.mid(1).trimmed();
            return true;
        }
        return false;
    };
    const bool signFirst = takeSign();
    if (!currency.isEmpty() && text.startsWith(currency))
        text = text.mid(currency.size()).trimmed();
    else if (!currency.isEmpty() && text.endsWith(currency))
        text = text.chopped(currency.size()).trimmed();
    if (!signFirst)
        takeSign();

    const qsizetype point = text.indexOf(regional.sDecimal);
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !AllDigits(fraction))
        return std::nullopt;
    const std::optional<QString> digits =
        regional.sThousand == regional.sDecimal
            ? (AllDigits(whole) ? std::optional<QString>(whole.toString()) : std::nullopt)
            : UngroupedDigits(whole, regional.sThousand);
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double number = (*digits + u'.' + fraction.toString()).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -number : number;
}

} // namespace

QString ImportPriceText(const QString& value, const RegionalSettings& regional)
{
    // The engine's own plain number (what the export writes) comes first.
    const QString text = TrimBlanks(value);
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok) {
        const std::optional<double> regionalNumber = RegionalPrice(text, regional);
        ok = regionalNumber.has_value();
        number = regionalNumber.value_or(0.0);
    }
    return PlainNumber(ok && std::isfinite(number) ? number : 0.0);
}

QString ImportAssignmentList(const std::vector<QString>& values, const std::vector<int>& columns,
                             const RegionalSettings& regional)
{
    // Field names are made once: a large import builds millions of lists.
    static const std::vector<QString> names = [] {
        std::vector<QString> n;
        for (int e = 1; e <= kFieldCount; ++e)
            n.push_back(FieldName(e));
        return n;
    }();
    QString list;
    list.reserve(512);
    std::array<bool, kFieldCount> named{};
    auto add = [&list](const QString& name, const QString& value, bool bare) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += name;
        list += bare ? QLatin1String("=") : QLatin1String("=^");
        list += value;
        if (!bare)
            list += QLatin1Char('^');
    };
    const std::size_t n = std::min(values.size(), columns.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int element = columns[k];
        if (element < 1 || element > kFieldCount)
            continue;
        named[element - 1] = true;
        const QString& raw = values[k];
        QString text = TrimBlanks(raw.contains(QLatin1Char('^')) ? WithoutCarets(raw) : raw);
        if (element == kListPriceElement)
            add(names[element - 1], ImportPriceText(text, regional), true);
        else
            add(names[element - 1],
                text.size() <= FieldLength(element) ? text : TrimBlanks(LeftChars(text, FieldLength(element))), false);
    }
    for (int element : columns)
        if (element >= 1 && element <= kFieldCount)
            named[element - 1] = true;
    for (int element = 1; element <= kFieldCount; ++element)
        if (!named[element - 1])
            add(names[element - 1], element == kListPriceElement ? QStringLiteral("0") : QString(),
                element == kListPriceElement);
    return list;
}

bool IsBlankLine(const std::vector<QByteArray>& values, qint64 valueCount, bool quoted)
{
    if (quoted && valueCount > 1)
        return false;
    return std::all_of(values.begin(), values.end(), [](const QByteArray& v) {
        return std::all_of(v.begin(), v.end(), [](char c) { return c == ' '; });
    });
}

bool IsHeaderLine(const std::vector<QString>& values, const std::vector<int>& columns, bool quoted)
{
    // One column could be a video of that title; two or more cannot.
    if (quoted || columns.size() < 2 || values.size() < columns.size())
        return false;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const QString v = TrimBlanks(values[k]);
        const int e = columns[k];
        if (!SameName(v, DisplayLabel(e)) && !SameName(v, FieldName(e)) && !SameName(v, ViewerHeading(e)))
            return false;
    }
    return true;
}

ImportResult RunImport(Engine& engine, int session, int table, QIODevice& device, const std::vector<int>& columns,
                       const RegionalSettings& regional, const ProgressCallback& progress)
{
    ImportResult result;
    DelimitedReader reader(device, static_cast<int>(columns.size()));
    if (!reader.Start()) {
        result.status = ImportStatus::CannotRead;
        return result;
    }
    // The lines are read and made into assignment lists while the records
    // before them are stored. A sequential device stays in this thread,
    // which it may belong to.
    LineBatches lines(reader, engine.TableFields(session, table), columns, regional);
    Handoff<LineBatch> handoff(8);
    std::thread producer;
    if (!device.isSequential())
        producer = std::thread([&] {
            LineBatch batch;
            while (lines.Next(batch) && handoff.Push(std::move(batch)))
                batch = LineBatch();
            handoff.Close();
        });

    // Refused keys are counted, not shown one by one; any other failure (a
    // full disk) ends the run and is told with its reason.
    const EngineErrorCapture errors(engine);
    // A group commit that fails (a full disk) takes back records whose
    // inserts had succeeded, so what was added is counted in the table.
    const std::int64_t before = engine.RecordCount(session, table);
    // Without bulk groups every record commits on its own: slower, as safe.
    const bool bulk = engine.BeginBulk(session);
    std::int64_t tried = 0;
    LineBatch inline_;
    bool storing = true;
    while (storing) {
        std::optional<LineBatch> batch;
        if (producer.joinable())
            batch = handoff.Pop();
        else if (lines.Next(inline_))
            batch = std::move(inline_);
        if (!batch)
            break;
        for (const ImportLine& line : *batch) {
            ++result.count;
            if (progress)
                progress(result.count);
            if (line.fields.empty())
                continue;
            ++tried;
            result.windows1252Lines += line.windows1252 ? 1 : 0;
            if (!engine.InsertFieldTexts(session, table, line.fields) && errors.FirstNotRefusedKey()) {
                storing = false;
                break;
            }
        }
    }
    if (producer.joinable()) {
        handoff.Stop();
        producer.join();
    }
    // A last group that fails to commit is told through errors like any
    // other failure, and the count below leaves its records out.
    if (bulk)
        (void)engine.EndBulk(session);
    result.added = std::clamp<std::int64_t>(engine.RecordCount(session, table) - before, 0, tried);
    result.refused = tried - result.added;
    if (const auto& failure = errors.FirstNotRefusedKey()) {
        result.status = ImportStatus::StoreFailed;
        result.failure = failure->message;
    } else if (reader.Failed()) {
        result.status = ImportStatus::ReadError;
    }
    return result;
}

ImportResult RunImport(Engine& engine, int session, int table, const QString& path, const std::vector<int>& columns,
                       const RegionalSettings& regional, const ProgressCallback& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ImportResult result;
        result.status = ImportStatus::CannotRead;
        return result;
    }
    return RunImport(engine, session, table, file, columns, regional, progress);
}

QStringList ImportStatusMessages(const ImportResult& result)
{
    QStringList texts;
    switch (result.status) {
    case ImportStatus::Complete:
        texts << QStringLiteral("Import Complete");
        break;
    case ImportStatus::CannotRead:
        texts << QStringLiteral("Import Failed.  The file could not be read.  No records were added.");
        break;
    case ImportStatus::ReadError:
        texts << QStringLiteral("Import Failed.  The file could not be read to its end.  ") +
                     GroupedCount(result.added) +
                     (result.added == 1 ? QStringLiteral(" record was added.")
                                        : QStringLiteral(" records were added."));
        break;
    case ImportStatus::StoreFailed:
        // The lines after the failure were not read: only the records the
        // database refused before it are counted apart.
        texts << QStringLiteral("Import Failed.  ") + result.failure +
                     (result.failure.endsWith(QLatin1Char('.')) ? QStringLiteral("  ") : QStringLiteral(".  ")) +
                     GroupedCount(result.added) +
                     (result.added == 1 ? QStringLiteral(" record was added.")
                                        : QStringLiteral(" records were added."));
        return texts;
    }
    if (result.refused == 1)
        texts << QStringLiteral("1 record was not added.  The database refused it.");
    else if (result.refused > 1)
        texts << GroupedCount(result.refused) + QStringLiteral(" records were not added.  The database refused them.");
    if (result.windows1252Lines == 1)
        texts << QStringLiteral("1 line was read as Windows-1252 text.  It was not valid UTF-8.");
    else if (result.windows1252Lines > 1)
        texts << GroupedCount(result.windows1252Lines) +
                     QStringLiteral(" lines were read as Windows-1252 text.  They were not valid UTF-8.");
    return texts;
}

bool ReopenTablesAfterImport(Collection& collection)
{
    if (!collection.SearchMode())
        return false;
    collection.ReopenBothTables();
    return true;
}

} // namespace kelvra
