// Lines beyond a list's capacity are ignored: List Maintenance never writes
// more, so such a file was prepared by hand and its head is what the user
// meant. A read failure part-way keeps the entries read until then.
#include "lists/picklistfiles.h"

#include "common/fileutil.h"
#include "common/safefile.h"
#include "common/windows1252.h"
#include "store/fieldcatalogue.h"

#include <QFile>

namespace kelvra {

namespace {

// Lines end in CR LF, LF or a lone CR; a last line without a line end counts,
// a line end at the very end of the file opens no further line.
QStringList SplitLines(const QString& text, int limit)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && lines.size() < limit) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

void LoadPickList(const QString& workDir, PickList& list)
{
    list.entries.clear();
    QFile file(PathInDir(workDir, list.fileName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    file.close();
    // Byte 26, the old end-of-file mark, ends the file where it stands, as
    // the import reads it; no UTF-8 sequence holds that byte.
    const qsizetype mark = bytes.indexOf(char(26));
    if (mark >= 0)
        bytes.truncate(mark);
    for (const QString& line : SplitLines(DecodeUtf8Or1252(bytes), list.capacity))
        list.entries.append(LeftChars(line, list.width));
}

void LoadPickLists(const QString& workDir, PickLists& lists)
{
    LoadPickList(workDir, lists.Categories);
    LoadPickList(workDir, lists.PersonalRatings);
    LoadPickList(workDir, lists.Oscars);
    LoadPickList(workDir, lists.Ratings);
}

bool WritePickList(const QString& workDir, const PickList& list, const QStringList& entries)
{
    QByteArray data;
    for (const QString& entry : entries) {
        data += entry.toUtf8();
        data += "\r\n";
    }
    return WriteFileSafely(PathInDir(workDir, list.fileName), data);
}

} // namespace kelvra
