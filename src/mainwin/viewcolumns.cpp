/*
 * Turns the viewer settings of the config record into the table view's columns, their comma-joined
 * field list and the headings that replace field names.
 */
#include "viewcolumns.h"

#include "store/fieldcatalogue.h"

namespace kelvra {

QString ViewColumns::FieldList() const
{
    QStringList names;
    for (const ViewColumn& c : columns)
        names << c.field;
    return names.join(QLatin1Char(','));
}

ViewColumns ComputeViewColumns(const ConfigRecord& config)
{
    ViewColumns result;
    // Gaps close up and repeats drop out. With elements 4, 7 and 9 at orders 1, 3 and 3, element 4
    // becomes column 0, position 2 adds nothing, element 7 becomes column 1 and the break leaves 9
    // out.
    for (int position = 1; position <= kFieldCount; ++position) {
        for (int element = 1; element <= kFieldCount; ++element) {
            const size_t i = size_t(element - 1);
            if (config.ViewerUse[i] && config.ViewerOrder[i] == position) {
                result.columns.push_back({element, FieldName(element), config.ViewerWidth[i]});
                break;
            }
        }
    }
    // Only the fields whose heading differs from their name are renamed, in
    // this fixed order.
    static const char* const renamed[] = {"Star1",      "Star2",        "Star3",        "Star4",
                                          "ReleasedBy", "RunTime",      "PersonalRate", "MediaNum",
                                          "RecSpeed",   "CounterStart", "CounterStop",  "LaserFormat",
                                          "ListPrice",  "KeyWords",     "OscarNom",     "OscarAward"};
    for (const char* name : renamed) {
        const int element = ElementOf(QString::fromLatin1(name));
        // A heading refers to the column's index in the result, not to the stored order; a field
        // that is not shown gets none.
        for (size_t c = 0; c < result.columns.size(); ++c) {
            if (result.columns[c].element == element && ViewerHeading(element) != FieldName(element))
                result.headings.push_back({int(c), ViewerHeading(element)});
        }
    }
    return result;
}

} // namespace kelvra
