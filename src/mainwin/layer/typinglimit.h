// Typing limits that count characters, as the fields' lengths do: a
// surrogate pair (an emoji) is one character, so four emoji fit a box of
// four, and no cut ever splits one.
//
// The user can type, paste or drop text up to the limit; a paste that does
// not fit is cut to what fits. A text the program puts in (setText, or
// SetBoxText for a multi-line box) is shown whole even when it is longer, and
// can then only be shortened, so a stored value is never lost by showing it.
#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace kelvra {

void SetTypingLimit(QLineEdit* box, int limit);
void SetTypingLimit(QPlainTextEdit* box, int limit);
// The limit given to a box; 0 when it has none.
int TypingLimitOf(const QLineEdit* box);

// A program text for a box with a typing limit.
void SetBoxText(QLineEdit* box, const QString& text);
void SetBoxText(QPlainTextEdit* box, const QString& text);

// The text an edit that turned before into after leaves when the box holds at
// most allowed characters: what the edit inserted is cut to the room left,
// and the caret stands after the part kept.
struct FittedEdit {
    QString text;
    int cursor = 0;
};
FittedEdit FitEdit(const QString& before, const QString& after, int allowed);

} // namespace kelvra
