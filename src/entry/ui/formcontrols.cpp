/*
 * Gives option buttons a radio-button interface for screen readers, and fills, selects and reads
 * drop lists that start with a blank entry. Constructing the first OptionButton installs a factory
 * with Qt's accessibility layer, which answers for OptionButton objects alone. The drop-list
 * functions share one convention: index -1 and std::nullopt both mean that nothing is selected,
 * which stays distinct from choosing the blank entry at index 0.
 */
#include "formcontrols.h"

#include "store/fieldcatalogue.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/windowlayer.h"

#include <QAccessibleWidget>
#include <QComboBox>

#include <algorithm>

namespace kelvra {

namespace {

// Qt names a checkable button that is not auto-exclusive a check box.
class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(OptionButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return ShownCaption(Button()->text());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            ClickButton(Button());
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* OptionButtonFactory(const QString&, QObject* object)
{
    // OptionButton has no Q_OBJECT, so the class name Qt passes in cannot tell it from a plain
    // QRadioButton; the cast can. Returning nullptr lets Qt try its other factories.
    if (auto* button = dynamic_cast<OptionButton*>(object))
        return new OptionButtonAccessible(button);
    return nullptr;
}

} // namespace

OptionButton::OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    // A static is initialised once, so further buttons do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&OptionButtonFactory);
        return true;
    }();
    (void)installed;
    // While the base class was being built a screen reader may already have
    // asked for this button and got Qt's own interface, which names it a
    // check box once it is not auto-exclusive; it asks anew.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(this);
        early && !dynamic_cast<OptionButtonAccessible*>(early))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

QStringList SortedWithoutCase(QStringList entries)
{
    // Stable, so entries differing only in case, such as "drama" and "Drama", keep their given
    // order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return entries;
}

void FillDropList(QComboBox* list, const QStringList& entries, bool sorted)
{
    list->clear();
    // The blank entry shifts the rest by one: entries[0] ends up at index 1.
    list->addItem(QString());
    list->addItems(sorted ? SortedWithoutCase(entries) : entries);
}

void SelectExactText(QComboBox* list, const std::optional<QString>& text)
{
    // findText returns -1 when nothing matches, so a missing entry clears the selection just as
    // std::nullopt does.
    list->setCurrentIndex(text ? list->findText(*text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

std::optional<QString> SelectedText(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->itemText(list->currentIndex());
}

} // namespace kelvra
