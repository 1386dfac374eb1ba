// Focus order by position and the key filters put before controls.
//
// A FocusOrder attached to a window holds the positions given to its controls
// and moves the focus with Tab / Shift+Tab in position order, skipping
// disabled and hidden controls. A KeyFilter implements Enter on a focused
// button (clicks it) and the window's Alt letters.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace kelvra {

class FocusOrder : public QObject {
    Q_OBJECT
public:
    explicit FocusOrder(QWidget* window);
    // Places control at position (1 = first) in the window's focus order.
    void SetFocusOrder(QWidget* control, int position);
    // The control after (forward) or before the given one, enabled and visible.
    QWidget* Next(QWidget* from, bool forward) const;
    QWidget* ControlAt(int position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::map<int, QPointer<QWidget>> controls_;
};

FocusOrder* AttachFocusOrder(QWidget* window);
void DetachFocusOrder(QWidget* window);
FocusOrder* FocusOrderOf(QWidget* window);

class KeyFilter : public QObject {
    Q_OBJECT
public:
    explicit KeyFilter(QWidget* window);
    // Alt+letter (either case) clicks button. A disabled button swallows the
    // key without action when swallowWhenDisabled; otherwise the key goes on.
    void AddAltKey(QChar letter, QAbstractButton* button, bool swallowWhenDisabled = true);
    // A window-specific handler run first; return true to consume the key.
    void SetExtraHandler(std::function<bool(QWidget* control, QKeyEvent* event)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AltKey {
        QPointer<QAbstractButton> button;
        bool swallowWhenDisabled;
    };
    std::map<QChar, AltKey> altKeys_;
    std::function<bool(QWidget*, QKeyEvent*)> extra_;
};

// Puts the window's key filter before control's own key handling.
void SubclassControl(QWidget* control, KeyFilter* filter);

} // namespace kelvra
