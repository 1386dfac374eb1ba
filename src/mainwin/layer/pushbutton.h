// The push buttons of the code-built windows, made one way.
#pragma once

#include <QString>

class QFont;
class QPushButton;
class QRect;
class QWidget;

namespace kelvra {

class FocusOrder;
class KeyFilter;

// A push button of parent's window, named controlName, at rect in font. It is
// never a default button: Enter clicks the button that has the focus, through
// keys, which comes before the button's own key handling. position is its
// place in order; with 0 the caller places it.
QPushButton* AddPushButton(QWidget* parent, const QString& controlName, const QString& caption, const QRect& rect,
                           const QFont& font, FocusOrder* order, int position, KeyFilter* keys);

} // namespace kelvra
