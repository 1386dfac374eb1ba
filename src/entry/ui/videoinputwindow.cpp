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

namespace {

const QString kPrefix = QStringLiteral("EditATitle_");
constexpr int kEditColourSet = 2; // the Video Input window and the Oscar picker
constexpr int kRow = 22;
constexpr int kBoxHeight = 20;

} // namespace

VideoInputWindow::VideoInputWindow(AppState& app, Prompts& prompts, MainWindowLink& main, const VideoForm& form,
                                   const QString& key)
    : QWidget(nullptr, Qt::Dialog), app_(app), prompts_(prompts), main_(main), key_(key), shown_(form)
{
    setObjectName(QStringLiteral("EditATitle"));
    setWindowTitle(QStringLiteral("Video Input"));
    setFixedSize(640, 460);
    move(0, 0);
    ApplyColourSet(this, app_.config.ColourSets[kEditColourSet]);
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

void VideoInputWindow::Register(QWidget* control, const QString& name)
{
    SetControlName(control, kPrefix + name);
    control->setFont(MakeFont(12));
    controls_[name] = control;
    SubclassControl(control, keys_);
}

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
    return list;
}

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
    connect(tick, &QAbstractButton::clicked, tick, [tick] { tick->setChecked(!tick->isChecked()); });
    return tick;
}

QPushButton* VideoInputWindow::AddButton(const QString& name, const QString& caption, QRect rect, const QFont& font)
{
    auto* button = new QPushButton(caption, this);
    button->setGeometry(rect);
    button->setAutoDefault(false);
    Register(button, name);
    button->setFont(font);
    return button;
}

