// The text the Oscar picker puts into the Oscar Nominations or Awards box.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

enum class OscarTarget { Nominations, Awards };

constexpr int kOscarResultLength = 110; // the typing limit of the two Oscar boxes

// The selected entries, in the picker's (sorted) order, joined by ", ". The
// entry that carries the text past 110 characters is the last one taken and
// the text is cut to 110; the later entries are dropped.
QString OscarResultText(const QStringList& selectedInListOrder);

} // namespace kelvra
