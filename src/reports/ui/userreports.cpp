/*
 * Edits one report definition in a window: its name, headers, line count, width, font and options.
 * ShowDefinition loads the controls from def_, the handlers keep the two in step, and Update
 * collects the remaining fields, stores the report, refreshes the Reports window's list and
 * closes. The line count has its own cycle: text is checked when the focus leaves the field, and
 * acceptedLines_ holds the last good value, on which enabling, balancing and storing rely.
 * OpenLine and Update therefore commit that field before anything else.
 */
#include "userreports.h"

#include "editareline.h"
#include "reportswindowlink.h"
#include "userreportslayout.h"

#include "reports/linebalance.h"
#include "reports/reporteditor.h"
#include "reports/reportfontchoice.h"

#include "common/textformat.h"
#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/windowlayer.h"
#include "store/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>

namespace kelvra {

using userreports::ControlName;
using userreports::kWindowName;

void OpenUserReports(Settings& settings, Prompts& prompts, ReportsWindowLink& reports, ReportDefinition& current,
                     bool isNew, int position)
{
    QWidget* owner = reports.Window();
    // An editor already open for this owner is brought forward instead, and the definition and
    // position passed in are not used.
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new UserReportsWindow(settings, prompts, reports, current, isNew, position);
    ShowOwnedWindow(owner, window, true, QPoint(0, 0));
    window->Control(QStringLiteral("Title"))->setFocus();
}

UserReportsWindow::UserReportsWindow(Settings& settings, Prompts& prompts, ReportsWindowLink& reports,
                                     ReportDefinition& current, bool isNew, int position)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings), prompts_(prompts),
      reports_(reports), def_(current), isNew_(isNew), position_(position)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("User Defined Reports"));
    SetFrameSize(this, 640, 460);
    ApplyColourSet(this, settings_.config.ColourSets[ColourSetIndex::Report]);
    AttachFocusOrder(this);
    CreateControls();
    ShowDefinition();
    // Kept for the window's lifetime: NameFieldLeft and Update compare the current name with it to
    // notice a rename.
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

