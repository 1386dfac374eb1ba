// 1. A line edit gets a validator rather than a maximum length: QLineEdit
//    counts its maximum in UTF-16 units and cuts program texts to it. The
//    validator sees every change before it is shown (keys, input methods,
//    paste, drop, undo) and the box's own undo takes back a refused key.
// 2. A change is the program's when it leaves the box unmodified (setText
//    resets the flag; every user edit sets it), so setText needs no wrapper.
// 3. The multi-line box has no validator; it compares each change with the
//    text it last accepted, which SetBoxText keeps for a program text.
#include "mainwin/layer/typinglimit.h"

#include "common/chartext.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>

namespace kelvra {

namespace {

class CharLimitValidator : public QValidator {
public:
    CharLimitValidator(QLineEdit* box, int limit) : QValidator(box), box_(box), limit_(limit), accepted_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
    }

    int Limit() const { return limit_; }

    State validate(QString& input, int& pos) const override
    {
        if (!box_ || !box_->isModified())
            return Acceptable;
        const int allowed = std::max(limit_, CharCount(accepted_));
        if (CharCount(input) <= allowed)
            return Acceptable;
        const FittedEdit fit = FitEdit(accepted_, input, allowed);
        if (fit.text == accepted_)
            return Invalid;
        input = fit.text;
        pos = fit.cursor;
        return Acceptable;
    }

private:
    QPointer<QLineEdit> box_;
    int limit_;
    QString accepted_;
};

const char* const kLimitProperty = "kelvraTypingLimit";
const char* const kAcceptedProperty = "kelvraAcceptedText";

bool SplitsPair(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

} // namespace

FittedEdit FitEdit(const QString& before, const QString& after, int allowed)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (SplitsPair(after, prefix) || SplitsPair(before, prefix))
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (SplitsPair(after, after.size() - suffix) || SplitsPair(before, before.size() - suffix))
        --suffix;

    const QString removed = before.mid(prefix, before.size() - prefix - suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const int room = std::max(0, allowed - (CharCount(before) - CharCount(removed)));
    const QString kept = LeftChars(inserted, room);
    return {after.left(prefix) + kept + after.right(suffix), int(prefix + kept.size())};
}

void SetTypingLimit(QLineEdit* box, int limit)
{
    box->setValidator(new CharLimitValidator(box, limit));
}

int TypingLimitOf(const QLineEdit* box)
{
    const auto* v = dynamic_cast<const CharLimitValidator*>(box->validator());
    return v ? v->Limit() : 0;
}

void SetBoxText(QLineEdit* box, const QString& text)
{
    box->setText(text);
}

void SetTypingLimit(QPlainTextEdit* box, int limit)
{
    box->setProperty(kLimitProperty, limit);
    box->setProperty(kAcceptedProperty, box->toPlainText());
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString accepted = box->property(kAcceptedProperty).toString();
        const QString now = box->toPlainText();
        const int allowed = std::max(box->property(kLimitProperty).toInt(), CharCount(accepted));
        if (CharCount(now) <= allowed) {
            box->setProperty(kAcceptedProperty, now);
            return;
        }
        const FittedEdit fit = FitEdit(accepted, now, allowed);
        box->setProperty(kAcceptedProperty, fit.text);
        box->blockSignals(true);
        box->setPlainText(fit.text);
        box->blockSignals(false);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(fit.cursor);
        box->setTextCursor(cursor);
    });
}

void SetBoxText(QPlainTextEdit* box, const QString& text)
{
    box->setProperty(kAcceptedProperty, text);
    box->setPlainText(text);
}

} // namespace kelvra
