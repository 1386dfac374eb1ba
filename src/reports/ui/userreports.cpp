#include "userreports.h"

#include "charlimit.h"
#include "editareline.h"
#include "linemappainter.h"
#include "reportswindowlink.h"

#include "reports/linebalance.h"
#include "reports/linemap.h"
#include "reports/reporteditor.h"
#include "reports/reportfontchoice.h"

#include "common/textformat.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/appstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>

namespace kelvra {

namespace {

const QString kWindowName = QStringLiteral("UserReports");
constexpr int kReportColourSet = 3;     // colour set 4
const QRect kMapRect(7, 295, 619, 157); // 7, 295 to 625, 451
constexpr int kMapStrip = 13;

// A radio button that a click does not check: the window decides.
class WidthRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

QString ControlName(const QString& name)
{
    return kWindowName + QLatin1Char('_') + name;
}

QRect EditLineRect(int n)
{
    return n % 2 == 1 ? QRect(221, (n / 2) * 33 + 61, 95, 27) : QRect(321, (n / 2) * 33 + 28, 95, 27);
}

struct Caption {
    const char* text;
    QRect rect;
    Qt::Alignment align;
};
const Caption kCaptions[] = {
    {"Report Name", {13, 10, 189, 18}, Qt::AlignLeft},
    {"Report Width", {17, 62, 186, 18}, Qt::AlignLeft},
    {"Report Font", {14, 134, 190, 18}, Qt::AlignLeft},
    {"Miscellaneous", {17, 205, 186, 18}, Qt::AlignLeft},
    {"Create/Modify Report Content", {221, 10, 195, 18}, Qt::AlignHCenter},
    {"Number of Lines", {221, 30, 136, 20}, Qt::AlignRight},
    {"Report Titles", {433, 10, 189, 18}, Qt::AlignLeft},
};
// The raised frames around the groups.
const QRect kFrames[] = {{5, 5, 205, 52},    {5, 59, 205, 68},  {5, 129, 205, 72},  {5, 203, 205, 86},
                         {214, 5, 210, 284}, {428, 5, 200, 97}, {440, 191, 180, 96}};

} // namespace

void OpenUserReports(AppState& app, Prompts& prompts, ReportsWindowLink& reports, ReportDefinition& current, bool isNew,
                     int position)
{
    QWidget* owner = reports.Window();
    if (owner) {
        if (auto* open = owner->findChild<UserReportsWindow*>(kWindowName)) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* window = new UserReportsWindow(app, prompts, reports, current, isNew, position);
    window->move(0, 0);
    ShowOwnedWindow(owner, window, true);
    window->Control(QStringLiteral("Title"))->setFocus();
}

UserReportsWindow::UserReportsWindow(AppState& app, Prompts& prompts, ReportsWindowLink& reports,
                                     ReportDefinition& current, bool isNew, int position)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), app_(app), prompts_(prompts), reports_(reports),
      def_(current), isNew_(isNew), position_(position)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("User Defined Reports"));
    setFixedSize(640, 460);
    ApplyColourSet(this, app_.config.ColourSets[kReportColourSet]);
    AttachFocusOrder(this);
    CreateControls();
    ShowDefinition();
    openingName_ = def_.Name;
    delete_->setEnabled(!isNew_);
    ApplyEnabling();
}

UserReportsWindow::~UserReportsWindow()
{
    DetachFocusOrder(this);
}

QWidget* UserReportsWindow::Control(const QString& name) const
{
    return findChild<QWidget*>(ControlName(name));
}

void UserReportsWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    keys->SetExtraHandler([this](QWidget* control, QKeyEvent* key) { return HandleKey(control, key); });
    const QFont font = MakeFont(12);
    const QColor buttonText = ToQColor(app_.config.ColourSets[kReportColourSet][Colour::RadioCheck]);

    const auto place = [&](QWidget* control, const QString& name, const QRect& rect, int position) {
        SetControlName(control, ControlName(name));
        control->setGeometry(rect);
        control->setFont(font);
        if (position > 0)
            order->SetFocusOrder(control, position);
        SubclassControl(control, keys);
    };
    const auto edit = [&](const QString& name, const QString& label, const QRect& rect, int limit, int position) {
        auto* box = new QLineEdit(this);
        place(box, name, rect, position);
        SetFieldLabel(box, label);
        LimitTyping(box, limit);
        return box;
    };
    // A closed control's caption is the set's dark 3D colour: it looks
    // closed and still reads on the window's background.
    const QColor closedText = ToQColor(app_.config.ColourSets[kReportColourSet][Colour::Dark3D]);
    const auto tinted = [&](QAbstractButton* b, QPalette::ColorRole role) {
        QPalette palette = b->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, buttonText);
        palette.setColor(QPalette::Disabled, role, closedText);
        b->setPalette(palette);
    };
    const auto radio = [&](const QString& name, const char* text, const QRect& rect, int position) {
        auto* b = new WidthRadio(QLatin1String(text), this);
        b->setAutoExclusive(false);
        place(b, name, rect, position);
        tinted(b, QPalette::WindowText);
        return b;
    };
    const auto check = [&](const QString& name, const char* text, const QRect& rect, int position) {
        auto* b = new QCheckBox(QLatin1String(text), this);
        place(b, name, rect, position);
        tinted(b, QPalette::WindowText);
        return b;
    };
    const auto button = [&](const QString& name, const QString& text, const QRect& rect, int position,
                            std::function<void()> action) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        place(b, name, rect, position);
        tinted(b, QPalette::ButtonText);
        connect(b, &QPushButton::clicked, this, [this, b, action = std::move(action)] { Command(b, action); });
        return b;
    };

    name_ = edit(QStringLiteral("Title"), QStringLiteral("Report Name"), {13, 30, 189, 20}, kReportNameLength, 1);
    narrow_ = radio(QStringLiteral("80Chars"), "90 characters per line", {17, 81, 186, 19}, 2);
    wide_ = radio(QStringLiteral("120Chars"), "120 characters per line", {17, 100, 186, 19}, 3);
    font_ = edit(QStringLiteral("Font"), QStringLiteral("Report Font"), {14, 154, 190, 20}, kFaceNameSize - 1, 0);
    font_->setReadOnly(true);
    font_->setFocusPolicy(Qt::NoFocus);
    // Only Select changes the face: the field does not look typeable.
    QPalette fontPalette = font_->palette();
    fontPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    font_->setPalette(fontPalette);
    bold_ = check(QStringLiteral("Bold"), "Bold", {15, 178, 53, 16}, 4);
    italic_ = check(QStringLiteral("Italic"), "Italic", {76, 178, 53, 16}, 5);
    select_ =
        button(QStringLiteral("Select"), QStringLiteral("&Select"), {143, 176, 60, 19}, 6, [this] { ChooseFont(); });
    colHead_ = check(QStringLiteral("ColHead"), "Column Headers", {17, 225, 186, 19}, 7);
    pageNumbers_ = check(QStringLiteral("PageNumbers"), "Page Numbers", {17, 244, 186, 19}, 8);
    lines_ = edit(QStringLiteral("NumLines"), QStringLiteral("Number of Lines"), {362, 30, 30, 20}, 2, 9);
    for (int n = 1; n <= kMaxReportLines; ++n)
        editLines_[n - 1] = button(QStringLiteral("EditLine[%1]").arg(n), QStringLiteral("Modify Line %1").arg(n),
                                   EditLineRect(n), 9 + n, [this, n] { OpenLine(n); });
    totals_ = check(QStringLiteral("Totals"), "Totals", {231, 262, 86, 19}, 22);
    editTotals_ = button(QStringLiteral("EditTotalsLine"), QStringLiteral("Mod &Totals Line"), {321, 259, 95, 27}, 23,
                         [this] { OpenLine(0); });
    for (int h = 0; h < kReportHeaderCount; ++h)
        headers_[h] = edit(QStringLiteral("Header%1").arg(h + 1), QStringLiteral("Report Title %1").arg(h + 1),
                           {433, 30 + 23 * h, 189, 20}, kReportHeaderLength, 24 + h);
    update_ = button(QStringLiteral("Update"), QStringLiteral("&Update"), {452, 201, 74, 34}, 27, [this] { Update(); });
    cancel_ = button(QStringLiteral("Cancel"), QStringLiteral("&Cancel"), {534, 201, 74, 34}, 28,
                     [this] { EndWindow(this); });
    delete_ = button(QStringLiteral("Delete"), QStringLiteral("&Delete"), {452, 244, 74, 34}, 29, [this] { Delete(); });
    help_ = button(QStringLiteral("Help"), QStringLiteral("&Help"), {534, 244, 74, 34}, 30, [this] {
        ShowHelp(this, app_.WorkFile(QStringLiteral("Kelvra2.HLP")), QStringLiteral("User Definable Reports"));
    });

    keys->AddAltKey(QLatin1Char('C'), cancel_);
    keys->AddAltKey(QLatin1Char('H'), help_);
    keys->AddAltKey(QLatin1Char('S'), select_);
    keys->AddAltKey(QLatin1Char('U'), update_);
    keys->AddAltKey(QLatin1Char('D'), delete_);
    keys->AddAltKey(QLatin1Char('T'), editTotals_);

    connect(narrow_, &QRadioButton::clicked, this, [this] { Command(narrow_, [this] { SwitchTo(kNarrowReport); }); });
    connect(wide_, &QRadioButton::clicked, this, [this] { Command(wide_, [this] { SwitchTo(kWideReport); }); });
    // However a box changed (a click, the keyboard, assistive technology),
    // the definition follows it.
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) { SetBold(def_.Font, on); });
    connect(italic_, &QCheckBox::toggled, this, [this](bool on) { SetItalic(def_.Font, on); });
    connect(totals_, &QCheckBox::toggled, this, [this] { ApplyEnabling(); });
    name_->installEventFilter(this);
    lines_->installEventFilter(this);
}

