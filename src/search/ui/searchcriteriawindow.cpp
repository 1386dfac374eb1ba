/*
 * Takes the user's search criteria, runs the search and hands the resulting table to the main
 * window. Values travel from the controls into a SearchForm, from there into SearchCriteria, and
 * back the same way when the window opens. Ok stores the criteria before it calls RunSearch; a
 * search that finds records ends the window, while the other outcomes keep it open and show a
 * message. Since a search can replace the table handles the view reads through, the main window
 * gets its new table before any such message appears. The Year field is also checked when it loses
 * the focus.
 */
#include "searchcriteriawindow.h"

#include "store/collection.h"
#include "store/fieldcatalogue.h"
#include "store/settings.h"

#include "mainwin/layer/controlservices.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/mainwindowlink.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/typinglimit.h"
#include "mainwin/layer/windowlayer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace kelvra {

namespace {

// Serves as the object name, as the key by which an open window is found again, and as the prefix
// of the control names.
const QString kWindowName = QStringLiteral("GetSearchCriteria");
constexpr int kFrameWidth = 610;
constexpr int kClientHeight = 409;
constexpr int kFirstRow = 14;
// Sixteen rows, twelve edit boxes and then four lists, share this step. The last starts at 14 + 24
// * 15 = 374 and ends at 394, inside the fields frame; another row would need a taller frame and
// window.
constexpr int kRowStep = 24;
constexpr int kRowHeight = 20;
constexpr int kLabelLeft = 8;
constexpr int kLabelRight = 136;
constexpr int kFieldLeft = 142;
const QRect kFieldsFrame(4, 6, 488, 396);
const QRect kButtonFrame(500, 6, 104, 176);

// Pixel widths of the edit boxes, in focus order.
constexpr std::array<int, SearchEdit::Count> kEditWidths = {340, 230, 230, 230, 230, 230, 50, 100, 340, 340, 340, 340};
// The lists share one width, unlike the edit boxes, whose widths are indexed by SearchEdit.
constexpr int kListWidth = 200;

// Puts the window's name before the control's: "Ok" becomes "GetSearchCriteria_Ok".
QString ControlName(const char* name)
{
    return kWindowName + QLatin1Char('_') + QLatin1String(name);
}

// Used for the fields as well as their painted labels, which keeps the two on one line. Lists pass
// SearchEdit::Count + l, so the first list is row 12 at top 302.
int RowTop(int row)
{
    return kFirstRow + kRowStep * row;
}

} // namespace

void OpenSearchCriteria(Collection& collection, Settings& settings, SearchCriteria& criteria, Prompts& prompts,
                        MainWindowLink& main)
{
    QWidget* owner = main.Window();
    // An open search window is raised instead of creating a second one, and what was typed in it
    // stays.
    if (RaiseOwnedWindow(owner, kWindowName))
        return;
    auto* window = new SearchCriteriaWindow(collection, settings, criteria, prompts, main);
    ShowOwnedWindow(owner, window, true, QPoint(15, 20));
    // Reaches the Title field through the focus proxy set in the constructor.
    window->setFocus();
}

// The order of the steps matters: CreateControls fetches the focus order attached just before it,
// ShowCriteria needs the filled lists, and the focus proxy needs the Title box.
SearchCriteriaWindow::SearchCriteriaWindow(Collection& collection, Settings& settings, SearchCriteria& criteria,
                                           Prompts& prompts, MainWindowLink& main)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), collection_(collection), settings_(settings),
      criteria_(criteria), prompts_(prompts), main_(main)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Search Criteria"));
    SetFrameSize(this, kFrameWidth, kClientHeight);
    ApplyColourSet(this, settings_.config.ColourSets[ColourSetIndex::Search]);
    AttachFocusOrder(this);
    CreateControls();
    ShowCriteria(criteria_);
    // Whenever the window itself takes the focus, Title gets it.
    setFocusProxy(edits_[SearchEdit::Title]);
}

