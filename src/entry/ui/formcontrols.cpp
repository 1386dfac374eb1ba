#include "formcontrols.h"

#include "store/fieldcatalogue.h"

#include <QComboBox>

#include <algorithm>

namespace kelvra {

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
