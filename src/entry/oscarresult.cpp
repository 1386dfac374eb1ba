/*
 * Joins the picked entries and cuts the text to the limit; the length test counts the trailing
 * separator, so 109 characters already end the loop.
 */
#include "oscarresult.h"

#include "store/fieldcatalogue.h"

namespace kelvra {

QString OscarResultText(const QStringList& selectedInListOrder)
{
    QString result;
    for (const QString& entry : selectedInListOrder) {
        result += entry + QLatin1String(", ");
        if (CharCount(result) > kOscarResultLength) {
            result.chop(2);
            return LeftChars(result, kOscarResultLength);
        }
    }
    result.chop(2);
    return result;
}

} // namespace kelvra
