// The controls of the Video Input window at their places, and what their
// clicks do.
#include "videoinputwindow.h"

#include "entry/videoinputkeys.h"
#include "formcontrols.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/windowlayer.h"
#include "store/fieldcatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelvra {

namespace {

constexpr int kRow = 22;
constexpr int kBoxHeight = 20;

} // namespace

// Gives a control its prefixed name and the common font, files it in controls_ under the bare name
// and attaches the key filter, so keys_ must exist before the first call. BuildControls finds
// controls again by that bare name; a name used twice would replace the earlier entry and leave
// that control out of later lookups and colouring.
void VideoInputWindow::Register(QWidget* control, const QString& name)
{
    SetControlName(control, kVideoInputPrefix + name);
    control->setFont(MakeFont(12));
    controls_[name] = control;
    SubclassControl(control, keys_);
}

// Callers take limit from the stored field's length where the box maps to one field, or from a
// constant for the list price and the two Other boxes.
QLineEdit* VideoInputWindow::AddEdit(const QString& name, const QString& label, QRect rect, int limit)
{
    auto* box = new QLineEdit(this);
    box->setGeometry(rect);
    Register(box, name);
    SetFieldLabel(box, label);
    SetTypingLimit(box, limit);
    return box;
}

QComboBox* VideoInputWindow::AddDropList(const QString& name, const QString& label, QRect rect)
{
    auto* list = new QComboBox(this);
    list->setGeometry(rect);
    list->setMaxVisibleItems(10);
    Register(list, name);
    SetFieldLabel(list, label);
    // A drop list whose edit part cannot be typed into is drawn as a button
    // by most styles; it shows the edit colours all the same.
    const ColourSet& colours = settings_.config.ColourSets[kEditColourSet];
    QPalette p = list->palette();
    p.setColor(QPalette::Button, ToQColor(colours[Colour::EditBackground]));
    p.setColor(QPalette::ButtonText, ToQColor(colours[Colour::EditText]));
    list->setPalette(p);
    return list;
}

// OptionButton does not check itself on a click, so the click is passed to SelectOption with the
// button's name. The lambda copies the name, since the reference would not outlive this call.
QAbstractButton* VideoInputWindow::AddOption(const QString& name, const QString& caption, QRect rect)
{
    auto* option = new OptionButton(caption, this);
    option->setAutoExclusive(false); // a loaded video may select no option of a group
    option->setGeometry(rect);
    Register(option, name);
    connect(option, &QAbstractButton::clicked, this, [this, name] { SelectOption(name); });
    return option;
}

QAbstractButton* VideoInputWindow::AddTick(const QString& name, const QString& caption, QRect rect)
{
    auto* tick = new TickBox(caption, this);
    tick->setGeometry(rect);
    Register(tick, name);
    // TickBox leaves its state alone on a click, so this handler does the flip: an unticked box
    // reads false and is set to true. Without it the user could not tick the box.
    connect(tick, &QAbstractButton::clicked, tick, [tick] { tick->setChecked(!tick->isChecked()); });
    return tick;
}

QPushButton* VideoInputWindow::AddButton(const QString& name, const QString& caption, QRect rect, const QFont& font)
{
    auto* button = new QPushButton(caption, this);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    Register(button, name);
    // Set after Register, which has just put its own size 12 font on the button.
    button->setFont(font);
    return button;
}

