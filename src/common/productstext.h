// The text of PRODUCTS.TXT as the Other Products window shows it.
//
// Every line is cut to 255 characters (the rest of it is skipped) and counts
// with the carriage return and line feed that follow it in the text box,
// which holds at most 30000 characters. A longer file is cut at the end of
// the last line that fits, and a closing line says that the text goes on;
// the file is not read beyond that point. Lines are UTF-8, or Windows-1252
// where they are not valid UTF-8 (files written by older editors).
#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

constexpr int kProductsTextLimit = 30000;
constexpr int kProductsLineLimit = 255;

enum class ProductsLoad {
    Loaded,
    NotOpened,  // absent, not a regular file, or refused by the system
    ReadFailed, // opened, but a read failed on the way; error says why
};

struct ProductsText {
    ProductsLoad status = ProductsLoad::NotOpened;
    QStringList lines; // the note on a cut text included
    bool cut = false;
    QString error;

    // The lines, each followed by a line end.
    QString Text() const;
};

// The closing line of a text that was cut.
QString ProductsCutNote();

// Reads path. Only a regular file is opened: a pipe or a device could keep
// the program waiting for ever.
ProductsText LoadProductsText(const QString& path);

} // namespace kelvra
