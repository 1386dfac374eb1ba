#include "windowlayer.h"

#include "prompts.h"

#include "common/drawing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <initializer_list>

namespace kelvra {

namespace {

// The first of the families that is installed, else otherwise.
QString InstalledFamily(std::initializer_list<const char*> names, const QString& otherwise)
{
    const QStringList families = QFontDatabase::families();
    for (const char* name : names) {
        if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    }
    return otherwise;
}

} // namespace

QFont MakeFont(int pixelHeight)
{
    // Liberation Sans has Arial's metrics, so texts fit the fixed layouts.
    static const QString family = InstalledFamily({"Arial", "Liberation Sans"}, QStringLiteral("Sans Serif"));
    QFont font(family);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setBold(true);
    return font;
}

QFont MakeCourierNewFont(int pixelHeight)
{
    static const QString family = InstalledFamily({"Courier New", "Liberation Mono"},
                                                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QFont font(family);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void SetControlName(QWidget* control, const QString& controlName)
{
    if (!control)
        return;
    control->setObjectName(controlName);
    control->setAccessibleDescription(controlName);
}

void SetFieldLabel(QWidget* control, const QString& label)
{
    if (!control)
        return;
    QString name = label.trimmed();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    control->setAccessibleName(name);
}

QColor ToQColor(ColourRef colour)
{
    return ColourFromRef(colour);
}

ColourRef FromQColor(const QColor& colour)
{
    return RefFromColour(colour);
}

namespace {

// Between the text colour and the background, nearer the text: plainly
// dimmer than enabled text, yet readable on any colour set's background.
QColor DimmedText(const QColor& text, const QColor& background)
{
    constexpr double kTowardsBackground = 0.45;
    const auto mix = [](int t, int b) { return int(t + (b - t) * kTowardsBackground + 0.5); };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

} // namespace

QString ShownCaption(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                shown += caption.at(++i);
            continue;
        }
        shown += caption.at(i);
    }
    return shown;
}

void FitCaption(QAbstractButton* button)
{
    if (!button)
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (!radio && !qobject_cast<QCheckBox*>(button))
        return;
    const int room =
        button->style()
            ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button)
            .width();
    const QString caption = ShownCaption(button->text());
    QFont font = button->font();
    for (int stretch = 100; stretch >= 85; stretch -= 1) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(caption) <= room)
            break;
    }
    if (font.stretch() != 100)
        button->setFont(font);
}

void ApplyColourSet(QWidget* window, const ColourSet& colours)
{
    if (!window)
        return;
    QPalette palette = window->palette();
    const QColor background = ToQColor(colours[Colour::Background]);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    // Buttons, check boxes and radio buttons write in the Radio & Check
    // colour, which every set pairs with its background.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, ToQColor(colours[Colour::EditBackground]));
        palette.setColor(group, QPalette::Text, ToQColor(colours[Colour::EditText]));
        palette.setColor(group, QPalette::WindowText, ToQColor(colours[Colour::RadioCheck]));
        palette.setColor(group, QPalette::ButtonText, ToQColor(colours[Colour::RadioCheck]));
    }
    // A disabled field sits on the window's background with dark text, so it
    // does not look editable.
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Text, ToQColor(colours[Colour::Dark3D]));
    // A disabled caption is dimmed, yet stays readable on the background:
    // the style's own greys nearly vanish on a grey window.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, DimmedText(palette.color(QPalette::Active, role), background));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void DrawBevel(QPainter& painter, const QRect& rect, int thickness, const QColor& topLeft, const QColor& bottomRight)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < thickness; ++i) {
        const int l = rect.left() + i, t = rect.top() + i, r = rect.right() - i, b = rect.bottom() - i;
        if (l > r || t > b)
            break;
        painter.setPen(QPen(topLeft, 1));
        painter.drawLine(l, t, r, t);
        painter.drawLine(l, t, l, b);
        painter.setPen(QPen(bottomRight, 1));
        painter.drawLine(l, b, r, b);
        painter.drawLine(r, t, r, b);
    }
    painter.restore();
}

void PrepareBrush(QWidget* control, const QColor& background)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, background);
    // A push button keeps the system's face under the system's text colour,
    // so it stays readable on every background (a dark set would otherwise
    // give black text on black).
    palette.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = QApplication::palette().color(group, QPalette::WindowText);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    // A disabled button's caption is dimmed against the face it sits on, not
    // against the window's background, so it stays readable there.
    const QColor dimmed = DimmedText(QApplication::palette().color(QPalette::Active, QPalette::WindowText),
                                     QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    control->setPalette(palette);
}

QPixmap LoadPicture(const QString& path)
{
    return QPixmap(path);
}

void DrawPicture(QPainter& painter, const QPoint& topLeft, const QPixmap& picture)
{
    if (!picture.isNull())
        painter.drawPixmap(topLeft, picture);
}

