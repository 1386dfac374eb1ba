/*
 * Shows a window in which the user picks a sort order and a stored report, then has the report
 * edited or run. The first list entry stands for a new report, so a stored report's list position
 * is also the number passed on to read or prepare it. View/Print hands the window itself to
 * PrepareReport as its host, and what comes of the run arrives through the host methods. While the
 * window is disabled it refuses to close, and the end of the report display enables it again.
 */
#include "doreports.h"

#include "reportdisplay.h"

#include "reports/reportfile.h"
#include "store/collection.h"
#include "store/settings.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace kelvra {

namespace {

// The window's object name, the start of its controls' names, and the key by which OpenReports
// finds a window that is already open.
const QString kWindowName = QStringLiteral("DoReports");
const QString kNewReport = QStringLiteral("<NEW REPORT>");
constexpr int kFrameWidth = 302;
constexpr int kClientHeight = 395;

// A row's index in kSorts is also the button's index in sorts_, which is how CheckedSort gets from
// a marked button to its sort. The two must keep the same length, six, because CreateControls
// fills sorts_ by the index of the row.
struct SortSpec {
    const char* name;
    const char* text;
    QRect geometry;
    SortChoice sort;
};

// In screen order, the order of the Up and Down keys.
const SortSpec kSorts[] = {
    {"SortTitle", "Title", {19, 31, 102, 20}, SortChoice::Title},
    {"SortYear", "Year", {19, 53, 110, 20}, SortChoice::Year},
    {"SortCategory", "Category", {19, 75, 80, 20}, SortChoice::Category},
    {"SortRating", "Rating", {19, 97, 80, 20}, SortChoice::Rating},
    {"SortPersRate", "Personal Rating", {19, 119, 128, 21}, SortChoice::PersonalRating},
    {"SortMediaNum", "Media Number", {19, 141, 128, 21}, SortChoice::MediaNumber},
};

// "SortTitle" becomes "DoReports_SortTitle". OpenReports looks a button up by such a name, so both
// sides build it here.
QString ControlName(const char* name)
{
    return kWindowName + QLatin1Char('_') + QLatin1String(name);
}

// The old window system's rectangle: right and bottom lie outside.
QRect Area(int left, int top, int right, int bottom)
{
    // QRect takes a width and a height, so Area(32, 12, 125, 32) is 93 wide and 20 high.
    return QRect(left, top, right - left, bottom - top);
}

// The whole control answers a click, not only its mark and text.
class SortButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// When a window is already open it is only raised, and the arguments of this call, openUserReports
// among them, go unused.
void OpenReports(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main,
                 OpenUserReportsFunction openUserReports)
{
    QWidget* owner = main.Window();
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new DoReportsWindow(collection, settings, prompts, main, std::move(openUserReports));
    ShowOwnedWindow(owner, window, true, QPoint(170, 30));
    // The name must stay one that CreateControls gives to a radio button, since the result is used
    // at once.
    window->findChild<QRadioButton*>(ControlName("SortTitle"))->setFocus(Qt::OtherFocusReason);
}

DoReportsWindow::DoReportsWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowLink& main,
                                 OpenUserReportsFunction openUserReports)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), collection_(collection), settings_(settings),
      prompts_(prompts), main_(main), openUserReports_(std::move(openUserReports)), current_(NewReportDefinition())
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Reports"));
    SetFrameSize(this, kFrameWidth, kClientHeight);
    // CreateControls fetches this focus order and fills it, so it has to be attached first.
    AttachFocusOrder(this);
    ApplyColourSet(this, settings_.config.ColourSets[ColourSetIndex::Report]);
    CreateControls();
    // Position 0 is no stored report, so the new-report entry stays selected.
    RebuildList(0);
    CheckSort(0);
    // Whenever the window itself takes the focus, the list gets it.
    setFocusProxy(list_);
    // Focus set directly on a child is not redirected by the window's proxy, so the keyboard
    // starts at the first sort button and not in the list.
    sorts_[0]->setFocus(Qt::OtherFocusReason);
}

