#include "videoinputwindow.h"

#include "entry/leavechecks.h"
#include "entry/recordexchange.h"
#include "entry/videoinputkeys.h"
#include "formcontrols.h"
#include "lists/ui/openlistmaintenance.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "oscarpicker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelvra {

VideoInputWindow::VideoInputWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main,
                                   EntryMode mode, const VideoForm& form, const QString& key)
    : QWidget(nullptr, Qt::Dialog), collection_(collection), settings_(settings), prompts_(prompts), main_(main),
      mode_(mode), key_(key), shown_(form)
{
    setObjectName(QStringLiteral("EditATitle"));
    setWindowTitle(QStringLiteral("Video Input"));
    SetFrameSize(this, 640, 460);
    move(0, 0);
    ApplyColourSet(this, settings_.config.ColourSets[kEditColourSet]);
    keys_ = new KeyFilter(this);
    keys_->SetExtraHandler([this](QWidget* control, QKeyEvent* key) { return HandleKey(control, key); });
    BuildControls();
    ShowForm(form);
    setFocusProxy(Control(QStringLiteral("Title")));
    Control(QStringLiteral("Title"))->setFocus();
}

QWidget* VideoInputWindow::Control(const QString& name) const
{
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void VideoInputWindow::SelectOption(const QString& option)
{
    for (const QStringList& group : VideoInputOptionGroups()) {
        if (!group.contains(option))
            continue;
        for (const QString& name : group)
            static_cast<QAbstractButton*>(Control(name))->setChecked(name == option);
    }
}

QString VideoInputWindow::NameOf(QWidget* control) const
{
    for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
        if (w->objectName().startsWith(kVideoInputPrefix))
            return w->objectName().mid(kVideoInputPrefix.size());
    }
    return {};
}

void VideoInputWindow::MoveFocus(const QString& name, bool selectText)
{
    QWidget* target = Control(name);
    if (!target)
        return;
    // OtherFocusReason: a line edit selects its text only where the order says so.
    target->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(target); box && selectText)
        box->selectAll();
}

bool VideoInputWindow::HandleKey(QWidget* control, QKeyEvent* key)
{
    const QString name = NameOf(control);
    if (name.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool backtab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier));
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const auto isSelected = [this](const QString& option) {
            return static_cast<QAbstractButton*>(Control(option))->isChecked();
        };
        if (const std::optional<TabMove> move = TabTarget(name, !backtab, isSelected))
            MoveFocus(move->target, move->selectText);
        return true;
    }
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && qobject_cast<QAbstractButton*>(control)) {
        if (const std::optional<QString> target = ArrowTarget(name, key->key() == Qt::Key_Up))
            MoveFocus(*target, false);
        return true;
    }
    return false;
}

bool VideoInputWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus does not leave the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            RunLeaveCheck(static_cast<QLineEdit*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

void VideoInputWindow::WarnAndReturn(QWidget* box, const QString& message)
{
    // While the box is shown and the focus goes back, the control that had
    // just received the focus is not being left by the user: no check of its
    // own may start, or two bad boxes would take turns for ever.
    checking_ = true;
    prompts_.Warn(this, message, kLeaveCheckCaption);
    // The box had the keyboard; without a window manager nothing gives it back.
    activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    checking_ = false;
}

void VideoInputWindow::RunLeaveCheck(QLineEdit* box)
{
    // Closing, or being disabled under List Maintenance or the Oscar picker,
    // takes the focus away without the user leaving the box.
    if (checking_ || closing_ || !isVisible() || !isEnabled())
        return;
    const QString name = NameOf(box);
    std::optional<QString> message;
    if (name == QLatin1String("Year")) {
        message = CheckYear(box->text());
    } else if (name == QLatin1String("RunTime")) {
        message = CheckRunTime(box->text());
    } else {
        const ListPriceCheck price = CheckListPrice(box->text());
        message = price.message;
        if (!message)
            SetBoxText(box, price.text);
    }
    if (message)
        WarnAndReturn(box, *message);
}

bool VideoInputWindow::CheckPriceBeforeStore()
{
    auto* box = static_cast<QLineEdit*>(Control("ListPrice"));
    const ListPriceCheck price = CheckListPrice(box->text());
    if (price.message) {
        WarnAndReturn(box, *price.message);
        return false;
    }
    SetBoxText(box, price.text);
    return true;
}

void VideoInputWindow::Update()
{
    // Alt+U stores without the price box losing the focus, so its check runs
    // here too: only a plain number may follow "ListPrice=".
    if (!CheckPriceBeforeStore())
        return;
    const bool insert = mode_ != EntryMode::Edit;
    QString failure;
    ExchangeResult result;
    {
        WaitCursor wait;
        result = StoreFormAsVideo(collection_, ReadForm(), insert, key_, &failure);
    }
    if (result == ExchangeResult::Failed) {
        // Nothing was stored: the window stays with everything typed, so the
        // user can try again once the cause is mended, or cancel.
        prompts_.Warn(this, NotSavedText(failure), kNotSavedCaption);
        activateWindow();
        return;
    }
    if (result == ExchangeResult::VideoGone)
        prompts_.Warn(this, kVideoGoneText, kVideoGoneCaption);
    WaitCursor wait;
    main_.ReloadPage();
    main_.EnableRecordCommands();
    close();
}

void VideoInputWindow::Clear()
{
    ShowForm(ClearedForm());
}

void VideoInputWindow::OpenLists()
{
    savedCategory_ = SelectedText(static_cast<QComboBox*>(Control("Category")));
    savedPersonalRate_ = SelectedText(static_cast<QComboBox*>(Control("PersonalRate")));
    savedRating_ = SelectedText(static_cast<QComboBox*>(Control("Rating")));
    QPointer<VideoInputWindow> self(this);
    OpenListMaintenance(settings_, prompts_, this, [self] {
        if (self)
            self->RefillPickLists();
    });
}

void VideoInputWindow::OpenOscars(OscarTarget target)
{
    QPointer<QLineEdit> box(
        static_cast<QLineEdit*>(Control(target == OscarTarget::Nominations ? "OscarNom" : "OscarAward")));
    OpenOscarPicker(settings_, this, target, [box](const QString& text) {
        if (box)
            SetBoxText(box, text);
    });
}

void VideoInputWindow::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    // The owner comes back before this window goes, on every way of closing,
    // and takes the keyboard: no window system hands it on by itself.
    GiveBackTo(parentWidget());
    event->accept();
}

void VideoInputWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = settings_.config.ColourSets[kEditColourSet];
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    DrawBevel(painter, QRect(4, 2, 396, 224), 2, light, dark);     // Video Particulars
    DrawBevel(painter, QRect(406, 118, 230, 298), 2, light, dark); // Characteristics
    DrawBevel(painter, QRect(4, 420, 632, 36), 2, light, dark);    // button row
    for (const Label& l : labels_) {
        painter.setFont(MakeFont(l.pixels));
        painter.setPen(ToQColor(colours[l.heading ? Colour::MajorTitles : Colour::MinorTitles]));
        if (l.vertical) {
            // One letter under the other, spread over the four star boxes.
            const QString letters = QString(l.text).remove(QLatin1Char(' '));
            const int step = l.rect.height() / int(letters.size());
            for (int i = 0; i < letters.size(); ++i)
                painter.drawText(QRect(l.rect.left(), l.rect.top() + i * step, l.rect.width(), step), Qt::AlignCenter,
                                 letters.mid(i, 1));
        } else {
            painter.drawText(l.rect, Qt::AlignLeft | Qt::AlignVCenter, l.text);
        }
    }
}

} // namespace kelvra
