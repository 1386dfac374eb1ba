/*
 * Shows the text of a file in a read-only box in a window of its own. OpenOtherProducts first
 * tries to raise a window that is already open; failing that, it loads the file and hands the text
 * to a new OtherProductsWindow. The window puts the text into its box while it is constructed and
 * keeps no link to the settings or the file. The box and the bevel painted round it both take
 * their place from TextBoxRect, so they stay aligned at whatever size the window has.
 */
#include "otherproducts.h"

#include "common/productstext.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/settings.h"

#include <QPainter>
#include <QPlainTextEdit>

namespace kelvra {

namespace {

const QString kWindowName = QStringLiteral("OtherProducts");
const QString kCaption = QStringLiteral("File Not Loaded");
constexpr int kFrameWidth = 640;
constexpr int kClientHeight = 420;
constexpr int kMargin = 8;

// Filling a client area of that size but a margin.
QRect TextBoxRect(const QSize& client)
{
    // A client area of 600 by 420 gives a box at 8, 8 that is 584 wide and 404 high.
    return QRect(kMargin, kMargin, client.width() - 2 * kMargin, client.height() - 2 * kMargin);
}

} // namespace

void OpenOtherProducts(Settings& settings, Prompts& prompts, MainWindowLink& main)
{
    QWidget* owner = main.Window();
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    ProductsText products;
    {
        // The inner block ends the wait cursor's life before a message box can appear.
        WaitCursor wait;
        products = LoadProductsText(settings.WorkFile(QStringLiteral("PRODUCTS.TXT")));
    }
    switch (products.status) {
    case ProductsLoad::Loaded:
        break;
    case ProductsLoad::NotOpened:
        prompts.Warn(owner, QStringLiteral("Text file containing other product information could not be loaded."),
                     kCaption);
        return;
    case ProductsLoad::ReadFailed:
        prompts.Warn(owner,
                     QStringLiteral("Text file containing other product information could not be read completely "
                                    "(%1).")
                         .arg(products.error),
                     kCaption);
        return;
    }
    ShowOwnedWindow(owner, new OtherProductsWindow(products.Text()), false, QPoint(0, 20));
}

OtherProductsWindow::OtherProductsWindow(const QString& text)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Other Products"));
    SetFrameSize(this, kFrameWidth, kClientHeight);
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(0, 255, 0));
    setPalette(green);
    setAutoFillBackground(true);

    textBox_ = new QPlainTextEdit(this);
    SetControlName(textBox_, QStringLiteral("OtherProducts_TextBox"));
    textBox_->setAccessibleName(QStringLiteral("Other Products"));
    textBox_->setGeometry(TextBoxRect(size()));
    textBox_->setFont(MakeCourierNewFont(12));
    textBox_->setReadOnly(true);
    textBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textBox_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The box's own colours, not the window's green.
    QPalette box = QPalette();
    textBox_->setPalette(box);
    textBox_->setPlainText(text);
    // Focus given to the window goes on to the box, so the keyboard scrolls the text at once.
    setFocusProxy(textBox_);
}

// Uses textBox_ without a check: Qt holds back the resize event of a hidden widget until it is
// shown, and by then the constructor has made the box.
void OtherProductsWindow::resizeEvent(QResizeEvent*)
{
    textBox_->setGeometry(TextBoxRect(size()));
}

void OtherProductsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bevel lies two pixels outside the box, in the margin, so the box does not cover it.
    DrawBevel(painter, TextBoxRect(size()).adjusted(-2, -2, 2, 2), 2, QColor(127, 127, 127), Qt::white);
}

} // namespace kelvra