void VideoInputWindow::BuildControls()
{
    const auto heading = [this](int x, int y, const QString& text) {
        labels_.push_back({QRect(x, y, 200, 18), text, 16, true});
    };
    const auto label = [this](int x, int y, const QString& text, int width = 80) {
        labels_.push_back({QRect(x, y, width, kBoxHeight), text, 12, false});
    };

    // Video Particulars, top left.
    heading(10, 4, QStringLiteral("Video Particulars"));
    label(12, 26, QStringLiteral("Title"));
    AddEdit(QStringLiteral("Title"), QStringLiteral("Title"), QRect(90, 26, 300, kBoxHeight), 60);
    labels_.push_back({QRect(40, 48, 24, 4 * kRow - 2), QStringLiteral("S T A R S"), 12, false, true});
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("Star%1").arg(i);
        AddEdit(name, QStringLiteral("Star %1").arg(i), QRect(90, 48 + (i - 1) * kRow, 220, kBoxHeight), 25);
    }
    label(12, 136, QStringLiteral("Producer"));
    AddEdit(QStringLiteral("Producer"), QStringLiteral("Producer"), QRect(90, 136, 240, kBoxHeight), 28);
    label(12, 158, QStringLiteral("Director"));
    AddEdit(QStringLiteral("Director"), QStringLiteral("Director"), QRect(90, 158, 240, kBoxHeight), 28);
    label(12, 180, QStringLiteral("Released By"));
    AddEdit(QStringLiteral("ReleasedBy"), QStringLiteral("Released By"), QRect(90, 180, 240, kBoxHeight), 28);
    label(12, 202, QStringLiteral("Year Released"), 90);
    AddEdit(QStringLiteral("Year"), QStringLiteral("Year Released"), QRect(105, 202, 45, kBoxHeight), 4);
    label(190, 202, QStringLiteral("Play Time"), 65);
    AddEdit(QStringLiteral("RunTime"), QStringLiteral("Play Time"), QRect(258, 202, 40, kBoxHeight), 3);

    // Location & Value, top right.
    heading(414, 4, QStringLiteral("Location & Value"));
    const char* const location[][3] = {{"TapeNum", "Media Number", "10"},
                                       {"CounterStart", "Counter Start", "8"},
                                       {"CounterStop", "Counter End", "8"},
                                       {"ListPrice", "List Price", "12"}};
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromLatin1(location[i][1]);
        label(414, 26 + i * kRow, text, 95);
        AddEdit(QString::fromLatin1(location[i][0]), text, QRect(512, 26 + i * kRow, 116, kBoxHeight),
                QString::fromLatin1(location[i][2]).toInt());
    }

    // Description, lower left.
    const int dx = 125; // the boxes' left edge, right of the labels
    heading(10, 230, QStringLiteral("Description"));
    label(12, 252, QStringLiteral("Category"), 110);
    AddDropList(QStringLiteral("Category"), QStringLiteral("Category"), QRect(dx, 252, 155, kBoxHeight));
    AddButton(QStringLiteral("Add"), QStringLiteral("&Add/Modify"), QRect(288, 250, 102, 24), MakeFont(13));
    label(12, 276, QStringLiteral("Rating"), 110);
    AddDropList(QStringLiteral("Rating"), QStringLiteral("Rating"), QRect(dx, 276, 72, kBoxHeight));
    label(204, 276, QStringLiteral("Personal Rating"), 96);
    AddDropList(QStringLiteral("PersonalRate"), QStringLiteral("Personal Rating"), QRect(300, 276, 90, kBoxHeight));
    label(12, 300, QStringLiteral("Key Words"), 110);
    AddEdit(QStringLiteral("KeyWords"), QStringLiteral("Key Words"), QRect(dx, 300, 265, kBoxHeight), 80);
    label(12, 324, QStringLiteral("Summary"), 110);
    auto* summary = new QPlainTextEdit(this);
    summary->setGeometry(dx, 324, 265, 38);
    summary->setTabChangesFocus(true);
    summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Register(summary, QStringLiteral("Description"));
    SetFieldLabel(summary, QStringLiteral("Summary"));
    SetTypingLimit(summary, 110);
    QFont selectFont = MakeFont(12);
    selectFont.setBold(false);
    label(12, 368, QStringLiteral("Oscar Nominations"), 112);
    AddEdit(QStringLiteral("OscarNom"), QStringLiteral("Oscar Nominations"), QRect(dx, 368, 185, kBoxHeight), 110);
    AddButton(QStringLiteral("SelOscarNom"), QStringLiteral("Select Oscar"), QRect(315, 367, 75, 22), selectFont);
    label(12, 392, QStringLiteral("Oscar Awards"), 110);
    AddEdit(QStringLiteral("OscarAward"), QStringLiteral("Oscar Awards"), QRect(dx, 392, 185, kBoxHeight), 110);
    AddButton(QStringLiteral("SelOscarAward"), QStringLiteral("Select Oscar"), QRect(315, 391, 75, 22), selectFont);

    // Characteristics, lower right: two columns of groups, then the boxes.
    heading(414, 120, QStringLiteral("Characteristics"));
    const auto optionColumn = [this](int x, int y, const QStringList& names, const QStringList& captions) {
        for (int i = 0; i < names.size(); ++i)
            AddOption(names[i], captions[i], QRect(x, y + i * 16, 108, 16));
    };
    label(414, 140, QStringLiteral("Content"));
    optionColumn(418, 158, {"Movie", "Television", "HomeVideo"}, {"Movie", "Television", "Home Video"});
    label(414, 206, QStringLiteral("Format"));
    optionColumn(418, 222, {"VHS", "Beta", "LaserDisc", "OtherFormat"}, {"VHS", "Beta", "Laser Disc", "Other"});
    AddEdit(QStringLiteral("OtherFormatStr"), QStringLiteral("Other Format"), QRect(434, 288, 92, kBoxHeight),
            kFormatOtherLength);
    label(534, 140, QStringLiteral("Sound"));
    optionColumn(538, 158, {"Mono", "Stereo", "HiFi"}, {"Mono", "Stereo", "Hi Fi"});
    label(534, 206, QStringLiteral("Picture"));
    optionColumn(538, 222, {"BlackWhite", "Color"}, {"B && W", "Color"});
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
    const char* const buttons[][2] = {
        {"Update", "&Update"}, {"Cancel", "&Cancel"}, {"Clear", "C&lear"}, {"Help", "&Help"}};
    for (int i = 0; i < 4; ++i) {
        AddButton(QString::fromLatin1(buttons[i][0]), QString::fromLatin1(buttons[i][1]),
                  QRect(70 + i * 130, 426, 110, 26), font);
    }

    // Option captions are drawn in the radio-and-check colour, transparently.
    const ColourSet& colours = app_.config.ColourSets[kEditColourSet];
    for (auto& [name, control] : controls_) {
        if (qobject_cast<QRadioButton*>(control) || qobject_cast<QCheckBox*>(control)) {
            QPalette p = control->palette();
            p.setColor(QPalette::WindowText, ToQColor(colours[Colour::RadioCheck]));
            control->setPalette(p);
        }
    }

    FillDropList(static_cast<QComboBox*>(Control("laserFormat")), LaserFormatOptions(), false);
    FillDropList(static_cast<QComboBox*>(Control("RecSpeed")), RecSpeedOptions(), false);
    RefillPickLists();

    for (const char* box : {"Year", "RunTime", "ListPrice"})
        Control(QString::fromLatin1(box))->installEventFilter(this);
    connect(static_cast<QPushButton*>(Control("Update")), &QPushButton::clicked, this, &VideoInputWindow::Update);
    connect(static_cast<QPushButton*>(Control("Cancel")), &QPushButton::clicked, this, &QWidget::close);
    connect(static_cast<QPushButton*>(Control("Clear")), &QPushButton::clicked, this, &VideoInputWindow::Clear);
    connect(static_cast<QPushButton*>(Control("Help")), &QPushButton::clicked, this, [this] {
        ShowHelp(this, app_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("Video Input Window"));
    });
    connect(static_cast<QPushButton*>(Control("Add")), &QPushButton::clicked, this, &VideoInputWindow::OpenLists);
    connect(static_cast<QPushButton*>(Control("SelOscarNom")), &QPushButton::clicked, this,
            [this] { OpenOscars(OscarTarget::Nominations); });
    connect(static_cast<QPushButton*>(Control("SelOscarAward")), &QPushButton::clicked, this,
            [this] { OpenOscars(OscarTarget::Awards); });
    const std::pair<char, const char*> altKeys[] = {
        {'A', "Add"}, {'C', "Cancel"}, {'H', "Help"}, {'L', "Clear"}, {'U', "Update"}};
    for (const auto& [letter, name] : altKeys)
        keys_->AddAltKey(QLatin1Char(letter), static_cast<QAbstractButton*>(Control(QString::fromLatin1(name))));
}

