#include "charlimit.h"

#include "common/chartext.h"

#include <QLineEdit>

namespace kelvra {

QValidator::State CharLimitValidator::validate(QString& input, int& pos) const
{
    // What was just typed or pasted lies before the cursor: drop its end
    // until the text fits.
    while (CharCount(input) > limit_ && pos > 0) {
        const bool pair = pos >= 2 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate();
        const int n = pair ? 2 : 1;
        input.remove(pos - n, n);
        pos -= n;
    }
    if (CharCount(input) > limit_)
        input = LeftChars(input, limit_);
    pos = std::min<int>(pos, int(input.size()));
    return Acceptable;
}

void LimitTyping(QLineEdit* box, int chars)
{
    box->setValidator(new CharLimitValidator(chars, box));
}

} // namespace kelvra
