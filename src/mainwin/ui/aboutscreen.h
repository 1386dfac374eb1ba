// The About window (AboutScreen): the program's logo, its version and the
// notice of rights, on white, with one OK button.
#pragma once

#include <QPixmap>
#include <QWidget>

class QPushButton;

namespace kelvra {

class MainWindowLink;

// The lines of the notice, top to bottom, as the window draws them.
struct AboutTexts {
    QString version;  // "Version 2.07"
    QString notice;   // the rights and their years
    QString credit;   // who holds rights in the libraries the program uses
    QString reserved; // the reservation that completes the notice
};
AboutTexts AboutScreenTexts();

// Opens the window over the main window, which is disabled until it closes.
void OpenAbout(MainWindowLink& main);

class AboutScreen : public QWidget {
    Q_OBJECT
public:
    AboutScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPixmap programLogo_;
    QPixmap makerLogo_;
    QPushButton* ok_ = nullptr;
};

} // namespace kelvra