// Makes the controls and hangs them all on one key filter. It must run before RebuildList and
// CheckSort, which use the list and the sort buttons made here.
void DoReportsWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    keys->SetExtraHandler([this](QWidget* control, QKeyEvent* event) { return Key(control, event); });
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Report];
    QPalette radioPalette = palette();
    // The Disabled colours stay as they were, so the buttons can still look disabled while a
    // report or the editor has the window disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        radioPalette.setColor(group, QPalette::WindowText, ToQColor(colours[Colour::RadioCheck]));
        radioPalette.setColor(group, QPalette::ButtonText, ToQColor(colours[Colour::RadioCheck]));
    }

    const QFont sortFont = MakeFont(13);
    for (int i = 0; i < int(std::size(kSorts)); ++i) {
        auto* radio = new SortButton(QLatin1String(kSorts[i].text), this);
        SetControlName(radio, ControlName(kSorts[i].name));
        radio->setFont(sortFont);
        radio->setPalette(radioPalette);
        radio->setGeometry(kSorts[i].geometry);
        // One exclusive group, announced as radio buttons; the window sets
        // and clears the marks itself.
        radio->setAutoExclusive(true);
        radio->setFocusPolicy(Qt::StrongFocus);
        SubclassControl(radio, keys);
        // The index is captured by value because the loop variable is gone when a click comes. Qt
        // emits clicked for a click but not for setChecked, so marks set by code do not come back
        // through here.
        connect(radio, &QRadioButton::clicked, this, [this, i] { CheckSort(i); });
        sorts_[size_t(i)] = radio;
    }

    // button points to the member that receives the new button, and pixels is the size handed to
    // MakeFont. A null action means that the button ends the window.
    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        const char* caption;
        QRect geometry;
        int pixels;
        QChar alt;
        void (DoReportsWindow::*action)();
    };
    const ButtonSpec buttons[] = {
        {&modify_, "Modify", "&Modify", {208, 180, 78, 21}, 12, QLatin1Char('M'), &DoReportsWindow::Modify},
        {&view_, "View", "&View/Print", {15, 323, 90, 50}, 16, QLatin1Char('V'), &DoReportsWindow::ViewPrint},
        {&help_, "Help", "&Help", {115, 323, 80, 50}, 16, QLatin1Char('H'), &DoReportsWindow::Help},
        {&cancel_, "Cancel", "&Cancel", {205, 323, 80, 50}, 16, QLatin1Char('X'), nullptr},
    };
    for (const ButtonSpec& spec : buttons) {
        // Placed in the focus order below, after the list.
        auto* button = AddPushButton(this, ControlName(spec.name), QLatin1String(spec.caption), spec.geometry,
                                     MakeFont(spec.pixels), order, 0, keys);
        button->setFocusPolicy(Qt::StrongFocus);
        // The window's own Alt letters click the buttons; the underlined
        // letter of "&Cancel" must not (Alt+X does).
        button->setShortcut(QKeySequence());
        keys->AddAltKey(spec.alt, button);
        *spec.button = button;
        if (spec.action)
            connect(button, &QPushButton::clicked, this, spec.action);
        else
            connect(button, &QPushButton::clicked, this, [this] { EndWindow(this); });
    }

    list_ = new QListWidget(this);
    SetControlName(list_, ControlName("Reports"));
    list_->setAccessibleName(QStringLiteral("Style"));
    list_->setFont(MakeFont(12));
    list_->setGeometry(19, 203, 267, 98);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SubclassControl(list_, keys);

    // The checked sort button stands first; TabTarget gives the exceptions.
    order->SetFocusOrder(list_, 2);
    // Position 1 is left free here because CheckSort gives it to the marked sort button.
    order->SetFocusOrder(modify_, 3);
    order->SetFocusOrder(view_, 4);
    order->SetFocusOrder(help_, 5);
    order->SetFocusOrder(cancel_, 6);
}

// The new-report entry goes in first, so the first name from the report file lands at position 1.
// With three stored reports the count is 4: 1 to 3 select a report, while 0, a negative number or
// 4 leaves the new-report entry selected.
void DoReportsWindow::RebuildList(int selected)
{
    ClearItems(list_);
    AddItem(list_, kNewReport);
    // Done while this is the only entry, so a stored report of the same name cannot be picked in
    // its place.
    SelectItemText(list_, kNewReport);
    for (const QString& name : ListReportNames(settings_.WorkDir))
        AddItem(list_, name);
    if (selected > 0 && selected < GetItemCount(list_))
        SetSelectedIndex(list_, selected);
}

