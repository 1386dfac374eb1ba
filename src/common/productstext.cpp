#include "productstext.h"

#include "chartext.h"
#include "windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace kelvra {

namespace {

// Each line in the text box is followed by a carriage return and a line feed.
constexpr int kLineEndChars = 2;
// Enough bytes for 255 characters of UTF-8 (at most 4 bytes each); the rest
// of a longer line is read past, not kept.
constexpr qsizetype kKeptLineBytes = 4 * kProductsLineLimit + 4;

// The kept start of a cut line may end inside a UTF-8 sequence; that partial
// character lies beyond the 255 shown and is dropped before deciding.
QString DecodeLineStart(const QByteArray& bytes, bool cut)
{
    if (cut) {
        for (qsizetype drop = 1; drop <= 3 && drop < bytes.size(); ++drop) {
            if (!IsValidUtf8(bytes) && IsValidUtf8(bytes.chopped(drop)))
                return DecodeUtf8Or1252(bytes.chopped(drop));
        }
    }
    return DecodeUtf8Or1252(bytes);
}

QString LineText(QByteArray bytes, bool cut)
{
    if (!cut) {
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
    }
    return LeftChars(DecodeLineStart(bytes, cut), kProductsLineLimit);
}

} // namespace

QString ProductsText::Text() const
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QString ProductsCutNote()
{
    return QStringLiteral("[The file goes on: only its first %1 characters are shown.]").arg(kProductsTextLimit);
}

ProductsText LoadProductsText(const QString& path)
{
    ProductsText result;
    if (!QFileInfo(path).isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;

    int total = 0;
    QByteArray line;
    bool lineCut = false;
    bool atLineStart = true;
    char buffer[4096];
    for (;;) {
        const qint64 n = file.readLine(buffer, qint64(sizeof buffer));
        if (n < 0 && file.error() != QFileDevice::NoError) {
            result.status = ProductsLoad::ReadFailed;
            result.error = file.errorString();
            result.lines.clear();
            return result;
        }
        if (n <= 0) {
            if (atLineStart)
                break;
            // The last line of a file without a final line end.
        } else {
            atLineStart = false;
            const qsizetype room = kKeptLineBytes - line.size();
            if (room > 0)
                line.append(buffer, qsizetype(std::min<qint64>(n, room)));
            if (n > room)
                lineCut = true;
            if (buffer[n - 1] != '\n')
                continue;
        }

        const QString text = LineText(line, lineCut);
        const int length = CharCount(text) + kLineEndChars;
        if (total + length > kProductsTextLimit) {
            result.cut = true;
            break;
        }
        result.lines << text;
        total += length;
        line.clear();
        lineCut = false;
        atLineStart = true;
        if (n <= 0)
            break;
    }

    if (result.cut) {
        const int noteLength = CharCount(ProductsCutNote()) + kLineEndChars;
        while (!result.lines.isEmpty() && total + noteLength > kProductsTextLimit) {
            total -= CharCount(result.lines.constLast()) + kLineEndChars;
            result.lines.removeLast();
        }
        result.lines << ProductsCutNote();
    }
    result.status = ProductsLoad::Loaded;
    return result;
}

} // namespace kelvra
