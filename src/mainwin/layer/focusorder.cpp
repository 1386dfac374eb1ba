/*
 * Handles Tab, Enter and Alt letters for a window through event filters placed before its
 * controls. FocusOrder keeps controls by position; a Tab press reaches its eventFilter, which asks
 * Next for the target and moves the focus. KeyFilter tries the Alt letters, then the window's
 * extra handler, then Enter on a button. Both are children of the window and hold controls through
 * QPointer, so a deleted control simply drops out. A filter returns true to consume a key and
 * false to let it travel on.
 */
#include "focusorder.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace kelvra {

namespace {
// Composite controls (editable combo boxes, spin boxes) give the keyboard
// focus to an inner widget; the filter must see that widget's keys too.
void InstallOnControlAndChildren(QWidget* control, QObject* filter)
{
    // Only the inner widgets present now are reached, so a control should be complete before it is
    // registered. Installing the same filter again does not make it run twice.
    control->installEventFilter(filter);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(filter);
}

bool IsAltLetter(const QKeyEvent* key)
{
    // Shift and the keypad flag are ignored, but Ctrl+Alt does not count as Alt, which leaves
    // characters typed through such a combination alone.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return mods == Qt::AltModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
}
} // namespace

FocusOrder::FocusOrder(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("FocusOrder"));
    window->installEventFilter(this);
}

void FocusOrder::SetFocusOrder(QWidget* control, int position)
{
    if (!control)
        return;
    // A control holds one position at a time, so its earlier one is removed first. Giving a
    // position that is taken replaces the control there.
    for (auto it = controls_.begin(); it != controls_.end();) {
        if (it->second == control)
            it = controls_.erase(it);
        else
            ++it;
    }
    controls_[position] = control;
    InstallOnControlAndChildren(control, this);
}

QWidget* FocusOrder::ControlAt(int position) const
{
    const auto it = controls_.find(position);
    return it == controls_.end() ? nullptr : it->second.data();
}

QWidget* FocusOrder::Next(QWidget* from, bool forward) const
{
    std::vector<QWidget*> order;
    order.reserve(controls_.size());
    for (const auto& [position, control] : controls_) {
        if (control)
            order.push_back(control);
    }
    if (order.empty())
        return nullptr;
    // The focus may sit in an inner widget of a registered control.
    int at = -1;
    // Climbs from the focused widget towards the window until a registered control is met. From
    // the line edit inside a combo box, the second step finds the combo box.
    for (QWidget* w = from; w && at < 0; w = w->parentWidget()) {
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == w) {
                at = int(i);
                break;
            }
        }
        if (w == window_)
            break;
    }
    const int n = int(order.size());
    // An unknown start is placed just outside the order, so forward begins with the first control
    // and backward with the last. Otherwise the search wraps: with three controls, going back from
    // index 0 gives (0 - 1 + 3) % 3 = 2. After n steps it is back at the start, so a sole usable
    // control returns itself.
    int i = at < 0 ? (forward ? -1 : n) : at;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i - 1 + n) % n;
        QWidget* candidate = order[size_t(i)];
        // Visibility is judged relative to the window, so the answer also holds before the window
        // is shown.
        if (candidate->isEnabled() && candidate->isVisibleTo(window_) && candidate->focusPolicy() != Qt::NoFocus)
            return candidate;
    }
    return nullptr;
}

bool FocusOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, so both forms count.
    const bool backtab =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    const bool tab = key->key() == Qt::Key_Tab && !backtab;
    if (!tab && !backtab)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QWidget* from = qobject_cast<QWidget*>(watched);
    // A key that arrives at the window itself names no control, so the search starts from the
    // widget that last had the focus there.
    if (from == window_)
        from = window_->focusWidget();
    if (QWidget* next = Next(from, tab)) {
        next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Consuming the key keeps Qt's own tab chain from moving the focus a second time.
        return true;
    }
    return false;
}

FocusOrder* AttachFocusOrder(QWidget* window)
{
    if (!window)
        return nullptr;
    // Calling this again for the same window returns the order already attached, with its
    // positions intact.
    if (FocusOrder* existing = FocusOrderOf(window))
        return existing;
    return new FocusOrder(window);
}

void DetachFocusOrder(QWidget* window)
{
    delete FocusOrderOf(window);
}

FocusOrder* FocusOrderOf(QWidget* window)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, so the order of a nested window is not mistaken for this
    // one's.
    return window->findChild<FocusOrder*>(QString(), Qt::FindDirectChildrenOnly);
}

// Creating the filter installs it nowhere; it sees only the keys of controls passed to
// SubclassControl.
KeyFilter::KeyFilter(QWidget* window) : QObject(window)
{
    setObjectName(QStringLiteral("KeyFilter"));
}

void KeyFilter::AddAltKey(QChar letter, QAbstractButton* button, bool swallowWhenDisabled)
{
    // Stored in upper case to match the key codes Key_A to Key_Z, which equal the capital letters.
    // A later call for the same letter replaces the earlier button.
    altKeys_[letter.toUpper()] = {button, swallowWhenDisabled};
}

void KeyFilter::SetExtraHandler(std::function<bool(QWidget* control, QKeyEvent* event)> handler)
{
    extra_ = std::move(handler);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);

    // Our Alt letters win over button mnemonics and the menu bar: claiming
    // the shortcut override makes the key arrive here as a key press.
    if (IsAltLetter(key)) {
        const auto it = altKeys_.find(QChar(char16_t(key->key())));
        if (it != altKeys_.end() && it->second.button) {
            QAbstractButton* button = it->second.button;
            // A disabled button with swallowWhenDisabled consumes the key without a click; without
            // that flag the key goes on to others.
            const bool handled = button->isEnabled() || it->second.swallowWhenDisabled;
            if (!handled)
                return false;
            // The override is only claimed here. The click waits for the key press that follows,
            // or one keystroke would act twice.
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    if (type != QEvent::KeyPress)
        return false;

    QWidget* control = qobject_cast<QWidget*>(watched);
    if (extra_ && extra_(control, key))
        return true;

    // Shift+Enter clicks as well, while Enter with Alt or Ctrl is left to others.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

void SubclassControl(QWidget* control, KeyFilter* filter)
{
    if (control && filter)
        InstallOnControlAndChildren(control, filter);
}

} // namespace kelvra