// Sets or clears each mark so that only the button at index is checked, and makes that button the
// first stop in the focus order. index must be 0 to 5.
void DoReportsWindow::CheckSort(int index)
{
    for (int i = 0; i < int(sorts_.size()); ++i)
        SetChecked(sorts_[size_t(i)], i == index);
    FocusOrderOf(this)->SetFocusOrder(sorts_[size_t(index)], 1);
}

// Finds the sort through the index that sorts_ and kSorts share, and falls back to Title if no
// button is marked.
SortChoice DoReportsWindow::CheckedSort() const
{
    for (int i = 0; i < int(sorts_.size()); ++i) {
        if (IsChecked(sorts_[size_t(i)]))
            return kSorts[i].sort;
    }
    return SortChoice::Title;
}

// Makes the six sort buttons a single Tab stop: from Rating, Tab goes to the list and not to Media
// Number, and Shift+Tab goes to Cancel. Other controls get a null pointer, so a caller must check
// that from is a sort button, as Key does.
QWidget* DoReportsWindow::TabTarget(QWidget* from, bool forward) const
{
    const auto sort = std::find(sorts_.begin(), sorts_.end(), from);
    if (sort != sorts_.end())
        return forward ? static_cast<QWidget*>(list_) : cancel_;
    return nullptr;
}

// Returns true for a key it has dealt with and false for one left to the usual handling. It acts
// only on the sort buttons, and lets combinations with Alt or Ctrl pass.
bool DoReportsWindow::Key(QWidget* control, QKeyEvent* event)
{
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    const auto sort = std::find(sorts_.begin(), sorts_.end(), control);
    if (sort == sorts_.end())
        return false;
    const int at = int(sort - sorts_.begin());
    const int count = int(sorts_.size());
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab normally arrives as Key_Backtab, but Key_Tab with Shift held counts as
        // backward too.
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        TabTarget(control, forward)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    case Qt::Key_Up:
        // Adding count keeps the left side of % from going negative: from the first button, (0 + 6
        // - 1) % 6 is 5, the last one. Only the focus moves, so CheckedSort still gives the same
        // answer.
        sorts_[size_t((at + count - 1) % count)]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Down:
        // From the last button, (5 + 1) % 6 is 0, so the focus wraps to the first.
        sorts_[size_t((at + 1) % count)]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A radio group would check the next button: the marks move only
        // by a click or Enter.
        return true;
    default:
        return false;
    }
}

// Sets current_, newReport_ and modifyPosition_ before the editor is called, because the editor
// reads all three back from this window. If the report cannot be read, the method returns early:
// newReport_ and modifyPosition_ keep their values and no editor opens.
void DoReportsWindow::Modify()
{
    const int position = GetSelectedIndex(list_);
    if (position > 0) {
        if (!ReadReport(settings_.WorkDir, position, current_)) {
            // Opening the editor on another report's contents could write
            // them over this one.
            prompts_.Warn(this,
                          QStringLiteral("The report could not be read from the report file %1.").arg(kReportFileName),
                          QStringLiteral("Modify"));
            list_->setFocus(Qt::OtherFocusReason);
            return;
        }
        newReport_ = false;
        modifyPosition_ = position;
    } else {
        current_ = NewReportDefinition();
        newReport_ = true;
        modifyPosition_ = 0;
    }
    // Calling an empty std::function throws, hence the test.
    if (openUserReports_)
        openUserReports_(*this);
}

// Position 0 is the new-report entry, which has nothing to print, so it gets the same warning as
// no selection. The result of PrepareReport is dropped, as messages and the finished report come
// back through the host methods.
void DoReportsWindow::ViewPrint()
{
    const int position = GetSelectedIndex(list_);
    if (position < 1) {
        prompts_.Warn(this, QStringLiteral("No Report has been selected.  Please choose one."),
                      QStringLiteral("Error"));
        list_->setFocus(Qt::OtherFocusReason);
        return;
    }
    (void)PrepareReport(collection_, settings_, current_, position, CheckedSort(), collection_.SearchMode(), *this);
}

void DoReportsWindow::Help()
{
    ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("Report Window"));
}

