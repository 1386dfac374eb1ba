/*
 * Lets the user edit a copy of the stored colours and see the result in the window itself. The
 * constructor fills working_ from the settings; each choice of a colour, a 3D look or a predefined
 * set changes working_ and then calls Recolour, which renews the palettes and asks for a repaint.
 * Ok alone copies working_ back into the stored sets, so Cancel simply closes. The chooser's
 * custom colours are the exception: they go into the settings as soon as a colour is chosen.
 */
#include "setcolorswindow.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"
#include "store/settings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace kelvra {

namespace {

// A radio button on its own, announced as one, whose mark a click toggles.
class SampleRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // Qt calls this on a click to move the button on; as the new state is the opposite of the
    // present one, a second click clears the mark again.
    void nextCheckState() override { SetChecked(this, !isChecked()); }
};

const QString kWindowName = QStringLiteral("SetColors");
constexpr int kFrameWidth = 450;
constexpr int kClientHeight = 300;

// Rectangles by their corners, as the frames are drawn.
QRect Corners(int left, int top, int right, int bottom)
{
    // Both corners belong to the rectangle, so the size is one more than the difference: 10, 6,
    // 270, 34 gives 261 by 29.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

const QRect kHeading = Corners(10, 6, 270, 34);
const QRect kThreeDFrame = Corners(10, 144, 270, 182);
const QRect kThreeDLabel = Corners(16, 148, 96, 178);
const QRect kSetsFrame = Corners(10, 190, 270, 250);
const QRect kSetsCaption = Corners(14, 194, 266, 214);
const QRect kSamplesFrame = Corners(280, 6, 440, 190);
const QRect kSamplesHeading = Corners(284, 10, 436, 34);
const QRect kEditBoxLabel = Corners(290, 104, 434, 122);

// One colour button. The name becomes part of the control name, by which CreateControls finds the
// button again for its Alt key; slot is the index into working_. In a caption a single ampersand
// marks the shortcut letter and a double one shows as a plain ampersand. Unlike the rectangles
// made by Corners, rect is given as left, top, width and height.
struct ColourButton {
    const char* name;
    const char* caption;
    int slot;
    QRect rect;
};
// Three rows of two, in focus order.
const ColourButton kColourButtons[] = {
    {"Background", "&Background", Colour::Background, {15, 42, 122, 28}},
    {"EditBack", "&Edit Background", Colour::EditBackground, {143, 42, 122, 28}},
    {"Major", "&Major Titles", Colour::MajorTitles, {15, 76, 122, 28}},
    {"EditText", "Edit &Text", Colour::EditText, {143, 76, 122, 28}},
    {"Minor", "Mi&nor Titles", Colour::MinorTitles, {15, 110, 122, 28}},
    {"Buttons", "&Radio && Check", Colour::RadioCheck, {143, 110, 122, 28}},
};

QString ControlName(const char* name)
{
    return kWindowName + QLatin1Char('_') + QLatin1String(name);
}

// Shift and the keypad flag are masked out before the test, so Alt+Shift+B counts as an Alt letter
// while Ctrl+Alt+B does not.
bool IsAltLetter(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return mods == Qt::AltModifier && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
}

// The window's Alt letters; they do not act from the sample edit box.
constexpr char kAltLetters[] = "BMNOC";

} // namespace

// The menu id is checked first, so an unknown one does not even raise an open window. A window
// that is raised keeps the target it was opened with; the new one is dropped.
void OpenColours(Settings& settings, Prompts& prompts, MainWindowLink& main, int menuId)
{
    const std::optional<ColourTarget> target = ColourTargetFor(menuId);
    if (!target)
        return;
    QWidget* owner = main.Window();
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new SetColorsWindow(settings, prompts, main, *target);
    ShowOwnedWindow(owner, window, true, QPoint(20, 20));
    window->setFocus();
}

// working_ is computed from target_ and settings_, so both must stay declared before it in the
// class, as members are initialised in that order. In the body, the focus order must be attached
// before CreateControls asks for it, and the controls must exist before Recolour, which sets the
// palettes of both lists.
SetColorsWindow::SetColorsWindow(Settings& settings, Prompts& prompts, MainWindowLink& main, ColourTarget target)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings), prompts_(prompts),
      main_(main), target_(std::move(target)), working_(WorkingSetFor(target_, settings_.config.ColourSets))
{
    setObjectName(kWindowName);
    setWindowTitle(target_.title);
    SetFrameSize(this, kFrameWidth, kClientHeight);
    AttachFocusOrder(this);
    CreateControls();
    Recolour();
    setFocusProxy(background_);
    background_->setFocus(Qt::OtherFocusReason);
}

void SetColorsWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    const QFont font = MakeFont(13);
    int position = 1;

    // Each call takes the next focus position, and the list helper below shares the same counter.
    // The order of creation is therefore the Tab order: the colour buttons take 1 to 6, the two
    // lists 7 and 8, Ok 9 and Cancel 10.
    const auto button = [&](const char* name, const char* caption, const QRect& rect) {
        return AddPushButton(this, ControlName(name), QLatin1String(caption), rect, font, order, position++, keys);
    };
    for (const ColourButton& spec : kColourButtons) {
        QPushButton* b = button(spec.name, spec.caption, spec.rect);
        const int slot = spec.slot;
        connect(b, &QPushButton::clicked, this, [this, slot] { ChooseColour(slot); });
        if (spec.slot == Colour::Background)
            background_ = b;
    }

    const auto list = [&](const char* name, const QString& label, const QRect& rect) {
        auto* l = new QComboBox(this);
        SetControlName(l, ControlName(name));
        SetFieldLabel(l, label);
        l->setFont(font);
        l->setGeometry(rect);
        l->setMaxVisibleItems(kPredefinedColourSetCount);
        order->SetFocusOrder(l, position++);
        SubclassControl(l, keys);
        return l;
    };
    threeD_ = list("3D", QStringLiteral("3D Colors"), {100, 151, 160, 24});
    for (const ThreeDChoice& choice : ThreeDChoices())
        threeD_->addItem(choice.name);
    // QComboBox emits activated only for a choice by the user, so setting the index here does not
    // run PickThreeD.
    threeD_->setCurrentIndex(ThreeDChoiceOf(working_));
    connect(threeD_, &QComboBox::activated, this, &SetColorsWindow::PickThreeD);

    sets_ = list("Sets", QStringLiteral("Predefined Color Sets"), {25, 218, 230, 24});
    for (const NamedColourSet& set : PredefinedColourSets())
        sets_->addItem(set.name);
    // A combo box makes its first added item current. Clearing that keeps the list from naming a
    // predefined set that the user has not picked.
    sets_->setCurrentIndex(-1);
    connect(sets_, &QComboBox::activated, this, &SetColorsWindow::PickSet);

    QPushButton* ok = button("Ok", "&Ok", {290, 258, 70, 30});
    QPushButton* cancel = button("Cancel", "&Cancel", {368, 258, 70, 30});
    connect(ok, &QPushButton::clicked, this, &SetColorsWindow::Ok);
    // Nothing has to be undone in the stored sets, since the edits live in working_ and go away
    // with the window.
    connect(cancel, &QPushButton::clicked, this, [this] { EndWindow(this); });

    // The letters here and in kAltLetters must be kept in step, or the sample edit box would hold
    // back a different set of keys.
    const std::pair<char, const char*> altKeys[] = {
        {'B', "Background"}, {'M', "Major"}, {'N', "Minor"}, {'O', "Ok"}, {'C', "Cancel"}};
    // findChild goes by object name, so the buttons must have been made by now and each name must
    // match one passed to the button helper; a name without a match yields a null pointer.
    for (const auto& [letter, name] : altKeys)
        keys->AddAltKey(QLatin1Char(letter), findChild<QPushButton*>(ControlName(name)));

    // The samples take no place in the focus order; a click reaches them.
    const QFont sampleFont = MakeFont(12);
    auto* radio = new SampleRadio(QStringLiteral("Sample Radio Button"), this);
    SetControlName(radio, ControlName("SampleRadio"));
    auto* check = new QCheckBox(QStringLiteral("Sample Check Button"), this);
    SetControlName(check, ControlName("SampleCheck"));
    // The radio button is placed at 44 and the check box 28 lower, at 72.
    int top = 44;
    for (QAbstractButton* sample : std::initializer_list<QAbstractButton*>{radio, check}) {
        sample->setFont(sampleFont);
        sample->setGeometry(286, top, 152, 24);
        sample->setFocusPolicy(Qt::ClickFocus);
        SubclassControl(sample, keys);
        top += 28;
    }
    editBox_ = new QLineEdit(QStringLiteral("Sample Text"), this);
    SetControlName(editBox_, ControlName("EditBox"));
    SetFieldLabel(editBox_, QStringLiteral("Edit Box"));
    editBox_->setFont(sampleFont);
    editBox_->setGeometry(290, 124, 140, 24);
    editBox_->setFocusPolicy(Qt::ClickFocus);
    // The window's letters do not reach out of the sample edit box.
    editBox_->installEventFilter(this);
}

// Before Qt runs a shortcut it offers the key to the focused widget as a ShortcutOverride event.
// Accepting that event claims the key as ordinary input, so Alt+B typed in the sample box does not
// start the Background button. Events for other keys go on to the base class and the box.
bool SetColorsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editBox_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // IsAltLetter must come first: it limits the key to A to Z, whose Qt codes equal their
        // ASCII codes, so the cast to char loses nothing.
        if (IsAltLetter(key) && QByteArray(kAltLetters).contains(char(key->key()))) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Passes the slot's present colour and the stored custom colours to the chooser. When the user
