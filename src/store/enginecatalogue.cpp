/*
 * Finds tables, fields and orders by name, builds the two known catalogues in code, and turns a
 * catalogue into text and back. Parsing first collects entries line by line and then checks each
 * finished table as a whole, because orders, the unique key and the contains list refer to fields
 * by name and can be judged only once the fields are known. The built catalogues and
 * WriteCatalogueFile do not run these checks. The file functions wrap the text functions and add
 * the reading and writing.
 */
#include "enginecatalogue.h"

#include "common/safefile.h"

#include "fieldcatalogue.h"

#include <QFile>
#include <QRegularExpression>

namespace kelvra {

// An exact spelling wins over an earlier field that differs only in case, which is why the second
// pass starts again from the beginning instead of both tests sharing one loop.
int CatalogueTable::FieldIndex(const QString& fieldName) const
{
    // Callers mostly spell names as the catalogue does: try that first.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == fieldName)
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CatalogueTable::OrderIndex(const QString& orderName) const
{
    for (size_t i = 0; i < orders.size(); ++i) {
        if (orders[i].name.compare(orderName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into the tables vector, so it holds only until that vector changes;
// ParseCatalogue also compares it by address.
const CatalogueTable* Catalogue::Table(const QString& tableName) const
{
    for (const CatalogueTable& t : tables) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

namespace {

// Derives the fields from the name itself: "Year + Title" splits at the plus sign into Year and
// Title, and a name without one gives a single field.
CatalogueOrder MakeOrder(const QString& name)
{
    CatalogueOrder o{name, {}};
    for (const QString& part : name.split(QLatin1Char('+')))
        o.fields << part.trimmed();
    return o;
}

} // namespace

Catalogue Kelvra2Catalogue()
{
    CatalogueTable t;
    t.name = QString::fromLatin1(kCollectionTableName);
    // The key takes index 0 and moves each entry of Fields() up by one. ConditionSql names columns
    // by this index, so the first of them is c1 and a changed sequence changes the column names.
    t.fields.push_back({QStringLiteral("KTABKey"), FieldKind::Key, kKeyLength});
    for (const FieldInfo& f : Fields()) {
        const bool number = f.element == kListPriceElement;
        t.fields.push_back({QString::fromLatin1(f.name), number ? FieldKind::Number : FieldKind::Text, f.length});
    }
    for (const QString& order : OrderNames())
        t.orders.push_back(MakeOrder(order));
    t.uniqueKey = QStringLiteral("KTABKey");
    t.counterFile = t.name + QStringLiteral(".DBB");
    t.contains = ContainsIndexFields();
    return Catalogue{QString::fromLatin1(kDatabaseName), {t}};
}

Catalogue KeldatCatalogue()
{
    CatalogueTable t;
    t.name = QStringLiteral("KTAB");
    t.fields.push_back({QStringLiteral("KTABKey"), FieldKind::Key, kKeyLength});
    const std::pair<const char*, int> fields[] = {
        {"Title", 60},        {"Star1", 25},    {"Star2", 25},      {"Star3", 25},       {"Star4", 25},
        {"Producer", 28},     {"Director", 28}, {"ReleasedBy", 28}, {"Year", 4},         {"RunTime", 3},
        {"Rating", 15},       {"Category", 20}, {"Picture", 5},     {"Sound", 6},        {"Format", 10},
        {"PersonalRate", 15}, {"TapeNum", 10},  {"RecSpeed", 3},    {"CounterStart", 8}, {"CounterStop", 8},
        {"Description", 110}, {"Content", 10},  {"NoiseRed", 3},    {"CloseCapt", 3},    {"SurroundSound", 3},
    };
    for (const auto& [name, length] : fields)
        t.fields.push_back({QString::fromLatin1(name), FieldKind::Text, length});
    // Five orders and the key's index: the old table's KTAB001..KTAB006.NDX.
    for (const char* order : {"Title", "KTABKey", "Year + Title", "Category + Title", "TapeNum + CounterStart"})
        t.orders.push_back(MakeOrder(QString::fromLatin1(order)));
    t.uniqueKey = QStringLiteral("KTABKey");
    t.counterFile = QStringLiteral("KTAB.DBB");
    return Catalogue{QStringLiteral("KELDAT"), {t}};
}

namespace {

const char* KindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Key:
        return "Key";
    case FieldKind::Number:
        return "Number";
    case FieldKind::Text:
        break;
    }
    return "Text";
}

std::optional<FieldKind> KindOf(const QString& name)
{
    if (name.compare(QLatin1String("Key"), Qt::CaseInsensitive) == 0)
        return FieldKind::Key;
    if (name.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0)
        return FieldKind::Text;
    if (name.compare(QLatin1String("Number"), Qt::CaseInsensitive) == 0)
        return FieldKind::Number;
    return std::nullopt;
}

// One letter and up to 63 further characters, 64 in all. Commas, colons and brackets are excluded,
// so a name cannot be mistaken for the separators of the text form.
bool ValidName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

bool ValidTable(const CatalogueTable& t)
{
    if (!ValidName(t.name) || t.fields.empty())
        return false;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const CatalogueField& f = t.fields[i];
        // A field spelt exactly like an earlier one resolves to the earlier index: a second Title
        // at 4 is found at 1, and the table is refused.
        if (!ValidName(f.name) || t.FieldIndex(f.name) != static_cast<int>(i))
            return false;
        if (f.length < 0 || f.length > kMaxText || (f.kind == FieldKind::Text && f.length == 0))
            return false;
    }
    for (size_t i = 0; i < t.orders.size(); ++i) {
        const CatalogueOrder& o = t.orders[i];
        // The text form splits an Order line at its last colon, so a name holding a colon is
        // refused here: "A:B:Title" parses as name A:B and field Title.
        if (o.name.isEmpty() || o.name.contains(QLatin1Char(':')) || o.fields.isEmpty() ||
            t.OrderIndex(o.name) != static_cast<int>(i))
            return false;
        for (const QString& f : o.fields) {
            if (t.FieldIndex(f) < 0)
                return false;
        }
    }
    // The unique key's index is numbered after the last order, so 998 orders leave it 999, the
    // last number of three digits.
    if (t.orders.size() > 998)
        return false;
    if (!t.uniqueKey.isEmpty()) {
        const int k = t.FieldIndex(t.uniqueKey);
        if (k < 0 || t.fields[k].kind != FieldKind::Key)
            return false;
    }
    // The pattern admits no slash and no leading dot, which keeps the counter a plain file name. A
    // counter also requires a unique key.
    if (!t.counterFile.isEmpty()) {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
        if (!re.match(t.counterFile).hasMatch() || t.uniqueKey.isEmpty())
            return false;
    }
    // The contains index is described by the first order's descriptor.
    if (!t.contains.isEmpty() && t.orders.empty())
        return false;
    for (const QString& f : t.contains) {
        const int i = t.FieldIndex(f);
        if (i < 0 || t.fields[i].kind != FieldKind::Text || t.contains.indexOf(f) != t.contains.lastIndexOf(f))
            return false;
    }
    return true;
}

} // namespace

// Optional entries that are empty get no line, and ParseCatalogue leaves them empty when the line
// is absent. Orders keep their sequence because their position gives the index number.
QString CatalogueText(const Catalogue& catalogue)
{
    QString out =
        QStringLiteral("; Kelvra engine catalogue\n[Database]\nName=") + catalogue.database + QLatin1Char('\n');
    for (const CatalogueTable& t : catalogue.tables) {
        out += QStringLiteral("\n[Table ") + t.name + QStringLiteral("]\n");
        for (const CatalogueField& f : t.fields)
            out += QStringLiteral("Field=%1,%2,%3\n").arg(f.name, QLatin1String(KindName(f.kind))).arg(f.length);
        for (const CatalogueOrder& o : t.orders)
            out += QStringLiteral("Order=") + o.name + QLatin1Char(':') + o.fields.join(QLatin1Char(',')) +
                   QLatin1Char('\n');
        if (!t.uniqueKey.isEmpty())
            out += QStringLiteral("UniqueKey=") + t.uniqueKey + QLatin1Char('\n');
        if (!t.counterFile.isEmpty())
            out += QStringLiteral("Counter=") + t.counterFile + QLatin1Char('\n');
        if (!t.contains.isEmpty())
            out += QStringLiteral("Contains=") + t.contains.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

std::optional<Catalogue> ParseCatalogue(const QString& text)
{
    Catalogue c;
    enum class Section { None, Database, Table } section = Section::None;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return std::nullopt;
            const QString head = line.mid(1, line.size() - 2).trimmed();
            if (head.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) {
                section = Section::Database;
            } else if (head.startsWith(QLatin1String("Table "), Qt::CaseInsensitive)) {
                section = Section::Table;
                c.tables.push_back({});
                c.tables.back().name = head.mid(6).trimmed();
            } else {
                return std::nullopt;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section == Section::None)
            return std::nullopt;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        auto is = [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
        if (section == Section::Database) {
            if (!is("Name") || !c.database.isEmpty())
                return std::nullopt;
            c.database = value;
            continue;
        }
        // A table section is entered only by adding a table, so back() exists. The reference is
        // taken anew for each line because adding a table may move the others.
        CatalogueTable& t = c.tables.back();
        if (is("Field")) {
            const QStringList parts = value.split(QLatin1Char(','));
            bool ok = false;
            // With other than three parts ok stays false, so "Title,Text" is refused. A negative
            // length parses and is refused later by ValidTable.
            const int length = parts.size() == 3 ? parts[2].trimmed().toInt(&ok) : 0;
            const auto kind = parts.size() == 3 ? KindOf(parts[1].trimmed()) : std::nullopt;
            if (!ok || !kind)
                return std::nullopt;
            t.fields.push_back({parts[0].trimmed(), *kind, length});
        } else if (is("Order")) {
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0)
                return std::nullopt;
            CatalogueOrder o{value.left(colon).trimmed(), {}};
            // An empty list still yields one empty name: "Title:" gives a field that FieldIndex
            // does not find, so ValidTable refuses it.
            for (const QString& f : value.mid(colon + 1).split(QLatin1Char(',')))
                o.fields << f.trimmed();
            t.orders.push_back(o);
        } else if (is("UniqueKey")) {
            t.uniqueKey = value;
        } else if (is("Counter")) {
            t.counterFile = value;
        } else if (is("Contains")) {
            for (const QString& f : value.split(QLatin1Char(',')))
                t.contains << f.trimmed();
        } else {
            return std::nullopt;
        }
    }
    // A text without a database name fails here; one without tables passes.
    if (!ValidName(c.database))
        return std::nullopt;
    // Table() returns the first match regardless of case, so a second table named k2tab after
    // K2TAB yields the address of the first and is refused.
    for (size_t i = 0; i < c.tables.size(); ++i) {
        if (!ValidTable(c.tables[i]) || c.Table(c.tables[i].name) != &c.tables[i])
            return std::nullopt;
    }
    return c;
}

bool WriteCatalogueFile(const QString& path, const Catalogue& catalogue, int* error)
{
    return WriteFileSafely(path, CatalogueText(catalogue).toUtf8(), error);
}

// A file that cannot be opened, is too large or does not parse gives the same nullopt; the size is
// tested before the contents are loaded.
std::optional<Catalogue> ReadCatalogueFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A catalogue is a few kilobytes; anything huge is not one of ours.
    if (file.size() > 1024 * 1024)
        return std::nullopt;
    return ParseCatalogue(QString::fromUtf8(file.readAll()));
}

} // namespace kelvra