void VideoInputWindow::RefillPickLists()
{
    auto* category = static_cast<QComboBox*>(Control("Category"));
    auto* personal = static_cast<QComboBox*>(Control("PersonalRate"));
    auto* rating = static_cast<QComboBox*>(Control("Rating"));
    FillDropList(category, app_.lists.Categories.entries, true);
    FillDropList(personal, app_.lists.PersonalRatings.entries, true);
    FillDropList(rating, app_.lists.Ratings.entries, false);
    SelectExactText(category, savedCategory_);
    SelectExactText(personal, savedPersonalRate_);
    SelectExactText(rating, savedRating_);
}

void VideoInputWindow::ShowForm(const VideoForm& f)
{
    const auto text = [this](const char* name, const QString& value) {
        SetBoxText(static_cast<QLineEdit*>(Control(QString::fromLatin1(name))), value);
    };
    text("Title", f.Title);
    text("Star1", f.Star1);
    text("Star2", f.Star2);
    text("Star3", f.Star3);
    text("Star4", f.Star4);
    text("Producer", f.Producer);
    text("Director", f.Director);
    text("ReleasedBy", f.ReleasedBy);
    text("Year", f.Year);
    text("RunTime", f.RunTime);
    text("TapeNum", f.TapeNum);
    text("CounterStart", f.CounterStart);
    text("CounterStop", f.CounterStop);
    text("ListPrice", f.ListPrice);
    text("KeyWords", f.KeyWords);
    text("OscarNom", f.OscarNom);
    text("OscarAward", f.OscarAward);
    text("OtherFormatStr", f.OtherFormatStr);
    text("OtherMiscStr", f.OtherMiscStr);
    SetBoxText(static_cast<QPlainTextEdit*>(Control("Description")), f.Description);

    const int selected[] = {f.Content, f.Format, f.Sound, f.Picture};
    for (size_t g = 0; g < VideoInputOptionGroups().size(); ++g) {
        const QStringList& group = VideoInputOptionGroups()[g];
        for (int i = 0; i < group.size(); ++i)
            static_cast<QAbstractButton*>(Control(group[i]))->setChecked(i == selected[g]);
    }
    const char* const ticks[] = {"NoiseRed", "SurroundSound", "CloseCaption", "THX"};
    for (int i = 0; i < 4; ++i)
        static_cast<QAbstractButton*>(Control(QString::fromLatin1(ticks[i])))->setChecked(f.Misc[i]);
    static_cast<QAbstractButton*>(Control("OtherMisc"))->setChecked(f.OtherMisc);

    SelectExactText(static_cast<QComboBox*>(Control("Category")), f.Category.selected);
    SelectExactText(static_cast<QComboBox*>(Control("PersonalRate")), f.PersonalRate.selected);
    SelectExactText(static_cast<QComboBox*>(Control("Rating")), f.Rating.selected);
    SelectExactText(static_cast<QComboBox*>(Control("RecSpeed")), f.RecSpeed.selected);
    SelectExactText(static_cast<QComboBox*>(Control("laserFormat")), f.LaserFormat.selected);
}