void UserReportsWindow::ShowDefinition()
{
    name_->setText(def_.Name);
    for (int h = 0; h < kReportHeaderCount; ++h)
        headers_[h]->setText(def_.Headers[h]);
    acceptedLines_ = rememberedLines_ = EffectiveLineCount(def_);
    lines_->setText(NumberText(acceptedLines_, 1, 0));
    ShowWidth(EffectiveCharsPerLine(def_));
    const QSignalBlocker blockBold(bold_), blockItalic(italic_), blockTotals(totals_);
    colHead_->setChecked(def_.ColumnHeaders != 0);
    pageNumbers_->setChecked(def_.PageNumbers != 0);
    totals_->setChecked(def_.Totals != 0);
    bold_->setChecked(IsBold(def_.Font));
    italic_->setChecked(IsItalic(def_.Font));
    font_->setText(def_.Font.FaceName);
}

void UserReportsWindow::ApplyEnabling()
{
    const EditorEnabling e = EnablingRules(acceptedLines_, totals_->isChecked());
    colHead_->setEnabled(e.columnHeaders);
    editTotals_->setEnabled(e.modifyTotalsLine);
    for (int n = 1; n <= kMaxReportLines; ++n)
        editLines_[n - 1]->setEnabled(n <= e.modifyLines);
}

int UserReportsWindow::ReportWidth() const
{
    return narrow_->isChecked() ? kNarrowReport : kWideReport;
}

