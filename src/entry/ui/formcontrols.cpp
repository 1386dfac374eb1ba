#include "formcontrols.h"

#include "store/fieldcatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace kelvra {

namespace {

const char* const kLimitProperty = "kelvraTypingLimit";
const char* const kLastTextProperty = "kelvraLastText";

int LimitOf(const QObject* box)
{
    return box->property(kLimitProperty).toInt();
}

} // namespace

// QLineEdit cuts any text longer than its maximum, also one set by the
// program; keeping the maximum at least as long as the present text shows a
// stored value whole, while typing still cannot make it grow.
void SetTypingLimit(QLineEdit* box, int limit)
{
    box->setProperty(kLimitProperty, limit);
    box->setMaxLength(std::max<int>(limit, box->text().size()));
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [box](const QString& text) { box->setMaxLength(std::max<int>(LimitOf(box), text.size())); });
}

void SetBoxText(QLineEdit* box, const QString& text)
{
    box->setMaxLength(std::max<int>(LimitOf(box), text.size()));
    box->setText(text);
}

void SetTypingLimit(QPlainTextEdit* box, int limit)
{
    box->setProperty(kLimitProperty, limit);
    box->setProperty(kLastTextProperty, box->toPlainText());
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString last = box->property(kLastTextProperty).toString();
        const QString now = box->toPlainText();
        const int allowed = std::max(LimitOf(box), CharCount(last));
        if (CharCount(now) <= allowed) {
            box->setProperty(kLastTextProperty, now);
            return;
        }
        // Refuse the edit that made the text too long, keeping the caret
        // where it was before it.
        const int position = std::max(0, box->textCursor().position() - int(now.size() - last.size()));
        box->blockSignals(true);
        box->setPlainText(last);
        box->blockSignals(false);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(std::min<int>(position, last.size()));
        box->setTextCursor(cursor);
    });
}

void SetBoxText(QPlainTextEdit* box, const QString& text)
{
    box->setProperty(kLastTextProperty, text);
    box->setPlainText(text);
}

QStringList SortedWithoutCase(QStringList entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return entries;
}

void FillDropList(QComboBox* list, const QStringList& entries, bool sorted)
{
    list->clear();
    list->addItem(QString());
    list->addItems(sorted ? SortedWithoutCase(entries) : entries);
}

void SelectExactText(QComboBox* list, const std::optional<QString>& text)
{
    list->setCurrentIndex(text ? list->findText(*text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

std::optional<QString> SelectedText(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->itemText(list->currentIndex());
}

void GiveBackTo(QWidget* opener)
{
    opener->setEnabled(true);
    opener->activateWindow();
    opener->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace kelvra