// closeEvent reads this same state: a disabled window does not close.
void DoReportsWindow::DisableReportsWindow()
{
    setEnabled(false);
}

// Called through the host interface and also by the display's destroyed signal. Enabling comes
// first because Qt ignores setFocus on a disabled widget.
void DoReportsWindow::EnableReportsWindow()
{
    setEnabled(true);
    // Without a window manager nothing else gives the keyboard back.
    activateWindow();
    cancel_->setFocus(Qt::OtherFocusReason);
}

void DoReportsWindow::BeginWait()
{
    // The qualified name picks the free function; without it the method would call itself without
    // end.
    kelvra::BeginWait();
}

void DoReportsWindow::EndWait()
{
    kelvra::EndWait();
}

void DoReportsWindow::ShowMessage(const QString& text, const QString& caption)
{
    prompts_.Message(this, {text, caption});
}

// The report is moved on to the display, and this window keeps only a QPointer, which turns null
// by itself when the display is deleted. The destructor and closeEvent rely on that.
void DoReportsWindow::ShowReportDisplay(std::unique_ptr<PreparedReport> report)
{
    display_ =
        kelvra::ShowReportDisplay(prompts_, this, std::move(report), settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")));
    // Disabled since the report was prepared, this window comes back once
    // the display, and with it the report, has gone.
    connect(display_, &QObject::destroyed, this, &DoReportsWindow::EnableReportsWindow);
}

DoReportsWindow::~DoReportsWindow()
{
    // The display goes first, while this window can still be told.
    if (display_) {
        // Deleting the display emits destroyed, which would otherwise run EnableReportsWindow on a
        // window that is itself being destroyed.
        disconnect(display_, nullptr, this, nullptr);
        delete display_;
    }
}

// The display is looked at before the enabled state, since getting rid of a hidden display is what
// enables the window again.
void DoReportsWindow::closeEvent(QCloseEvent* event)
{
    if (display_) {
        // While the report is shown this window is disabled, and a close
        // (its close box, Alt+F4) does nothing. The main window ending the
        // program closes the display first: then this window goes too, with
        // the display it no longer waits for.
        if (display_->isVisible()) {
            event->ignore();
            return;
        }
        // The destroyed signal runs EnableReportsWindow during this delete, so the isEnabled()
        // test below passes and the close goes through.
        delete display_;
    }
    // Likewise while the user report editor has it disabled: the editor
    // closes first and gives this window back as it goes.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The search mode is asked for at each repaint, so the box shows what it is at that moment.
void DoReportsWindow::paintEvent(QPaintEvent*)
{
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Report];
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    QPainter painter(this);

    painter.setPen(ToQColor(colours[Colour::MajorTitles]));
    painter.setFont(MakeFont(15));
    painter.drawText(Area(32, 12, 125, 32), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Sort By"));
    painter.drawText(Area(113, 180, 194, 198), Qt::AlignCenter, QStringLiteral("Style"));
    painter.setFont(MakeFont(21));
    const char* heading[] = {"Videos", "To", "Print"};
    for (int i = 0; i < 3; ++i)
        painter.drawText(Area(175, 33 + 20 * i, 281, 53 + 20 * i), Qt::AlignCenter, QLatin1String(heading[i]));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    painter.drawText(Area(176, 102, 282, 122), Qt::AlignCenter,
                     collection_.SearchMode() ? QStringLiteral("Search") : QStringLiteral("Entire"));
    painter.drawText(Area(176, 122, 282, 142), Qt::AlignCenter,
                     collection_.SearchMode() ? QStringLiteral("Criteria") : QStringLiteral("Database"));

    DrawBevel(painter, Area(8, 8, 154, 168), 1, light, dark);
    DrawBevel(painter, Area(8, 176, 294, 307), 1, light, dark);
    DrawBevel(painter, Area(8, 315, 294, 380), 2, light, dark);
    DrawBevel(painter, Area(167, 24, 289, 151), 2, light, dark);
    // Lies just inside the frame before it with light and dark exchanged, so its edges are shaded
    // the opposite way.
    DrawBevel(painter, Area(169, 26, 288, 150), 2, dark, light);
    DrawBevel(painter, Area(175, 100, 281, 144), 1, dark, light);
}

} // namespace kelvra
