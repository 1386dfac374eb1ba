// The window SetViewer ("Video Viewer Configuration"): which of the 28
// elements the table view shows, in which column order and width, and the
// page size. The checks and the storing are the plain functions of
// viewerconfig.h; this window maps its controls to them.
#pragma once

#include "mainwin/viewerconfig.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;

// Opens the window beside the main window, which stays enabled. Ok stores
// into settings.config, saves it and refills the table view; the main window is
// repainted when the window closes. A second call raises the open window.
void OpenViewerConfig(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main);

class SetViewerWindow : public QWidget {
    Q_OBJECT
public:
    SetViewerWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void Fill(const ViewerInput& input);
    ViewerInput Read() const;
    void Toggled(int element, bool checked);
    void Ok();
    void ShowFailure(const ViewerCheckFailure& failure);

    Collection& collection_;
    Settings& settings_;
    Prompts& prompts_;
    MainWindowLink& main_;
    std::array<QCheckBox*, kFieldCount> use_{};
    std::array<QLineEdit*, kFieldCount> order_{};
    std::array<QLineEdit*, kFieldCount> width_{};
    QLineEdit* pageSize_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

} // namespace kelvra
