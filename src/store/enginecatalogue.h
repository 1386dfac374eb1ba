// The engine's catalogue: which tables a database has, their fields (kind and
// length), their named orders and the unique key with its counter file.
//
// A catalogue file (Kelvra2.SC, KELDAT.SC) is plain UTF-8 text, one entry a
// line, so that a collection can be inspected and, for tests of the
// conversion, an older database described and created:
//
//   [Database]
//   Name=Kelvra2
//   [Table K2TAB]
//   Field=KTABKey,Key,7
//   Field=Title,Text,60
//   Field=ListPrice,Number,0
//   Order=Title:Title
//   Order=Year + Title:Year,Title
//   UniqueKey=KTABKey
//   Counter=K2TAB.DBB
//   Contains=Title,Star1,KeyWords
//
// Lines starting with ';' and blank lines are ignored. The n-th Order line is
// the order whose index descriptor is <table>00n.NDX; the unique key's own
// index has the number after the last order. Contains names the text fields
// whose "~" terms a trigram index answers; the first order's descriptor also
// stands for that index.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelvra {

enum class FieldKind { Key, Text, Number };

struct CatalogueField {
    QString name;
    FieldKind kind = FieldKind::Text;
    int length = 0; // characters held; 0 for numbers
    bool operator==(const CatalogueField&) const = default;
};

struct CatalogueOrder {
    QString name;       // "Year + Title"
    QStringList fields; // {"Year", "Title"}
    bool operator==(const CatalogueOrder&) const = default;
};

struct CatalogueTable {
    QString name;
    std::vector<CatalogueField> fields;
    std::vector<CatalogueOrder> orders;
    QString uniqueKey;    // empty: none
    QString counterFile;  // file name beside the catalogue; empty: none
    QStringList contains; // text fields of the contains index; empty: none

    // Index of a field or order by name (case-insensitive); -1 when unknown.
    int FieldIndex(const QString& fieldName) const;
    int OrderIndex(const QString& orderName) const;
    bool operator==(const CatalogueTable&) const = default;
};

struct Catalogue {
    QString database;
    std::vector<CatalogueTable> tables;

    const CatalogueTable* Table(const QString& tableName) const;
    bool operator==(const Catalogue&) const = default;
};

// The program's own database: table K2TAB with KTABKey, the 28 fields and the
// seven orders, counter K2TAB.DBB.
Catalogue Kelvra2Catalogue();
// The previous version's database: KELDAT with table KTAB (counter KTAB.DBB).
Catalogue KeldatCatalogue();

QString CatalogueText(const Catalogue& catalogue);
// Nullopt for a malformed or inconsistent text (unknown kind, an order naming
// an unknown field, a repeated name, a counter file name with a path, ...).
std::optional<Catalogue> ParseCatalogue(const QString& text);

// Written whole or not at all. False when the file could not be written;
// *error is then its errno.
[[nodiscard]] bool WriteCatalogueFile(const QString& path, const Catalogue& catalogue, int* error = nullptr);
std::optional<Catalogue> ReadCatalogueFile(const QString& path);

} // namespace kelvra
