// Small services every window uses: fonts, names for tools and screen
// readers, colours, bevels, the wait cursor, owner disabling, help and the
// fatal error box.
#pragma once

#include "common/colourset.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QPainter;
class QPoint;
class QSize;
class QWidget;

namespace kelvra {

class Prompts;

// Bold "Arial" (resolved to its metric-compatible font) of a pixel height.
QFont MakeFont(int pixelHeight);
// Regular "Courier New", or the font with its metrics where it is not
// installed, of a pixel height.
QFont MakeCourierNewFont(int pixelHeight);

// A control's Qt object name and accessible description are its control name.
void SetControlName(QWidget* control, const QString& controlName);
// A field whose label is painted carries that label as accessible name.
void SetFieldLabel(QWidget* control, const QString& label);

QColor ToQColor(ColourRef colour);
ColourRef FromQColor(const QColor& colour);
// Background, edit and button-text colours of a colour set on a window's
// palette: its controls write in the Radio & Check colour.
void ApplyColourSet(QWidget* window, const ColourSet& colours);

// A caption as it is drawn: a single "&" marks the access key and is not
// shown, "&&" shows one "&".
QString ShownCaption(const QString& caption);
// A check box or radio button whose caption is wider than the room its fixed
// size leaves draws it a little narrower (down to 85 % of its width), so the
// whole caption shows. Call it once the button has its font and size.
void FitCaption(QAbstractButton* button);

// Raised when topLeft is the light colour and bottomRight the dark one.
void DrawBevel(QPainter& painter, const QRect& rect, int thickness, const QColor& topLeft, const QColor& bottomRight);

// Before a control's background is painted: the window's background colour
// behind it, the system's button face and the system's window-text colour
// for its text.
void PrepareBrush(QWidget* control, const QColor& background);

// A picture file (BMP, PNG, ...); a null pixmap when it cannot be read.
QPixmap LoadPicture(const QString& path);
void DrawPicture(QPainter& painter, const QPoint& topLeft, const QPixmap& picture);

void SetMenuItemState(QAction* action, bool enabled);

// The wait cursor around long work; calls nest.
void BeginWait();
void EndWait();
class WaitCursor {
public:
    WaitCursor() { BeginWait(); }
    ~WaitCursor() { EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Shows window as a window owned by owner. With disableOwner the owner is
// disabled while window exists and enabled again on every way of closing.
// The window is deleted when it closes.
void ShowOwnedWindow(QWidget* owner, QWidget* window, bool disableOwner);
// The same with the window's frame at frameTopLeft on the screen (screen
// coordinates, like every window's place, not the owner's). The place is
// given before the window shows: a window manager frames a shown window only
// later, and a move() made before that puts the client area at the point and
// the title bar above it.
void ShowOwnedWindow(QWidget* owner, QWidget* window, bool disableOwner, const QPoint& frameTopLeft);
// A command whose window is already open brings that one to the front
// (restored when minimised) instead of opening a second: true when owner
// shows a window of that object name, which is then raised and active.
bool RaiseOwnedWindow(QWidget* owner, const QString& windowName);
// A closing window hands its opener back enabled and active, with the focus
// where the opener's own focus rule puts it: no window system hands the
// keyboard on by itself. Nothing happens without an opener.
void GiveBackTo(QWidget* opener);
// Sizes a top-level window so that its frame, title bar and menu included,
// is frameSize. The frame's thickness is known only once the window manager
// has framed the shown window, so the client area is fitted then, once.
void SetFrameSize(QWidget* window, const QSize& frameSize);
// The same for the windows of a fixed size given as a width with the frame
// and the height of the client area: the frame is frameWidth wide and the
// client area clientHeight high, and neither changes afterwards. Until the
// window is framed (and without a window manager) the client area is
// frameWidth wide.
void SetFrameSize(QWidget* window, int frameWidth, int clientHeight);
// Delivers a window's close request, so that its close handling runs.
void EndWindow(QWidget* window);

// Opens the help file (HTML sections keyed by the windows' key words) in a
// help viewer window at key; an empty key shows the contents.
void ShowHelp(QWidget* parent, const QString& helpFile, const QString& key);

// "System Error" box with the stop icon, then the program ends (exit code 1).
[[noreturn]] void FatalError(Prompts& prompts, const QString& message);
// Test-only: while one lives, its hook runs instead of ending the process
// after the fatal box, and the process ends normally again once it goes, on
// every way out of the test. A hook that returns still ends the process, so
// FatalError never returns; tests throw from it.
class FatalExitHookForTests {
public:
    explicit FatalExitHookForTests(std::function<void(int code)> hook);
    ~FatalExitHookForTests();
    FatalExitHookForTests(const FatalExitHookForTests&) = delete;
    FatalExitHookForTests& operator=(const FatalExitHookForTests&) = delete;
};

} // namespace kelvra