void UserReportsWindow::ShowWidth(int width)
{
    narrow_->setChecked(width == kNarrowReport);
    wide_->setChecked(width != kNarrowReport);
    // Tab reaches only the checked one; the arrows reach both.
    narrow_->setFocusPolicy(narrow_->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
    wide_->setFocusPolicy(wide_->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
}

bool UserReportsWindow::HandleKey(QWidget* control, QKeyEvent* key)
{
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && (control == narrow_ || control == wide_)) {
        (control == narrow_ ? wide_ : narrow_)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool UserReportsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lines_ && event->type() == QEvent::FocusIn && !checking_) {
        LinesFieldEntered();
    } else if (watched == lines_ && event->type() == QEvent::KeyPress) {
        refusedClick_ = nullptr;
    } else if (event->type() == QEvent::FocusOut && (watched == lines_ || watched == name_)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus does not leave the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == name_)
                NameFieldLeft();
            else
                LinesFieldLeft(QApplication::focusWidget(), reason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UserReportsWindow::LinesFieldEntered()
{
    rememberedLines_ = acceptedLines_;
}

bool UserReportsWindow::LinesFieldLeft(QWidget* destination, Qt::FocusReason reason)
{
    // Closing takes the focus away without the user leaving the field; and
    // while the message is up, the field is not being left again.
    if (checking_ || closing_ || !isVisible())
        return true;
    const std::optional<int> count = ParseLineCount(lines_->text());
    if (!count) {
        checking_ = true;
        // The press that took the focus away was answered by the message;
        // its release must not go on to click the control.
        refusedClick_ = reason == Qt::MouseFocusReason ? destination : nullptr;
        prompts_.Warn(this, InvalidLineCountText(), QStringLiteral("Error"));
        acceptedLines_ = rememberedLines_;
        lines_->setText(NumberText(acceptedLines_, 1, 0));
        // The box had the keyboard; without a window manager nothing gives it back.
        activateWindow();
        lines_->setFocus(Qt::OtherFocusReason);
        lines_->selectAll();
        checking_ = false;
        return false;
    }
    acceptedLines_ = *count;
    lines_->setText(NumberText(acceptedLines_, 1, 0));
    if (acceptedLines_ != rememberedLines_) {
        if (acceptedLines_ == 0 && destination == editLines_[0])
            totals_->setFocus(Qt::TabFocusReason);
        update();
    }
    ApplyEnabling();
    if (acceptedLines_ >= 1 && destination == totals_ && reason == Qt::TabFocusReason)
        editLines_[0]->setFocus(Qt::TabFocusReason);
    rememberedLines_ = acceptedLines_;
    return true;
}

bool UserReportsWindow::CommitLinesField()
{
    // A command by its Alt key leaves the field without the focus moving.
    if (lines_->text() == NumberText(acceptedLines_, 1, 0))
        return true;
    return LinesFieldLeft(nullptr, Qt::OtherFocusReason);
}

void UserReportsWindow::NameFieldLeft()
{
    if (isNew_ || closing_)
        return;
    def_.Name = ReportNameFromText(name_->text());
    delete_->setEnabled(def_.Name == openingName_);
}

void UserReportsWindow::Command(QAbstractButton* button, const std::function<void()>& action)
{
    const bool refused = refusedClick_ == button;
    refusedClick_ = nullptr;
    if (!refused)
        action();
}

void UserReportsWindow::SwitchTo(int width)
{
    if (width == ReportWidth())
        return;
    if (width == kNarrowReport) {
        const PromptAnswer answer =
            prompts_.Message(this, {kNarrowQuestion, QStringLiteral("Warning"), PromptIcon::Stop, PromptButtons::YesNo,
                                    PromptAnswer::No, Beep::Stop});
        activateWindow();
        if (answer != PromptAnswer::Yes) {
            wide_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    BalanceReportLines(def_, width);
    ShowWidth(width);
    update();
}

void UserReportsWindow::ChooseFont()
{
    const std::optional<QFont> chosen = prompts_.ChooseFont(this, ChooserFontFromRecord(def_.Font));
    activateWindow();
    if (chosen) {
        def_.Font = RecordFromChosenFont(*chosen);
        const QSignalBlocker blockBold(bold_), blockItalic(italic_);
        bold_->setChecked(IsBold(def_.Font));
        italic_->setChecked(IsItalic(def_.Font));
        font_->setText(def_.Font.FaceName);
    }
    select_->setFocus(Qt::OtherFocusReason);
}

void UserReportsWindow::OpenLine(int line)
{
    if (!CommitLinesField())
        return;
    QPushButton* opener = line == 0 ? editTotals_ : editLines_[line - 1];
    if (!opener->isEnabled())
        return;
    ReportLine& edited = line == 0 ? def_.TotalsLine : def_.Lines[line - 1];
    QPointer<UserReportsWindow> self(this);
    QPointer<QPushButton> back(opener);
    OpenEditARepLine(app_, this, edited, {line}, ReportWidth(), [self, back] {
        if (!self)
            return;
        self->update();
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    });
}

void UserReportsWindow::Update()
{
    if (!CommitLinesField())
        return;
    EditorFields fields;
    fields.name = name_->text();
    for (int h = 0; h < kReportHeaderCount; ++h)
        fields.headers[h] = headers_[h]->text();
    fields.lineCount = acceptedLines_;
    fields.charsPerLine = ReportWidth();
    fields.columnHeaders = colHead_->isChecked();
    fields.pageNumbers = pageNumbers_->isChecked();
    fields.totals = totals_->isChecked();
    CollectEditorFields(def_, fields);

    bool asNew = isNew_;
    if (AsksAboutRename(isNew_, openingName_, def_.Name)) {
        const PromptAnswer answer =
            prompts_.Message(this, {kRenameQuestion, QStringLiteral("Warning"), PromptIcon::Stop,
                                    PromptButtons::YesNoCancel, PromptAnswer::Yes, Beep::Stop});
        activateWindow();
        if (answer == PromptAnswer::Cancel)
            return;
        asNew = answer == PromptAnswer::Yes;
    }
    ReportFileChange change;
    {
        WaitCursor wait;
        change = StoreReport(app_.WorkDir, def_, asNew, position_);
    }
    if (!change.ok) {
        // Nothing was written; everything typed stays for another try.
        prompts_.Warn(this, change.message, QStringLiteral("Error"));
        activateWindow();
        return;
    }
    reports_.ShowReportList(change.names, change.position);
    EndWindow(this);
}

void UserReportsWindow::Delete()
{
    NameFieldLeft();
    if (!delete_->isEnabled())
        return;
    const PromptAnswer answer = prompts_.Ask(this, kDeleteQuestion, QStringLiteral("Warning"));
    activateWindow();
    if (answer != PromptAnswer::Yes)
        return;
    ReportFileChange change;
    {
        WaitCursor wait;
        change = RemoveReport(app_.WorkDir, position_);
    }
    if (!change.ok) {
        prompts_.Warn(this, change.message, QStringLiteral("Error"));
        activateWindow();
        return;
    }
    reports_.ShowReportList(change.names, 0);
    EndWindow(this);
}

void UserReportsWindow::closeEvent(QCloseEvent* event)
{
    // While a line editor is open this window is disabled and stays.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    closing_ = true;
    // The owner comes back before this window goes, on every way of closing,
    // and takes the keyboard: no window system hands it on by itself.
    if (QWidget* owner = parentWidget()) {
        owner->setEnabled(true);
        owner->activateWindow();
        owner->setFocus(Qt::ActiveWindowFocusReason);
    }
    event->accept();
}

void UserReportsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = app_.config.ColourSets[kReportColourSet];
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    for (const QRect& frame : kFrames)
        DrawBevel(painter, frame, 1, light, dark);

    painter.setFont(MakeFont(12));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    for (const Caption& c : kCaptions)
        painter.drawText(c.rect, c.align | Qt::AlignVCenter, QLatin1String(c.text));
    painter.drawLine(227, 54, 414, 54);

    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(kMapRect.adjusted(0, 0, -1, -1));
    const int width = ReportWidth();
    for (int n = 0; n < std::min(acceptedLines_, kMaxReportLines); ++n)
        PaintLineMap(painter, LineMapCells(def_.Lines[n], width, kMapRect.left(), kMapRect.right()),
                     kMapRect.top() + n * kMapStrip, kMapStrip);
}

} // namespace kelvra
