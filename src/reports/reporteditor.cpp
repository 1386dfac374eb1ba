/*
 * Holds the rules behind the report editor as plain functions: they check and cut what was typed,
 * move it into a definition and carry the result to the report file. A line count has to pass the
 * parser before it is collected, since collecting does not check it. Storing tests the name,
 * headers and labels against the file's character set before the file is touched. Both file
 * operations answer with a fresh name list and a position, or with a message.
 */
#include "reports/reporteditor.h"

#include "reports/reportfile.h"

#include "common/chartext.h"
#include "common/windows1252.h"

namespace kelvra {

std::optional<int> ParseLineCount(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    // Two characters are enough for 0 to 12 and keep toInt() far from overflow. "07" passes as 7,
    // while "007" is refused.
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return std::nullopt;
    // Signs are refused here, although toInt() would accept "-1" or "+5".
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int count = trimmed.toInt();
    if (count > kMaxReportLines)
        return std::nullopt;
    return count;
}

QString InvalidLineCountText()
{
    return QStringLiteral(
               "Invalid number of lines specified.  Please correct. Number of lines must be between 0 and ") +
           QString::number(kMaxReportLines) + QLatin1Char('.');
}

EditorEnabling EnablingRules(int acceptedLineCount, bool totalsChecked)
{
    EditorEnabling e;
    e.columnHeaders = acceptedLineCount == 1;
    e.modifyTotalsLine = totalsChecked;
    e.modifyLines = acceptedLineCount;
    return e;
}

QString ReportNameFromText(const QString& text)
{
    // Trimmed before the cut, so that outer blanks do not use up the 30 characters.
    return LeftChars(TrimBlanks(text), kReportNameLength);
}

// Font, Lines and TotalsLine keep what the definition already holds. The two numbers are narrowed
// to 16 bits without a check.
void CollectEditorFields(ReportDefinition& definition, const EditorFields& fields)
{
    definition.Name = ReportNameFromText(fields.name);
    for (int h = 0; h < kReportHeaderCount; ++h)
        definition.Headers[h] = LeftChars(TrimBlanks(fields.headers[h]), kReportHeaderLength);
    definition.LineCount = std::int16_t(fields.lineCount);
    definition.CharsPerLine = std::int16_t(fields.charsPerLine);
    definition.ColumnHeaders = fields.columnHeaders ? 1 : 0;
    definition.PageNumbers = fields.pageNumbers ? 1 : 0;
    definition.Totals = fields.totals ? 1 : 0;
}

bool AsksAboutRename(bool isNew, const QString& openingName, const QString& name)
{
    // The comparison is exact, so a change of case counts as a rename. Pass a name that went
    // through ReportNameFromText(), or a stray blank would count too.
    return !isNew && name != openingName;
}

namespace {

ReportFileChange Written(const QString& workDir, int position)
{
    ReportFileChange change;
    change.ok = true;
    change.position = position;
    // Read after the change, so that the list already reflects it.
    change.names = ListReportNames(workDir);
    return change;
}

ReportFileChange Failed(const QString& what, const QString& reason)
{
    ReportFileChange change;
    change.message = what + QStringLiteral("  ") + reason;
    return change;
}

// The report file keeps its texts in the Western European character set; a
// text with other characters would come back with "?" in their place.
bool Storable(const QString& text)
{
    return DecodeWindows1252(EncodeWindows1252(text)) == text;
}

} // namespace

// Returns the first text that fails, or an empty one when there is none. The two cannot be
// confused, since an empty text survives the round trip.
QString UnstorableReportText(const ReportDefinition& definition)
{
    if (!Storable(definition.Name))
        return definition.Name;
    for (const QString& header : definition.Headers) {
        if (!Storable(header))
            return header;
    }
    const auto inLine = [](const ReportLine& line) -> QString {
        for (const ReportItem& item : line.Items) {
            if (!Storable(item.Label))
                return item.Label;
        }
        return {};
    };
    // Tests all twelve lines, even those beyond LineCount, because EncodeReport() writes them all.
    for (const ReportLine& line : definition.Lines) {
        if (const QString text = inLine(line); !text.isEmpty())
            return text;
    }
    return inLine(definition.TotalsLine);
}

ReportFileChange StoreReport(const QString& workDir, const ReportDefinition& definition, bool asNew, int position)
{
    if (const QString text = UnstorableReportText(definition); !text.isEmpty()) {
        return Failed(QStringLiteral("The report was not saved."),
                      QStringLiteral("The report file holds Western European letters and signs only, and \"%1\" has "
                                     "others.  Please change it.")
                          .arg(text));
    }
    QString reason;
    if (asNew) {
        // The position passed in plays no part for a new report; the one AppendReport() gives is
        // returned, and 0 or less means failure.
        const int added = AppendReport(workDir, definition, &reason);
        return added > 0 ? Written(workDir, added) : Failed(QStringLiteral("The report was not saved."), reason);
    }
    if (!ReplaceReport(workDir, position, definition, &reason))
        return Failed(QStringLiteral("The report was not saved."), reason);
    return Written(workDir, position);
}

ReportFileChange RemoveReport(const QString& workDir, int position)
{
    QString reason;
    if (!DeleteReport(workDir, position, &reason))
        return Failed(QStringLiteral("The report was not deleted."), reason);
    // The deleted report has no position any more; 0 cannot be mistaken for that of an appended
    // one, which is above 0.
    return Written(workDir, 0);
}

} // namespace kelvra