void SearchCriteriaWindow::CreateControls()
{
    FocusOrder* order = FocusOrderOf(this);
    auto* keys = new KeyFilter(this);
    const QFont fieldFont = MakeFont(12);
    const QFont buttonFont = MakeFont(16);
    // Runs on through all three groups: edit boxes 1 to 12, lists 13 to 16, buttons 17 to 20.
    int position = 1;

    for (int e = 0; e < SearchEdit::Count; ++e) {
        const SearchEditInfo& info = EditInfo(e);
        auto* edit = new QLineEdit(this);
        SetControlName(edit, ControlName(info.control));
        SetFieldLabel(edit, QLatin1String(info.label));
        edit->setFont(fieldFont);
        edit->setGeometry(kFieldLeft, RowTop(e), kEditWidths[e], kRowHeight);
        // A pasted text is cut to fit, as typing stops at the limit.
        SetTypingLimit(edit, info.typeable);
        order->SetFocusOrder(edit, position++);
        SubclassControl(edit, keys);
        edits_[e] = edit;
    }
    // Only Year needs the window's own filter, for the check on leaving the field.
    edits_[SearchEdit::Year]->installEventFilter(this);

    for (int l = 0; l < SearchList::Count; ++l) {
        const SearchListInfo& info = ListInfo(l);
        auto* list = new QComboBox(this);
        SetControlName(list, ControlName(info.control));
        SetFieldLabel(list, QLatin1String(info.label));
        list->setFont(fieldFont);
        list->setGeometry(kFieldLeft, RowTop(SearchEdit::Count + l), kListWidth, kRowHeight);
        order->SetFocusOrder(list, position++);
        SubclassControl(list, keys);
        lists_[l] = list;
    }
    // Each list begins with the empty item, so index 0 means no choice; Clear and ReadForm rely on
    // that.
    lists_[SearchList::Category]->addItems(SortedListItems(settings_.lists.Categories.entries));
    lists_[SearchList::Rating]->addItems(SortedListItems(settings_.lists.Ratings.entries));
    lists_[SearchList::PersRate]->addItems(SortedListItems(settings_.lists.PersonalRatings.entries));
    lists_[SearchList::Content]->addItems(SortedListItems(ContentOptions()));

    // One row per button. button points to the member that receives the new button, and a null
    // action means the button just ends the window.
    struct ButtonSpec {
        QPushButton** button;
        const char* name;
        const char* caption;
        QChar alt;
        void (SearchCriteriaWindow::*action)();
    };
    // Clear answers to L because C already belongs to Cancel. Each letter must match the ampersand
    // in its caption.
    const ButtonSpec buttons[] = {
        {&ok_, "Ok", "&Ok", QLatin1Char('O'), &SearchCriteriaWindow::Ok},
        {&cancel_, "Cancel", "&Cancel", QLatin1Char('C'), nullptr},
        {&clear_, "Clear", "C&lear", QLatin1Char('L'), &SearchCriteriaWindow::Clear},
        {&help_, "Help", "&Help", QLatin1Char('H'), &SearchCriteriaWindow::Help},
    };
    // The buttons start 12 pixels inside the frame and stand 40 apart, at tops 18, 58, 98 and 138.
    int top = kButtonFrame.top() + 12;
    for (const ButtonSpec& spec : buttons) {
        auto* button = AddPushButton(this, ControlName(spec.name), QLatin1String(spec.caption),
                                     QRect(kButtonFrame.left() + 12, top, kButtonFrame.width() - 24, 30), buttonFont,
                                     order, position++, keys);
        top += 40;
        keys->AddAltKey(spec.alt, button);
        *spec.button = button;
        if (spec.action)
            connect(button, &QPushButton::clicked, this, spec.action);
        else
            connect(button, &QPushButton::clicked, this, [this] { EndWindow(this); });
    }
}

// Fills the controls from criteria. The items are read back from each list control, so the
// position found is valid for exactly what that control holds.
void SearchCriteriaWindow::ShowCriteria(const SearchCriteria& criteria)
{
    const SearchForm form = FormFromCriteria(criteria);
    for (int e = 0; e < SearchEdit::Count; ++e)
        edits_[e]->setText(form.edits[e]);
    for (int l = 0; l < SearchList::Count; ++l) {
        QStringList items;
        for (int i = 0; i < lists_[l]->count(); ++i)
            items << lists_[l]->itemText(i);
        lists_[l]->setCurrentIndex(ListPositionFor(items, form.lists[l]));
    }
}

// Takes the texts as typed; trimming and cutting are left to CriteriaFromForm.
SearchForm SearchCriteriaWindow::ReadForm() const
{
    SearchForm form;
    for (int e = 0; e < SearchEdit::Count; ++e)
        form.edits[e] = edits_[e]->text();
    for (int l = 0; l < SearchList::Count; ++l) {
        // A combo box without a selection reports -1, which is read as the empty first item.
        const int index = std::max(0, lists_[l]->currentIndex());
        form.lists[l] = {index, lists_[l]->itemText(index)};
    }
    return form;
}

// With selectAll the next typed character replaces the old title.
void SearchCriteriaWindow::FocusTitle(bool selectAll)
{
    edits_[SearchEdit::Title]->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        edits_[SearchEdit::Title]->selectAll();
}

