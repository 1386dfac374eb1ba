/*
 * Creates a push button and gives it its name, place, font, focus position and key handling in one
 * call.
 */
#include "pushbutton.h"

#include "focusorder.h"
#include "windowlayer.h"

#include <QPushButton>

namespace kelvra {

QPushButton* AddPushButton(QWidget* parent, const QString& controlName, const QString& caption, const QRect& rect,
                           const QFont& font, FocusOrder* order, int position, KeyFilter* keys)
{
    auto* button = new QPushButton(caption, parent);
    SetControlName(button, controlName);
    button->setGeometry(rect);
    button->setFont(font);
    // In a dialog Qt switches this on by itself, and Enter could then click a button without the
    // focus.
    button->setAutoDefault(false);
    if (order && position > 0)
        order->SetFocusOrder(button, position);
    SubclassControl(button, keys);
    return button;
}

} // namespace kelvra