// Works in three stages: creates the controls area by area at fixed coordinates, then colours and
// fills them, then connects events and Alt keys. The later stages look controls up by name and
// cast them to their type without a check, so a name has to match its registration exactly and
// belong to that kind of control.
void VideoInputWindow::BuildControls()
{
    // Headings and labels are just recorded in labels_ and get no widget; a box receives its own
    // label text separately through SetFieldLabel.
    const auto heading = [this](int x, int y, const QString& text) {
        labels_.push_back({QRect(x, y, 200, 18), text, 16, true});
    };
    const auto label = [this](int x, int y, const QString& text, int width = 80) {
        labels_.push_back({QRect(x, y, width, kBoxHeight), text, 12, false});
    };

    // Video Particulars, top left.
    heading(10, 4, QStringLiteral("Video Particulars"));
    label(12, 26, QStringLiteral("Title"));
    AddEdit(QStringLiteral("Title"), QStringLiteral("Title"), QRect(90, 26, 300, kBoxHeight),
            FieldLength(QStringLiteral("Title")));
    // The label is 4 * 22 - 2 = 86 high, from 48 to 134, which is the span of the four star boxes:
    // the first starts at 48, the last at 48 + 3 * 22 = 114 and ends at 134.
    labels_.push_back({QRect(40, 48, 24, 4 * kRow - 2), QStringLiteral("S T A R S"), 12, false, true});
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("Star%1").arg(i);
        AddEdit(name, QStringLiteral("Star %1").arg(i), QRect(90, 48 + (i - 1) * kRow, 220, kBoxHeight),
                FieldLength(name));
    }
    label(12, 136, QStringLiteral("Producer"));
    AddEdit(QStringLiteral("Producer"), QStringLiteral("Producer"), QRect(90, 136, 240, kBoxHeight),
            FieldLength(QStringLiteral("Producer")));
    label(12, 158, QStringLiteral("Director"));
    AddEdit(QStringLiteral("Director"), QStringLiteral("Director"), QRect(90, 158, 240, kBoxHeight),
            FieldLength(QStringLiteral("Director")));
    label(12, 180, QStringLiteral("Released By"));
    AddEdit(QStringLiteral("ReleasedBy"), QStringLiteral("Released By"), QRect(90, 180, 240, kBoxHeight),
            FieldLength(QStringLiteral("ReleasedBy")));
    label(12, 202, QStringLiteral("Year Released"), 90);
    AddEdit(QStringLiteral("Year"), QStringLiteral("Year Released"), QRect(105, 202, 45, kBoxHeight),
            FieldLength(QStringLiteral("Year")));
    label(190, 202, QStringLiteral("Play Time"), 65);
    AddEdit(QStringLiteral("RunTime"), QStringLiteral("Play Time"), QRect(258, 202, 40, kBoxHeight),
            FieldLength(QStringLiteral("RunTime")));

    // Location & Value, top right.
    heading(414, 4, QStringLiteral("Location & Value"));
    // Control names and field names can differ: TapeNum takes its limit from the field MediaNum.
    // The list price has an entry limit of its own. The loop below counts to a fixed 4, so a new
    // row needs that number raised too.
    const struct {
        const char* control;
        const char* label;
        int limit;
    } location[] = {{"TapeNum", "Media Number", FieldLength(QStringLiteral("MediaNum"))},
                    {"CounterStart", "Counter Start", FieldLength(QStringLiteral("CounterStart"))},
                    {"CounterStop", "Counter End", FieldLength(QStringLiteral("CounterStop"))},
                    {"ListPrice", "List Price", kListPriceEntryLength}};
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromLatin1(location[i].label);
        label(414, 26 + i * kRow, text, 95);
        AddEdit(QString::fromLatin1(location[i].control), text, QRect(512, 26 + i * kRow, 116, kBoxHeight),
                location[i].limit);
    }

    // Description, lower left.
    const int dx = 125; // the boxes' left edge, right of the labels
    heading(10, 230, QStringLiteral("Description"));
    label(12, 252, QStringLiteral("Category"), 110);
    AddDropList(QStringLiteral("Category"), QStringLiteral("Category"), QRect(dx, 252, 155, kBoxHeight));
    // The button is 24 high against the box's 20 and starts 2 higher, so both share a centre line.
    // Its right edge, 288 + 102 = 390, lines up with the Title and Key Words boxes.
    AddButton(QStringLiteral("Add"), QStringLiteral("&Add/Modify"), QRect(288, 250, 102, 24), MakeFont(13));
    label(12, 276, QStringLiteral("Rating"), 110);
    AddDropList(QStringLiteral("Rating"), QStringLiteral("Rating"), QRect(dx, 276, 72, kBoxHeight));
    label(204, 276, QStringLiteral("Personal Rating"), 96);
    AddDropList(QStringLiteral("PersonalRate"), QStringLiteral("Personal Rating"), QRect(300, 276, 90, kBoxHeight));
    label(12, 300, QStringLiteral("Key Words"), 110);
    AddEdit(QStringLiteral("KeyWords"), QStringLiteral("Key Words"), QRect(dx, 300, 265, kBoxHeight),
            FieldLength(QStringLiteral("KeyWords")));
    label(12, 324, QStringLiteral("Summary"), 110);
    // Built by hand because AddEdit makes single-line boxes; the steps are otherwise alike. The
    // control is called Description while its label reads Summary.
    auto* summary = new QPlainTextEdit(this);
    summary->setGeometry(dx, 324, 265, 38);
    // Tab moves to the next control rather than typing a tab character into the text.
    summary->setTabChangesFocus(true);
    summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Register(summary, QStringLiteral("Description"));
    SetFieldLabel(summary, QStringLiteral("Summary"));
    SetTypingLimit(summary, FieldLength(QStringLiteral("Description")));
    QFont selectFont = MakeFont(12);
    selectFont.setBold(false);
    label(12, 368, QStringLiteral("Oscar Nominations"), 112);
    AddEdit(QStringLiteral("OscarNom"), QStringLiteral("Oscar Nominations"), QRect(dx, 368, 185, kBoxHeight),
            FieldLength(QStringLiteral("OscarNom")));
    AddButton(QStringLiteral("SelOscarNom"), QStringLiteral("Select Oscar"), QRect(315, 367, 75, 22), selectFont);
    label(12, 392, QStringLiteral("Oscar Awards"), 110);
    AddEdit(QStringLiteral("OscarAward"), QStringLiteral("Oscar Awards"), QRect(dx, 392, 185, kBoxHeight),
            FieldLength(QStringLiteral("OscarAward")));
    AddButton(QStringLiteral("SelOscarAward"), QStringLiteral("Select Oscar"), QRect(315, 391, 75, 22), selectFont);

    // Characteristics, lower right: two columns of groups, then the boxes.
    heading(414, 120, QStringLiteral("Characteristics"));
    // The right-hand columns are narrower, so that they end inside the
    // area's frame and the window.
    const auto optionColumn = [this](int x, int y, int width, const QStringList& names, const QStringList& captions) {
        // Names and captions are paired by index, so both lists need the same length. Rows are 16
        // apart: Movie at 158, Television at 174 and Home Video at 190, which ends at 206 where
        // the Format label starts.
        for (int i = 0; i < names.size(); ++i)
            AddOption(names[i], captions[i], QRect(x, y + i * 16, width, 16));
    };
    label(414, 140, QStringLiteral("Content"));
    optionColumn(418, 158, 108, {"Movie", "Television", "HomeVideo"}, {"Movie", "Television", "Home Video"});
    label(414, 206, QStringLiteral("Format"));
    optionColumn(418, 222, 108, {"VHS", "Beta", "LaserDisc", "OtherFormat"}, {"VHS", "Beta", "Laser Disc", "Other"});
    AddEdit(QStringLiteral("OtherFormatStr"), QStringLiteral("Other Format"), QRect(434, 288, 92, kBoxHeight),
            kFormatOtherLength);
    label(534, 140, QStringLiteral("Sound"));
    optionColumn(538, 158, 94, {"Mono", "Stereo", "HiFi"}, {"Mono", "Stereo", "Hi Fi"});
    label(534, 206, QStringLiteral("Picture"));
    // The doubled ampersand shows as one; a single one would mark a shortcut letter instead.
    optionColumn(538, 222, 94, {"BlackWhite", "Color"}, {"B && W", "Color"});
    label(534, 256, QStringLiteral("Speed"));
    AddDropList(QStringLiteral("RecSpeed"), QStringLiteral("Speed"), QRect(530, 274, 102, kBoxHeight));
    label(534, 296, QStringLiteral("Laser Format"), 96);
    AddDropList(QStringLiteral("laserFormat"), QStringLiteral("Laser Format"), QRect(530, 314, 102, kBoxHeight));
    label(414, 322, QStringLiteral("Miscellaneous"), 100);
    AddTick(QStringLiteral("NoiseRed"), QStringLiteral("Noise Reduction"), QRect(418, 344, 122, 16));
    AddTick(QStringLiteral("THX"), QStringLiteral("THX"), QRect(548, 344, 80, 16));
    AddTick(QStringLiteral("SurroundSound"), QStringLiteral("Surround Sound"), QRect(418, 360, 122, 16));
    AddTick(QStringLiteral("CloseCaption"), QStringLiteral("Close Captioned"), QRect(418, 376, 122, 16));
    AddTick(QStringLiteral("OtherMisc"), QStringLiteral("Other"), QRect(418, 392, 60, 16));
    AddEdit(QStringLiteral("OtherMiscStr"), QStringLiteral("Other Miscellaneous"), QRect(480, 390, 148, kBoxHeight),
            kMiscOtherLength);

    // Button row.
    const QFont font = MakeFont(12);
    // The ampersand marks the shortcut letter in the caption; Clear uses l because Cancel has C.
    const char* const buttons[][2] = {
        {"Update", "&Update"}, {"Cancel", "&Cancel"}, {"Clear", "C&lear"}, {"Help", "&Help"}};
    for (int i = 0; i < 4; ++i) {
        AddButton(QString::fromLatin1(buttons[i][0]), QString::fromLatin1(buttons[i][1]),
                  QRect(70 + i * 130, 426, 110, 26), font);
    }

    // Option captions are drawn in the radio-and-check colour, transparently.
    const ColourSet& colours = settings_.config.ColourSets[kEditColourSet];
    // Has to run after the last option and tick box is registered, as it reaches them through
    // controls_.
    for (auto& [name, control] : controls_) {
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)) {
            QPalette p = control->palette();
            p.setColor(QPalette::WindowText, ToQColor(colours[Colour::RadioCheck]));
            control->setPalette(p);
        }
    }

    // False keeps the options in their given order; the blank entry still comes first.
    FillDropList(static_cast<QComboBox*>(Control("laserFormat")), LaserFormatOptions(), false);
    FillDropList(static_cast<QComboBox*>(Control("RecSpeed")), RecSpeedOptions(), false);
    RefillPickLists();

    // These are the boxes whose text is checked when they lose the focus; their events now reach
    // this window's eventFilter before the boxes handle them.
    for (const char* box : {"Year", "RunTime", "ListPrice"})
        Control(QString::fromLatin1(box))->installEventFilter(this);
    connect(static_cast<QPushButton*>(Control("Update")), &QPushButton::clicked, this, &VideoInputWindow::Update);
    // Cancel takes the same route as closing the window from its frame.
    connect(static_cast<QPushButton*>(Control("Cancel")), &QPushButton::clicked, this, &QWidget::close);
    connect(static_cast<QPushButton*>(Control("Clear")), &QPushButton::clicked, this, &VideoInputWindow::Clear);
    connect(static_cast<QPushButton*>(Control("Help")), &QPushButton::clicked, this, [this] {
        ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("Video Input Window"));
    });
    connect(static_cast<QPushButton*>(Control("Add")), &QPushButton::clicked, this, &VideoInputWindow::OpenLists);
    connect(static_cast<QPushButton*>(Control("SelOscarNom")), &QPushButton::clicked, this,
            [this] { OpenOscars(OscarTarget::Nominations); });
    connect(static_cast<QPushButton*>(Control("SelOscarAward")), &QPushButton::clicked, this,
            [this] { OpenOscars(OscarTarget::Awards); });
    // These letters repeat the ones marked in the captions, so a caption's letter and this table
    // have to change together.
    const std::pair<char, const char*> altKeys[] = {
        {'A', "Add"}, {'C', "Cancel"}, {'H', "Help"}, {'L', "Clear"}, {'U', "Update"}};
    for (const auto& [letter, name] : altKeys)
        keys_->AddAltKey(QLatin1Char(letter), static_cast<QAbstractButton*>(Control(QString::fromLatin1(name))));
}

} // namespace kelvra
