// The window SetColors: the eight colours of one colour set, or of all five
// at once, chosen one by one with the system's colour chooser or from the
// predefined sets. The window draws itself in the working set, so every
// change shows at once on its own samples. What Ok stores is the plain
// logic of common/colourscheme.h.
#pragma once

#include "common/colourscheme.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvra {

struct Settings;
class MainWindowLink;
class Prompts;

// Opens the colour window for a colour menu entry (302..307); another id
// does nothing. The main window is disabled while the window is open; Ok
// for the main window's set (or all sets) repaints it at once, the other
// windows take their colours when they are next opened.
void OpenColours(Settings& settings, Prompts& prompts, MainWindowLink& main, int menuId);

class SetColorsWindow : public QWidget {
    Q_OBJECT
public:
    SetColorsWindow(Settings& settings, Prompts& prompts, MainWindowLink& main, ColourTarget target);

    const ColourSet& WorkingSet() const { return working_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ChooseColour(int slot);
    void PickThreeD(int choice);
    void PickSet(int index);
    void Ok();
    void Recolour();

    Settings& settings_;
    Prompts& prompts_;
    MainWindowLink& main_;
    ColourTarget target_;
    ColourSet working_;
    QComboBox* threeD_ = nullptr;
    QComboBox* sets_ = nullptr;
    QLineEdit* editBox_ = nullptr;
    QPushButton* background_ = nullptr;
};

} // namespace kelvra
