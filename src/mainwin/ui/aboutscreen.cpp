#include "aboutscreen.h"

#include "common/version.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>

namespace kelvra {

namespace {

// Serves as object name and as search key: RaiseOwnedWindow finds an open window by the name the
// constructor sets.
const QString kWindowName = QStringLiteral("AboutScreen");
constexpr int kFrameWidth = 400;
constexpr int kClientHeight = 280;
const QPoint kProgramLogoAt(39, 18);
const QPoint kMakerLogoAt(28, 204);

// Each line is centred across the window (width wide) in its band.
QRect Band(int width, int top, int bottom)
{
    // Both corners belong to the rectangle, hence width - 1: rows 119 to 142 make a band 24 pixels
    // high.
    return QRect(QPoint(0, top), QPoint(width - 1, bottom));
}

QFont NormalFont(int pixelHeight)
{
    QFont font = MakeFont(pixelHeight);
    font.setBold(false);
    return font;
}

} // namespace

AboutTexts AboutScreenTexts()
{
    return {QStringLiteral("Version ") + VersionText(),
            QStringLiteral("Kelvra Videos \u00A9 2026 The Kelvra Videos Project"),
            QStringLiteral("Parts of this program use Qt (\u00A9 The Qt Company Ltd.) and SQLite."),
            QStringLiteral("Licensed under GNU GPL 3 or later.")};
}

void OpenAbout(MainWindowLink& main)
{
    QWidget* owner = main.Window();
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new AboutScreen;
    // The window is built without a parent and gets its owner here, which closeEvent later reads
    // through parentWidget().
    ShowOwnedWindow(owner, window, true, QPoint(120, 90));
    window->setFocus();
}

AboutScreen::AboutScreen()
    // A caption without a system menu: OK or the close command end it.
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      programLogo_(LoadPicture(QStringLiteral(":/pictures/PROGLOGO"))),
      makerLogo_(LoadPicture(QStringLiteral(":/pictures/MYLOGO")))
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("About"));
    // This runs before ok_ exists, yet resizeEvent may use ok_: Qt holds back a hidden widget's
    // resize event until the window is shown.
    SetFrameSize(this, kFrameWidth, kClientHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    AttachFocusOrder(this);
    auto* keys = new KeyFilter(this);
    // Starts at x = (400 - 60) / 2 = 170 and y = 280 - 34 = 246; resizeEvent corrects x once the
    // frame has narrowed the client area.
    ok_ = AddPushButton(this, QStringLiteral("AboutScreen_OK"), QStringLiteral("OK"),
                        QRect((kFrameWidth - 60) / 2, kClientHeight - 34, 60, 26), MakeFont(13), FocusOrderOf(this), 1,
                        keys);
    PrepareBrush(ok_, Qt::white);
    connect(ok_, &QPushButton::clicked, this, [this] { EndWindow(this); });
    // Focus given to the window, as OpenAbout does, lands on OK.
    setFocusProxy(ok_);
}

void AboutScreen::resizeEvent(QResizeEvent*)
{
    // Centred in the client area, which the frame leaves a little narrower
    // than the window.
    ok_->move((width() - ok_->width()) / 2, ok_->y());
}

void AboutScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    DrawPicture(painter, kProgramLogoAt, programLogo_);
    const AboutTexts texts = AboutScreenTexts();
    painter.setFont(MakeFont(19));
    painter.drawText(Band(width(), 119, 142), Qt::AlignCenter, texts.version);
    painter.setFont(MakeFont(13));
    painter.drawText(Band(width(), 148, 172), Qt::AlignCenter, texts.notice);
    painter.setFont(NormalFont(11));
    painter.drawText(Band(width(), 172, 196), Qt::AlignCenter, texts.credit);
    painter.setFont(MakeFont(13));
    painter.drawText(Band(width(), 196, 220), Qt::AlignCenter, texts.reserved);
    DrawPicture(painter, kMakerLogoAt, makerLogo_);
}

void AboutScreen::closeEvent(QCloseEvent* event)
{
    // The main window comes back enabled and with the keyboard: no window
    // system hands the focus on by itself.
    GiveBackTo(parentWidget());
    // Accepting hides the window, and WA_DeleteOnClose then has it deleted.
    event->accept();
}

} // namespace kelvra
