// Control and list services: one way to read and write the text of any
// control and the entries of any list, whatever widget class it is.
//
// Texts are at most 255 characters (kMaxText); longer ones are cut. A call
// on a control of a kind it does not apply to does nothing (and reads as
// empty, 0 or -1).
#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace kelvra {

// Line and multi-line edits, combo boxes, buttons and labels.
void SetControlText(QWidget* control, const QString& text);
QString GetControlText(QWidget* control);
// Selects characters start..end of an edit; 0 and -1 select all.
void SelectText(QWidget* control, int start, int end);

bool IsChecked(QWidget* button);
void SetChecked(QWidget* button, bool checked);
// Acts as a click by the user; a disabled button does nothing.
void ClickButton(QAbstractButton* button);

// Lists: QListWidget and QComboBox. Indexes count from 0; -1 is "none".
// AddItem returns the index the text got (sorted lists place it in order).
int AddItem(QWidget* list, const QString& text);
void DeleteItem(QWidget* list, int index);
void ClearItems(QWidget* list);
int GetItemCount(QWidget* list);
int GetSelectedIndex(QWidget* list);
void SetSelectedIndex(QWidget* list, int index);
QString GetItemText(QWidget* list, int index);
// Selects the entry whose text equals text without regard to case; returns
// its index, or -1 (the selection is then unchanged).
int SelectItemText(QWidget* list, const QString& text);

} // namespace kelvra
