// Controls of the entry windows that behave as the form needs rather than as
// Qt's defaults: option buttons and tick boxes that leave their state to the
// window, drop lists filled in sorted order behind a leading blank entry. The
// edit boxes' typing limits are the window layer's (typinglimit.h).
#pragma once

#include "mainwin/layer/typinglimit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QWidget;

namespace kelvra {

// A radio button that a click does not select: the window sets the state.
// Its group is the window's rule, not Qt's auto-exclusive one (a loaded video
// may select no option of a group), yet screen readers hear a radio button.
class OptionButton : public QRadioButton {
public:
    OptionButton(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override {}
};

// A check box that a click does not tick: the window flips it.
class TickBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};

// Empties the list and adds the blank entry, then the entries, sorted without
// regard to case when sorted is set, otherwise in their order.
void FillDropList(QComboBox* list, const QStringList& entries, bool sorted);
// Selects the entry with exactly this text; no entry selected when there is
// none, or when text is nothing.
void SelectExactText(QComboBox* list, const std::optional<QString>& text);
// The selected entry's text, or nothing.
std::optional<QString> SelectedText(const QComboBox* list);

// Entries sorted as the sorted lists show them: without regard to case.
QStringList SortedWithoutCase(QStringList entries);

} // namespace kelvra