void UserReportsWindow::ShowDefinition()
{
    name_->setText(def_.Name);
    for (int h = 0; h < kReportHeaderCount; ++h)
        headers_[h]->setText(def_.Headers[h]);
    // Both counts start equal, so leaving the field untouched is not taken for a change.
    acceptedLines_ = rememberedLines_ = EffectiveLineCount(def_);
    lines_->setText(NumberText(acceptedLines_, 1, 0));
    ShowWidth(EffectiveCharsPerLine(def_));
    // These three boxes are set silently until the function ends, so loading does not set off what
    // their signals are connected to.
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

// The narrow button is the only record of the width, so the answer changes when ShowWidth sets the
// buttons.
int UserReportsWindow::ReportWidth() const
{
    return narrow_->isChecked() ? kNarrowReport : kWideReport;
}

void UserReportsWindow::ShowWidth(int width)
{
    SetChecked(narrow_, width == kNarrowReport);
    SetChecked(wide_, width != kNarrowReport);
    // Tab reaches only the checked one; the arrows reach both.
    narrow_->setFocusPolicy(narrow_->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
    wide_->setFocusPolicy(wide_->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
}

// True means the key is used up here. Keys with Alt or Ctrl, and keys for other controls, are left
// to their normal handling.
bool UserReportsWindow::HandleKey(QWidget* control, QKeyEvent* key)
{
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    if (control != narrow_ && control != wide_)
        return false;
    // Up and Down move the focus to the other button without checking it, so the report keeps its
    // width.
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        (control == narrow_ ? wide_ : narrow_)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A radio group would click the other button, which asks its question:
    // the width changes only by a click or Enter.
    return key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
}

bool UserReportsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Focus put back after the warning is not a new entry; checking_ is still set then.
    if (watched == lines_ && event->type() == QEvent::FocusIn && !checking_) {
        LinesFieldEntered();
    } else if (watched == lines_ && event->type() == QEvent::KeyPress) {
        // Typing in the field shows that the user has moved on, so a click still waiting to be
        // swallowed is forgotten.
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
    // This is the value that a refused entry falls back to.
    rememberedLines_ = acceptedLines_;
}

// Returns false only when the text was refused. With 5 accepted and an entry that ParseLineCount
// rejects, the user gets the message, the field shows 5 again with its text selected, and the
// focus is back in it.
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
    // With 0 lines there is no line to edit, so focus heading for the first line's button goes to
    // the totals box, before ApplyEnabling sets the buttons anew.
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
    // Without a destination or a mouse reason, the check neither redirects the focus nor marks a
    // click to be swallowed.
    return LinesFieldLeft(nullptr, Qt::OtherFocusReason);
}

// For an existing report, Delete is available only while the name is the one it was opened with:
// typing another name turns it off, and typing the old one back turns it on. A new report keeps it
// disabled.
void UserReportsWindow::NameFieldLeft()
{
    if (isNew_ || closing_)
        return;
    def_.Name = ReportNameFromText(name_->text());
    delete_->setEnabled(def_.Name == openingName_);
}

void UserReportsWindow::Command(QAbstractButton* button, const std::function<void()>& action)
{
    // The mark is cleared whichever button was clicked, so at most one click is swallowed.
    const bool refused = refusedClick_ == button;
    refusedClick_ = nullptr;
    if (!refused)
        action();
}

void UserReportsWindow::SwitchTo(int width)
{
    if (width == ReportWidth())
        return;
    // Only going from wide to narrow asks first. Any answer but Yes leaves the lines and the width
    // as they were.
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
    // The new width is passed along because ReportWidth() still gives the old one until ShowWidth
    // has run.
    BalanceReportLines(def_, width, acceptedLines_);
    ShowWidth(width);
    update();
}

void UserReportsWindow::ChooseFont()
{
    const std::optional<QFont> chosen = prompts_.ChooseFont(this, ChooserFontFromRecord(def_.Font));
    activateWindow();
    if (chosen) {
        def_.Font = RecordFromChosenFont(*chosen);
        // def_.Font already holds the chosen style, so the boxes just follow it without signalling
        // a change.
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
    // Tested after the commit, which may just have lowered the count and disabled this very
    // button.
    if (!opener->isEnabled())
        return;
    ReportLine& edited = line == 0 ? def_.TotalsLine : def_.Lines[line - 1];
    // The callback can run after the window or button has been destroyed; these pointers are null
    // by then, where plain ones would dangle.
    QPointer<UserReportsWindow> self(this);
    QPointer<QPushButton> back(opener);
    OpenEditARepLine(settings_, this, edited, {line}, ReportWidth(), [self, back] {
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
    // The fields go into def_ before the rename question, which compares def_.Name. After Cancel
    // they stay there and the window remains open.
    CollectEditorFields(def_, fields);

    bool asNew = isNew_;
    if (AsksAboutRename(isNew_, openingName_, def_.Name)) {
        const PromptAnswer answer =
            prompts_.Message(this, {kRenameQuestion, QStringLiteral("Warning"), PromptIcon::Stop,
                                    PromptButtons::YesNoCancel, PromptAnswer::Yes, Beep::Stop});
        activateWindow();
        if (answer == PromptAnswer::Cancel)
            return;
        // Yes stores the report as a new one; No stores it with asNew false at position_.
        asNew = answer == PromptAnswer::Yes;
    }
    ReportFileChange change;
    {
        // The block restores the normal cursor before a warning can appear.
        WaitCursor wait;
        change = StoreReport(settings_.WorkDir, def_, asNew, position_);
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
    // Delete by its Alt key does not move the focus, so the typed name is read now; if it differs
    // from the opening name, the button is disabled and nothing is deleted.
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
        // The report is found by its position in the file, not by its name.
        change = RemoveReport(settings_.WorkDir, position_);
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
    // Set before the focus moves to the owner, because the focus leaving a field would otherwise
    // run its checks and could raise the line count message during closing.
    closing_ = true;
    // The owner comes back before this window goes, on every way of closing,
    // and takes the keyboard: no window system hands it on by itself.
    GiveBackTo(parentWidget());
    event->accept();
}

} // namespace kelvra
