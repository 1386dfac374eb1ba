// The Other Products window: the text of PRODUCTS.TXT from the working
// directory in a read-only text box, beside the main window, which stays
// enabled. How the file is read is common/productstext.h.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kelvra {

struct Settings;
class MainWindowLink;
class Prompts;

// Reads PRODUCTS.TXT and shows it. A file that cannot be opened or read is
// told in a message box and no window opens. A second call brings back the
// open window.
void OpenOtherProducts(Settings& settings, Prompts& prompts, MainWindowLink& main);

class OtherProductsWindow : public QWidget {
    Q_OBJECT
public:
    explicit OtherProductsWindow(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* textBox_ = nullptr;
};

} // namespace kelvra