// The only place that assigns criteria_, so Cancel and Clear leave the remembered criteria alone.
// They are stored even when the search then fails or finds nothing.
void SearchCriteriaWindow::Ok()
{
    criteria_ = CriteriaFromForm(ReadForm());
    // Must be read before RunSearch, which can switch search mode on or off. If an earlier result
    // was shown and the new derivation fails, the mode goes from true to false and the main window
    // has to be told.
    const bool searchModeBefore = collection_.SearchMode();
    SearchResult result;
    {
        // Lives only in this block, so it is gone before ReportOutcome opens a message box.
        WaitCursor wait;
        result = RunSearch(collection_, criteria_, faultForTests_);
        if (result == SearchResult::Found) {
            EndWindow(this);
            main_.SearchModeChanged();
            main_.ShowTable(collection_.SearchTable());
            return;
        }
        // Without criteria RunSearch returns before touching a table, so the view can stay as it
        // is. In the other cases the table is handed over even if search mode did not change.
        if (result != SearchResult::NoCriteria) {
            // The handles the view read through are gone; attach it anew
            // before any message box lets it repaint.
            if (collection_.SearchMode() != searchModeBefore)
                main_.SearchModeChanged();
            main_.ShowTable(collection_.ViewTable());
        }
    }
    ReportOutcome(result);
}

// Tells the user why the search showed no records. Ok returns early on Found, so that case has
// nothing to do.
void SearchCriteriaWindow::ReportOutcome(SearchResult result)
{
    switch (result) {
    case SearchResult::Found:
        break;
    case SearchResult::NoCriteria:
        prompts_.Warn(this, QStringLiteral("Enter search criteria in appropriate data entry field(s)"),
                      QStringLiteral("No Search Criteria"));
        FocusTitle(false);
        break;
    case SearchResult::NothingFound:
        prompts_.Warn(this, QStringLiteral("No entry found matching search criteria"), QStringLiteral("Search"));
        // The criteria are still in the fields, so the title is selected for retyping.
        FocusTitle(true);
        break;
    case SearchResult::DeriveFailed:
        prompts_.Message(this, {QStringLiteral("Could not create Derived Table"), QStringLiteral("Search Failed")});
        break;
    // Also the result when the table opened but its order could not be set.
    case SearchResult::OpenFailed:
        prompts_.Message(this, {QStringLiteral("Could not Open Table"), QStringLiteral("Search Failed")});
        break;
    }
}

// Empties the controls only: the current search result, search mode and criteria_ stay as they are
// until Ok.
void SearchCriteriaWindow::Clear()
{
    for (QLineEdit* edit : edits_)
        edit->clear();
    for (QComboBox* list : lists_)
        list->setCurrentIndex(0);
}

void SearchCriteriaWindow::Help()
{
    ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.HLP")), QStringLiteral("Search Window"));
}

// Keeps the user in the Year field while its text is invalid: "19a4" brings the warning and the
// focus back, while "1994" or an empty field passes. The event still goes on to the base class, so
// the edit box handles its own loss of focus.
bool SearchCriteriaWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edits_[SearchEdit::Year] && event->type() == QEvent::FocusOut && !closing_ && !checkingYear_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another program or opening a list popup is not leaving
        // the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !IsValidYearText(edits_[SearchEdit::Year]->text())) {
            // The message box and the return of the focus can cause further focus changes; the
            // flag keeps them from starting a second warning.
            checkingYear_ = true;
            prompts_.Warn(this, QStringLiteral("Non numeric characters in the Year.  Please correct."),
                          QStringLiteral("Error"));
            edits_[SearchEdit::Year]->setFocus(Qt::OtherFocusReason);
            checkingYear_ = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchCriteriaWindow::closeEvent(QCloseEvent* event)
{
    // Set before the window goes away, so the loss of focus that closing causes does not bring up
    // the Year warning.
    closing_ = true;
    QWidget::closeEvent(event);
}

// Paints the labels, which are not widgets, right-aligned in the column before the fields.
void SearchCriteriaWindow::paintEvent(QPaintEvent*)
{
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Search];
    QPainter painter(this);
    painter.setFont(MakeFont(12));
    painter.setPen(ToQColor(colours[Colour::MinorTitles]));
    for (int e = 0; e < SearchEdit::Count; ++e)
        painter.drawText(QRect(kLabelLeft, RowTop(e), kLabelRight - kLabelLeft, kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QLatin1String(EditInfo(e).label));
    for (int l = 0; l < SearchList::Count; ++l)
        painter.drawText(QRect(kLabelLeft, RowTop(SearchEdit::Count + l), kLabelRight - kLabelLeft, kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QLatin1String(ListInfo(l).label));
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    // Dark and light are swapped between the two calls, so the fields frame looks sunken and the
    // button frame raised.
    DrawBevel(painter, kFieldsFrame, 1, dark, light);
    DrawBevel(painter, kButtonFrame, 2, light, dark);
}

} // namespace kelvra