void SetMenuItemState(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

void BeginWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWait()
{
    // An unbalanced EndWait must not take away a cursor somebody else set.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

namespace {
// Enables the owner again as soon as the owned window is hidden (which is
// what an accepted close does) or destroyed, whichever comes first, so the
// owner is usable again by the time close() returns.
class OwnerEnabler : public QObject {
public:
    OwnerEnabler(QWidget* window, QWidget* owner) : QObject(window), owner_(owner) { window->installEventFilter(this); }
    ~OwnerEnabler() override { Enable(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            Enable();
        return false;
    }

private:
    void Enable()
    {
        if (owner_)
            owner_->setEnabled(true);
    }
    QPointer<QWidget> owner_;
};
} // namespace

void ShowOwnedWindow(QWidget* owner, QWidget* window, bool disableOwner)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (owner) {
        window->setParent(owner, window->windowFlags() | Qt::Window);
        if (disableOwner) {
            // Disabling the owner would disable its child windows too; the
            // owned window is a window of its own and stays usable.
            owner->setEnabled(false);
            window->setEnabled(true);
            new OwnerEnabler(window, owner);
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowOwnedWindow(QWidget* owner, QWidget* window, bool disableOwner, const QPoint& frameTopLeft)
{
    if (window)
        window->move(frameTopLeft);
    ShowOwnedWindow(owner, window, disableOwner);
}

void GiveBackTo(QWidget* opener)
{
    if (!opener)
        return;
    opener->setEnabled(true);
    opener->activateWindow();
    opener->setFocus(Qt::ActiveWindowFocusReason);
}

bool RaiseOwnedWindow(QWidget* owner, const QString& windowName)
{
    if (!owner)
        return false;
    // A closed window may linger, hidden, until its deferred deletion: only a
    // shown one counts as open.
    for (QWidget* w : owner->findChildren<QWidget*>(windowName, Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() && w->isVisible()) {
            if (w->isMinimized())
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

namespace {

// The size a window is given by its frame: the whole frame, or the frame's
// width with the client area's height, fixed.
struct FrameTarget {
    QSize size; // the frame's, or (the frame's width, the client's height)
    bool clientHeight = false;
};

class FrameFitter : public QObject {
public:
    FrameFitter(QWidget* window, const FrameTarget& target) : QObject(window), target_(target)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            Fit(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Fit(QWidget* window)
    {
        if (done_ || !window->isVisible() ||
            window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        if (frame.isNull())
            return; // not framed yet
        done_ = true;
        window->removeEventFilter(this);
        if (target_.clientHeight)
            window->setFixedSize(target_.size.width() - frame.width(), target_.size.height());
        else
            window->resize(target_.size - frame);
        deleteLater();
    }

    FrameTarget target_;
    bool done_ = false;
};

} // namespace

void SetFrameSize(QWidget* window, const QSize& frameSize)
{
    // The layout (a menu bar's) sets the window's minimum size when it is
    // first activated; done now, before the window exists on the screen,
    // the size needs no telling to a platform that could not take it.
    if (QLayout* layout = window->layout())
        layout->activate();
    // Without a frame (no window manager) the client area is the whole size.
    window->resize(frameSize);
    new FrameFitter(window, {frameSize, false});
}

void SetFrameSize(QWidget* window, int frameWidth, int clientHeight)
{
    window->setFixedSize(frameWidth, clientHeight);
    new FrameFitter(window, {QSize(frameWidth, clientHeight), true});
}

void EndWindow(QWidget* window)
{
    if (window)
        window->close();
}

namespace {

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
    {
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Kelvra Videos Help"));
        resize(560, 480);
        browser_ = new QTextBrowser(this);
        SetControlName(browser_, QStringLiteral("HelpViewer_Text"));
        browser_->setAccessibleName(QStringLiteral("Help"));
        browser_->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
    }

    void Show(const QString& helpFile, const QString& key)
    {
        QFile file(helpFile);
        if (file.open(QIODevice::ReadOnly)) {
            if (helpFile != loadedFile_) {
                browser_->setSearchPaths({QFileInfo(helpFile).absolutePath()});
                browser_->setHtml(QString::fromUtf8(file.readAll()));
                loadedFile_ = helpFile;
            }
        } else {
            loadedFile_.clear();
            browser_->setHtml(QStringLiteral("<h1>Help</h1><p>The help file %1 could not be opened.</p>")
                                  .arg(helpFile.toHtmlEscaped()));
        }
        // An unknown key word shows the contents rather than the last place read.
        browser_->verticalScrollBar()->setValue(0);
        if (!key.isEmpty())
            browser_->scrollToAnchor(key);
        show();
        raise();
        activateWindow();
    }

protected:
    // The help window belongs to the main window only so that it goes with
    // it. A window that disables the main window while it is open (Video
    // Input and the like) must not disable the help shown beside it.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            setEnabled(true);
    }

private:
    QTextBrowser* browser_;
    QString loadedFile_;
};

} // namespace

void ShowHelp(QWidget* parent, const QString& helpFile, const QString& key)
{
    // One help window for the whole program, like the system's help viewer.
    HelpViewer* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("HelpViewer")) {
            viewer = static_cast<HelpViewer*>(w);
            break;
        }
    }
    if (!viewer) {
        // Owned by the program's outermost window, so that it goes when the
        // program ends instead of keeping it alive.
        QWidget* owner = parent ? parent->window() : nullptr;
        while (owner && owner->parentWidget())
            owner = owner->parentWidget()->window();
        viewer = new HelpViewer(owner);
    }
    viewer->Show(helpFile, key);
}

namespace {
std::function<void(int)>& FatalExitHook()
{
    static std::function<void(int)> hook;
    return hook;
}
} // namespace

FatalExitHookForTests::FatalExitHookForTests(std::function<void(int code)> hook)
{
    FatalExitHook() = std::move(hook);
}

FatalExitHookForTests::~FatalExitHookForTests()
{
    FatalExitHook() = nullptr;
}

void FatalError(Prompts& prompts, const QString& message)
{
    prompts.Message(nullptr, {message, QStringLiteral("System Error"), PromptIcon::Stop, PromptButtons::Ok,
                              PromptAnswer::Ok, Beep::Default});
    if (FatalExitHook())
        FatalExitHook()(1);
    std::exit(1);
}

} // namespace kelvra
