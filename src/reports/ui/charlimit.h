// Typing limits that count characters, as the report record's fields do: a
// character typed into a full field is refused, and a pasted text is cut to
// what still fits, keeping the text on both sides of it.
#pragma once

#include <QValidator>

class QLineEdit;

namespace kelvra {

class CharLimitValidator : public QValidator {
public:
    CharLimitValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int& pos) const override;

private:
    int limit_;
};

// Puts a limit of chars characters on box.
void LimitTyping(QLineEdit* box, int chars);

} // namespace kelvra