// cancels, neither working_ nor the settings change.
void SetColorsWindow::ChooseColour(int slot)
{
    QList<QColor> custom;
    for (ColourRef c : settings_.config.CustomColours)
        custom << ToQColor(c);
    const std::optional<QColor> chosen = prompts_.ChooseColour(this, ToQColor(working_[size_t(slot)]), custom);
    if (!chosen)
        return;
    working_[size_t(slot)] = FromQColor(*chosen);
    // Bounded by both sizes, so a shorter list leaves the remaining stored colours as they were.
    // This writes straight to the settings, so Cancel in this window does not take it back.
    for (int i = 0; i < kCustomColourCount && i < custom.size(); ++i)
        settings_.config.CustomColours[size_t(i)] = FromQColor(custom.at(i));
    Recolour();
}

// Adjusts the working set in place, where PickSet replaces all of it.
void SetColorsWindow::PickThreeD(int choice)
{
    ApplyThreeDChoice(working_, choice);
    Recolour();
}

void SetColorsWindow::PickSet(int index)
{
    // An index of -1, which a combo box uses for no selection, must not reach the array.
    if (index < 0 || index >= kPredefinedColourSetCount)
        return;
    // The whole set is replaced, so colours chosen singly before this are lost.
    working_ = PredefinedColourSets()[size_t(index)].colours;
    Recolour();
}

void SetColorsWindow::Ok()
{
    // Storing comes before SettingsChanged, so that the main window finds the new colours when it
    // repaints. It is told only if its own set, or all sets, were the target.
    StoreWorkingSet(working_, target_, settings_.config.ColourSets);
    if (target_.allWindows || target_.set == ColourSetIndex::Main)
        main_.SettingsChanged();
    EndWindow(this);
}

// Carries working_ into the palettes. Only the Active and Inactive groups are set, so the Disabled
// group stays as it was. The title and 3D colours have no palette role here; paintEvent reads them
// from working_ directly.
void SetColorsWindow::Recolour()
{
    const QColor background = ToQColor(working_[Colour::Background]);
    const QColor editBack = ToQColor(working_[Colour::EditBackground]);
    const QColor editText = ToQColor(working_[Colour::EditText]);
    const QColor buttonText = ToQColor(working_[Colour::RadioCheck]);

    QPalette window = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        window.setColor(group, QPalette::Window, background);
        window.setColor(group, QPalette::Button, background);
        window.setColor(group, QPalette::Base, editBack);
        window.setColor(group, QPalette::Text, editText);
        window.setColor(group, QPalette::WindowText, buttonText);
        window.setColor(group, QPalette::ButtonText, buttonText);
    }
    setPalette(window);
    setAutoFillBackground(true);

    // A drop-down list is drawn as a button by most styles; it shows the
    // edit colours all the same, its open list too, so that its entries
    // stay readable whatever the background.
    for (QComboBox* list : {threeD_, sets_}) {
        QPalette p = window;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Button, editBack);
            p.setColor(group, QPalette::ButtonText, editText);
            p.setColor(group, QPalette::WindowText, editText);
        }
        list->setPalette(p);
        // Set after the list itself has received p, so that the edit background as Window colour
        // goes to the open list alone and the closed box keeps the window's background.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Window, editBack);
        list->view()->setPalette(p);
    }
    // A change of a title or 3D colour leaves the palette equal to the old one, so the repaint has
    // to be asked for.
    update();
}

void SetColorsWindow::closeEvent(QCloseEvent* event)
{
    // The main window comes back enabled and with the keyboard: no window
    // system hands the focus on by itself.
    GiveBackTo(parentWidget());
    event->accept();
}

// Draws what is not a control: headings, labels and frames. Fonts and pens are set anew before
// each group because they stay in force on the painter until changed.
void SetColorsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QColor major = ToQColor(working_[Colour::MajorTitles]);
    const QColor minor = ToQColor(working_[Colour::MinorTitles]);
    const QColor light = ToQColor(working_[Colour::Light3D]);
    const QColor dark = ToQColor(working_[Colour::Dark3D]);

    painter.setFont(MakeFont(21));
    painter.setPen(major);
    painter.drawText(kHeading, Qt::AlignCenter, QStringLiteral("Set Up Colors"));

    // The two frames take light and dark in opposite order, so the chosen pair can be seen both
    // ways round.
    DrawBevel(painter, kThreeDFrame, 1, light, dark);
    DrawBevel(painter, kSetsFrame, 1, dark, light);
    painter.setFont(MakeFont(13));
    painter.setPen(minor);
    painter.drawText(kThreeDLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3D Colors"));
    painter.drawText(kSetsCaption, Qt::AlignCenter, QStringLiteral("Predefined Color Sets"));

    // Black on both sides gives a plain line that does not depend on the working set.
    DrawBevel(painter, kSamplesFrame, 1, Qt::black, Qt::black);
    painter.setFont(MakeFont(16));
    painter.setPen(major);
    painter.drawText(kSamplesHeading, Qt::AlignCenter, QStringLiteral("Other Samples"));
    painter.setFont(MakeFont(13));
    painter.setPen(minor);
    painter.drawText(kEditBoxLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Edit Box"));
}

} // namespace kelvra