VideoForm VideoInputWindow::ReadForm() const
{
    VideoForm f;
    const auto text = [this](const char* name) {
        return static_cast<QLineEdit*>(Control(QString::fromLatin1(name)))->text();
    };
    f.Title = text("Title");
    f.Star1 = text("Star1");
    f.Star2 = text("Star2");
    f.Star3 = text("Star3");
    f.Star4 = text("Star4");
    f.Producer = text("Producer");
    f.Director = text("Director");
    f.ReleasedBy = text("ReleasedBy");
    f.Year = text("Year");
    f.RunTime = text("RunTime");
    f.TapeNum = text("TapeNum");
    f.CounterStart = text("CounterStart");
    f.CounterStop = text("CounterStop");
    f.ListPrice = text("ListPrice");
    f.KeyWords = text("KeyWords");
    f.OscarNom = text("OscarNom");
    f.OscarAward = text("OscarAward");
    f.OtherFormatStr = text("OtherFormatStr");
    f.OtherMiscStr = text("OtherMiscStr");
    f.Description = static_cast<QPlainTextEdit*>(Control("Description"))->toPlainText();

    int* selected[] = {&f.Content, &f.Format, &f.Sound, &f.Picture};
    for (size_t g = 0; g < VideoInputOptionGroups().size(); ++g) {
        const QStringList& group = VideoInputOptionGroups()[g];
        *selected[g] = -1;
        for (int i = 0; i < group.size(); ++i) {
            if (static_cast<QAbstractButton*>(Control(group[i]))->isChecked())
                *selected[g] = i;
        }
    }
    const char* const ticks[] = {"NoiseRed", "SurroundSound", "CloseCaption", "THX"};
    for (int i = 0; i < 4; ++i)
        f.Misc[i] = static_cast<QAbstractButton*>(Control(QString::fromLatin1(ticks[i])))->isChecked();
    f.OtherMisc = static_cast<QAbstractButton*>(Control("OtherMisc"))->isChecked();

    const auto drop = [this](const char* name, const DropChoice& was) {
        return DropChoice{SelectedText(static_cast<QComboBox*>(Control(QString::fromLatin1(name)))), was.loaded};
    };
    f.Category = drop("Category", shown_.Category);
    f.PersonalRate = drop("PersonalRate", shown_.PersonalRate);
    f.Rating = drop("Rating", shown_.Rating);
    f.RecSpeed = drop("RecSpeed", shown_.RecSpeed);
    f.LaserFormat = drop("laserFormat", shown_.LaserFormat);
    return f;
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
        if (w->objectName().startsWith(kPrefix))
            return w->objectName().mid(kPrefix.size());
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
    box->setFocus(Qt::OtherFocusReason);
    checking_ = false;
}

void VideoInputWindow::RunLeaveCheck(QLineEdit* box)
{
    if (checking_ || closing_ || !isVisible())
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
    WaitCursor wait;
    const bool insert = app_.entryMode != EntryMode::Edit;
    if (StoreFormAsVideo(app_, ReadForm(), insert, key_) == ExchangeResult::VideoGone)
        prompts_.Warn(this, kVideoGoneText, kVideoGoneCaption);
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
    OpenListMaintenance(app_, prompts_, this, [self] {
        if (self)
            self->RefillPickLists();
    });
}

void VideoInputWindow::OpenOscars(OscarTarget target)
{
    QPointer<QLineEdit> box(
        static_cast<QLineEdit*>(Control(target == OscarTarget::Nominations ? "OscarNom" : "OscarAward")));
    OpenOscarPicker(app_, this, target, [box](const QString& text) {
        if (box)
            SetBoxText(box, text);
    });
}

void VideoInputWindow::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    // The owner comes back before this window goes, on every way of closing.
    if (QWidget* owner = parentWidget())
        owner->setEnabled(true);
    event->accept();
}

void VideoInputWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = app_.config.ColourSets[kEditColourSet];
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
