/*
 * Gives callers one set of functions for many widget classes by trying qobject_cast on each class
 * in turn; the first match does the work. Null fails every cast and so falls through to the
 * neutral result. Text passes through one length limit when it is set, read or added to a list.
 * SelectItemText is built on the other list functions, so it covers the same two list classes as
 * they do.
 */
#include "controlservices.h"

#include "store/fieldcatalogue.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kelvra {

namespace {
QString Limited(const QString& text)
{
    return CharCount(text) > kMaxText ? LeftChars(text, kMaxText) : text;
}
} // namespace

void SetControlText(QWidget* control, const QString& text)
{
    // The cut is made before the class is known, so each kind of control gets the same text.
    const QString t = Limited(text);
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->setPlainText(t);
    else if (auto* x = qobject_cast<QTextEdit*>(control))
        x->setPlainText(t);
    else if (auto* c = qobject_cast<QComboBox*>(control)) {
        // A fixed combo box can only show one of its entries. MatchFixedString ignores case, so
        // "drama" selects "Drama"; a text that is not found gives index -1, which clears the
        // selection.
        if (c->isEditable())
            c->setEditText(t);
        else
            c->setCurrentIndex(c->findText(t, Qt::MatchFixedString));
    } else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(t);
    else if (control)
        control->setWindowTitle(t);
}

QString GetControlText(QWidget* control)
{
    QString t;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        t = e->text();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        t = p->toPlainText();
    else if (auto* x = qobject_cast<QTextEdit*>(control))
        t = x->toPlainText();
    else if (auto* c = qobject_cast<QComboBox*>(control))
        t = c->currentText();
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        t = b->text();
    else if (auto* l = qobject_cast<QLabel*>(control))
        t = l->text();
    else if (control)
        t = control->windowTitle();
    // Text typed by the user may exceed the limit, so reading cuts as well as writing.
    return Limited(t);
}

void SelectText(QWidget* control, int start, int end)
{
    QLineEdit* e = qobject_cast<QLineEdit*>(control);
    // A combo box that is not editable has no line edit, so e stays null and the call ends without
    // effect.
    if (auto* c = qobject_cast<QComboBox*>(control))
        e = c->lineEdit();
    if (e) {
        if (start == 0 && end == -1)
            e->selectAll();
        else {
            const int len = e->text().size();
            const int s = qBound(0, start, len);
            // Both ends are clamped to the text, and the end is never before the start. With 5
            // characters, 2 to 9 selects the 3 from position 2; 4 to 1 selects nothing; a negative
            // end reaches to the end of the text.
            const int f = end < 0 ? len : qBound(s, end, len);
            e->setSelection(s, f - s);
        }
        return;
    }
    // Multi-line edits take only the request for everything; other ranges leave their selection as
    // it was.
    if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        if (start == 0 && end == -1)
            p->selectAll();
    } else if (auto* x = qobject_cast<QTextEdit*>(control)) {
        if (start == 0 && end == -1)
            x->selectAll();
    }
}

bool IsChecked(QWidget* button)
{
    auto* b = qobject_cast<QAbstractButton*>(button);
    return b && b->isChecked();
}

void SetChecked(QWidget* button, bool checked)
{
    auto* b = qobject_cast<QAbstractButton*>(button);
    if (!b)
        return;
    // A radio group's checked button refuses to be cleared on its own; the
    // windows set and clear their marks themselves.
    const bool exclusive = b->autoExclusive();
    // Exclusivity is lifted just for this change and restored below, so later clicks still clear
    // the other buttons of the group.
    if (!checked && exclusive)
        b->setAutoExclusive(false);
    b->setChecked(checked);
    b->setAutoExclusive(exclusive);
}

void ClickButton(QAbstractButton* button)
{
    if (button && button->isEnabled())
        button->click();
}

int AddItem(QWidget* list, const QString& text)
{
    const QString t = Limited(text);
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        auto* item = new QListWidgetItem(t);
        l->addItem(item);
        // The row is asked for after the insertion, since a sorted list may not put the entry
        // last.
        return l->row(item);
    }
    if (auto* c = qobject_cast<QComboBox*>(list)) {
        c->addItem(t);
        // A sorting model may have moved the new entry.
        for (int i = c->count() - 1; i >= 0; --i) {
            // Searching from the end finds an appended entry at the first step. Where equal texts
            // exist, the last of them is returned.
            if (c->itemText(i) == t)
                return i;
        }
    }
    return -1;
}

void DeleteItem(QWidget* list, int index)
{
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        if (index >= 0 && index < l->count())
            delete l->takeItem(index);
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        if (index >= 0 && index < c->count())
            c->removeItem(index);
    }
}

void ClearItems(QWidget* list)
{
    if (auto* l = qobject_cast<QListWidget*>(list))
        l->clear();
    else if (auto* c = qobject_cast<QComboBox*>(list))
        c->clear();
}

int GetItemCount(QWidget* list)
{
    if (auto* l = qobject_cast<QListWidget*>(list))
        return l->count();
    if (auto* c = qobject_cast<QComboBox*>(list))
        return c->count();
    return 0;
}

int GetSelectedIndex(QWidget* list)
{
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        // The selection is read, not the current row, because a list box can have a current row
        // with nothing selected.
        const QList<QListWidgetItem*> selected = l->selectedItems();
        return selected.isEmpty() ? -1 : l->row(selected.constFirst());
    }
    if (auto* c = qobject_cast<QComboBox*>(list))
        return c->currentIndex();
    return -1;
}

void SetSelectedIndex(QWidget* list, int index)
{
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        if (index < 0 || index >= l->count()) {
            // Clearing the selection leaves the current row in place, so that is reset separately.
            l->clearSelection();
            l->setCurrentRow(-1);
        } else {
            l->setCurrentRow(index);
            // GetSelectedIndex reads the selection, so the entry is selected explicitly besides
            // being made current.
            l->item(index)->setSelected(true);
        }
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    }
}

QString GetItemText(QWidget* list, int index)
{
    if (auto* l = qobject_cast<QListWidget*>(list)) {
        if (index >= 0 && index < l->count())
            return l->item(index)->text();
    } else if (auto* c = qobject_cast<QComboBox*>(list)) {
        if (index >= 0 && index < c->count())
            return c->itemText(index);
    }
    return {};
}

int SelectItemText(QWidget* list, const QString& text)
{
    const int n = GetItemCount(list);
    for (int i = 0; i < n; ++i) {
        // The first match wins: with "Drama" at 2 and "DRAMA" at 5, "drama" selects 2. Other
        // widget classes count 0 entries and so give -1.
        if (GetItemText(list, i).compare(text, Qt::CaseInsensitive) == 0) {
            SetSelectedIndex(list, i);
            return i;
        }
    }
    return -1;
}

} // namespace kelvra
