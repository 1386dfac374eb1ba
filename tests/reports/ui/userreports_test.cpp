#include "editorfixture.h"

#include "reports/ui/editareline.h"
#include "reports/ui/userreports.h"

#include "reports/linebalance.h"
#include "reports/reporteditor.h"
#include "support/filesizelimit.h"

#include "common/recordbytes.h"
#include "mainwin/layer/focusorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kelvra {
namespace {

using test::Activate;
using test::EditorTest;
using test::LetClosedWindowsGo;
using test::TypeAndLeave;

// The three questions are compared word for word with what the window asks, so a change to the
// wording, even to the doubled blanks, has to be made here as well.
const QString kRenameQuestionText = QStringLiteral(
    "Report Title has changed!  Do you wish to save this as a new report?   (YES saves as new report.  NO overwrites "
    "old report.  CANCEL aborts.)");
const QString kNarrowQuestion = QStringLiteral(
    "Switching to 90 columns from 120 columns will truncate the current defined lines.  Are you sure you wish to do "
    "this?");
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete this report?");

class UserReportsTest : public EditorTest {
protected:
    // Opens the editor as Modify does: position 0 is "<NEW REPORT>".
    UserReportsWindow* Open(int position)
    {
        // Position counts from 1 as the records in the file do, which leaves 0 free for a new
        // report. Open(3) reads the third record, the one that is PredefinedReports()[2].
        if (position == 0)
            current = NewReportDefinition();
        else
            EXPECT_TRUE(ReadReport(dir.path(), position, current));
        // The fifth argument tells the editor that the report is new. Update then appends a record
        // instead of replacing the one at position.
        OpenUserReports(app.settings, prompts, reports, current, position == 0, position);
        return Activate(Window());
    }
    // Looks the editor up afresh at each call, so the result turns null once a closed window has
    // been deleted. Don't keep the pointer across LetClosedWindowsGo.
    UserReportsWindow* Window() { return reports.window.findChild<UserReportsWindow*>("UserReports"); }
    EditARepLineWindow* LineWindow() { return reports.window.findChild<EditARepLineWindow*>("EditARepLine"); }
    // Finds a control by its short name and checks its type in the same step, because qobject_cast
    // gives null for a widget of another class. The failure message carries the name, which tells
    // the many calls in a test apart.
    template <class T = QWidget> T* U(const QString& name)
    {
        T* control = qobject_cast<T*>(Window()->Control(name));
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QLineEdit* Edit(const char* name) { return U<QLineEdit>(QLatin1String(name)); }
    // QAbstractButton is the common base of push buttons, check boxes and radio buttons, so one
    // helper serves isChecked, text and clicks on the three kinds.
    QAbstractButton* Button(const QString& name) { return U<QAbstractButton>(name); }
    QAbstractButton* EditLine(int n) { return Button(QStringLiteral("EditLine[%1]").arg(n)); }
    void Click(const QString& name) { QTest::mouseClick(Button(name), Qt::LeftButton); }

    QWidget* Focus() const { return QApplication::focusWidget(); }
    // The test:: in front of the call is needed: inside the class the member's own name hides the
    // helper, and an unqualified call would find only this function.
    void EditLineWith(const QString& button, std::initializer_list<test::RowEdit> rows)
    {
        test::EditLineWith(Button(button), rows);
    }
    // Cuts one record out of the file by its position counted from 1. Position 7 starts after six
    // whole records, at 6 * kReportRecordSize.
    QByteArray Record(int position) const
    {
        return ReportBytes().mid((position - 1) * kReportRecordSize, kReportRecordSize);
    }

    // The definition under edit. It is a member and not a local of Open because the window goes on
    // changing it after Open has returned. The next Open overwrites it, so a test that needs the
    // earlier state must copy it first.
    ReportDefinition current;
};

// Pins the state of a fresh editor: defaults, which controls are closed, positions, tab order,
// caption colours and typing limits. The steps build on each other, since the focus left by one is
// where the next begins.
TEST_F(UserReportsTest, OpensOnANewReport)
{
    UserReportsWindow* w = Open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "User Defined Reports");
    EXPECT_TRUE(test::FramedAs(w, 640, 460));
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_FALSE(reports.window.isEnabled());
    EXPECT_EQ(Focus(), Edit("Title"));
    EXPECT_EQ(Edit("Title")->text(), "");
    EXPECT_EQ(Edit("NumLines")->text(), "1");
    EXPECT_EQ(Edit("Font")->text(), "Courier New");
    EXPECT_TRUE(Edit("Font")->isReadOnly());
    EXPECT_TRUE(Button("120Chars")->isChecked());
    EXPECT_FALSE(Button("80Chars")->isChecked());
    // The control is called 80Chars, yet the width it stands for is 90, in its caption and in
    // CharsPerLine after Update.
    EXPECT_EQ(Button("80Chars")->text(), "90 characters per line");
    EXPECT_TRUE(Button("Bold")->isChecked());
    EXPECT_FALSE(Button("Italic")->isChecked());
    EXPECT_TRUE(Button("ColHead")->isChecked());
    EXPECT_TRUE(Button("ColHead")->isEnabled());
    EXPECT_TRUE(Button("PageNumbers")->isChecked());
    EXPECT_TRUE(Button("Totals")->isChecked());
    EXPECT_TRUE(Button("EditTotalsLine")->isEnabled());
    EXPECT_FALSE(Button("Delete")->isEnabled()) << "a new report cannot be deleted";
    EXPECT_TRUE(EditLine(1)->isEnabled());
    for (int n = 2; n <= 12; ++n)
        EXPECT_FALSE(EditLine(n)->isEnabled()) << n;
    EXPECT_EQ(EditLine(1)->geometry(), QRect(221, 61, 95, 27));
    EXPECT_EQ(EditLine(2)->geometry(), QRect(321, 61, 95, 27));
    EXPECT_EQ(EditLine(11)->geometry(), QRect(221, 226, 95, 27));
    EXPECT_EQ(EditLine(12)->geometry(), QRect(321, 226, 95, 27));
    EXPECT_EQ(EditLine(12)->text(), "Modify Line 12");
    EXPECT_EQ(Edit("Header3")->geometry(), QRect(433, 76, 189, 20));
    EXPECT_EQ(Button("Help")->geometry(), QRect(534, 244, 74, 34));
    EXPECT_EQ(Edit("NumLines")->accessibleName(), "Number of Lines");
    EXPECT_EQ(Edit("Title")->accessibleDescription(), "UserReports_Title");

    // Tab: the checked width only, enabled controls only, round to the name.
    const QStringList order = {"120Chars", "Bold",        "Italic", "Select",         "ColHead", "PageNumbers",
                               "NumLines", "EditLine[1]", "Totals", "EditTotalsLine", "Header1", "Header2",
                               "Header3",  "Update",      "Cancel", "Help",           "Title"};
    for (const QString& name : order) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
        EXPECT_EQ(Focus(), U(name)) << name.toStdString();
    }
    // The focus is already on Title, the last name in the list, so the way back begins one before
    // it, at Help. It ends on 120Chars, where the arrow key checks below need it.
    for (int i = int(order.size()) - 2; i >= 0; --i) {
        QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), U(order[i])) << order[i].toStdString();
    }
    // The two widths are one radio group; the arrows move between them
    // without checking either (Left and Right would ask the question).
    EXPECT_TRUE(test::AnnouncedAsRadioButton(Button("80Chars")));
    EXPECT_TRUE(test::AnnouncedAsRadioButton(Button("120Chars")));
    QTest::keyClick(Focus(), Qt::Key_Down);
    EXPECT_EQ(Focus(), U("80Chars"));
    EXPECT_FALSE(Button("80Chars")->isChecked());
    QTest::keyClick(Focus(), Qt::Key_Up);
    EXPECT_EQ(Focus(), U("120Chars"));
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right})
        QTest::keyClick(Focus(), key);
    EXPECT_EQ(Focus(), U("120Chars"));
    EXPECT_TRUE(Button("120Chars")->isChecked());

    // A closed button looks closed: its caption is grey, an open one's black.
    const QImage picture = test::SavePicture(w, dir, "userreports-new");
    // Gives the darkest grey value inside a control, from 0 for black to 255 for white. The 6
    // pixels taken off each side keep the border out, so that the caption decides the result. The
    // control's geometry is used directly as picture coordinates, which fits controls placed
    // straight in the window.
    const auto darkest = [&](QWidget* control) {
        int value = 255;
        const QRect r = control->geometry().adjusted(6, 6, -6, -6);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                value = std::min(value, qGray(picture.pixel(x, y)));
        }
        return value;
    };
    EXPECT_LT(darkest(EditLine(1)), 40);
    EXPECT_GT(darkest(EditLine(2)), 80);
    EXPECT_GT(darkest(Button("Delete")), 80);
    // A report of two lines closes the column header box, which brings a disabled check box into
    // the second picture. The count goes back to 1 afterwards.
    TypeAndLeave(Edit("NumLines"), "2");
    const QImage two = test::SavePicture(w, dir, "userreports-two-lines");
    int closedCaption = 255;
    for (int y = 228; y < 242; ++y) {
        for (int x = 36; x < 130; ++x)
            closedCaption = std::min(closedCaption, qGray(two.pixel(x, y)));
    }
    EXPECT_GT(closedCaption, 80) << "a closed check box's caption is grey";
    EXPECT_LT(closedCaption, 160) << "and still reads on the grey window";
    TypeAndLeave(Edit("NumLines"), "1");

    // Typing limits count characters.
    Edit("Title")->setFocus();
    // The limits agree with the stored record, where the name is read as a text of 30 and a header
    // as one of 80. Of 35 typed letters 30 stay, and of 85 inserted ones 80.
    QTest::keyClicks(Edit("Title"), QString(35, 'a'));
    EXPECT_EQ(Edit("Title")->text(), QString(30, 'a'));
    Edit("Header1")->setFocus();
    Edit("Header1")->insert(QString(85, 'h'));
    EXPECT_EQ(Edit("Header1")->text(), QString(80, 'h')) << "a pasted text is cut to fit";
}

// Samples single pixels of the map below the controls. The points follow from its origin (7, 295),
// its 618 pixels for 120 characters and its strips 13 pixels apart, so moving or resizing the map
// means working them out again.
TEST_F(UserReportsTest, ScreenshotShowsTheLayoutAndTheMap)
{
    Open(5); // Complete Report: twelve lines
    const QImage picture = test::SavePicture(Window(), dir, "userreports");
    EXPECT_EQ(picture.size(), Window()->size());
    // The map's first cell starts at (7, 295): a black outline, white inside.
    EXPECT_EQ(picture.pixelColor(7, 295), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(8, 296), QColor(Qt::white));
    // Line 1 of the map: "Media Number:" (13) then a filler (1): the second
    // cell starts at 7 + 13 × 618 ÷ 120 = 73 and its outline is black.
    EXPECT_EQ(picture.pixelColor(7 + 13 * 618 / 120, 301), QColor(Qt::black));
    // The searched area stays inside the first cell: it begins one pixel in from the outline and
    // is 73 - 9 = 64 wide, so it ends at x 71, short of the next outline at 73.
    EXPECT_TRUE(test::HasRed(picture, QRect(8, 296, 7 + 13 * 618 / 120 - 9, 11))) << "labels in red";
    // Twelve strips: the last one, line 12, is one blank cell.
    EXPECT_EQ(picture.pixelColor(300, 295 + 11 * 13 + 6), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(300, 295 + 11 * 13), QColor(Qt::black));
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(EditLine(n)->isEnabled()) << n;
    EXPECT_FALSE(Button("ColHead")->isEnabled()) << "column headers need a one-line report";
    EXPECT_TRUE(Button("Delete")->isEnabled());
}

// Follows one new report from typing to the bytes on disk. The expected definition is built
// separately and compared first with current, then with the stored record, so a failure shows
// whether editing or writing went wrong.
TEST_F(UserReportsTest, NewReportWithTwoLinesAndATotalsLineIsAppended)
{
    Open(0);
    // The blanks around the title are there to be trimmed: the stored name is "My Tapes".
    TypeAndLeave(Edit("Title"), "  My Tapes ");
    TypeAndLeave(Edit("NumLines"), "2");
    EXPECT_TRUE(EditLine(2)->isEnabled());
    EXPECT_FALSE(Button("ColHead")->isEnabled());
    prompts.Expect(kNarrowQuestion, PromptAnswer::Yes, "Warning");
    Click("80Chars");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Stop);
    EXPECT_EQ(prompts.messages[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].defaultButton, PromptAnswer::No);
    EXPECT_EQ(prompts.messages[0].beep, Beep::Stop);
    EXPECT_TRUE(Button("80Chars")->isChecked());
    EXPECT_EQ(current.Lines[0].Items[0].Width, 90) << "the 120 filler is 90 wide now";

    // The four widths add up to 12 + 2 + 60 + 4 = 78, so the line editor has to close the gap to
    // 90 with a filler of 12, which the expected line below contains as its fifth item.
    EditLineWith("EditLine[1]", {{"Media Number", 12}, {"<FILLER>", 2}, {"Title", 60}, {"Year", 4}});
    EXPECT_EQ(current.Lines[0].Items[0].Width, 12);
    EditLineWith("EditLine[2]", {{"<LABEL>", 7, "Stars:"}, {"Actor 1", 0}});
    EditLineWith("EditTotalsLine",
                 {{"<LABEL>", 10, "Count:"}, {"Quantity", 10}, {"<LABEL>", 12, "Value:"}, {"List Price", 0}});
    TypeAndLeave(Edit("Header1"), "My Tapes by Media");
    Click("PageNumbers");
    EXPECT_FALSE(Button("PageNumbers")->isChecked());

    // The Alt key goes to whichever control has the focus, which shows that Update can be reached
    // from there without the mouse.
    QTest::keyClick(Focus(), Qt::Key_U, Qt::AltModifier);
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr) << "Update closes the editor";
    EXPECT_TRUE(reports.window.isEnabled());

    ReportDefinition expected = NewReportDefinition();
    expected.Name = "My Tapes";
    expected.CharsPerLine = 90;
    expected.LineCount = 2;
    expected.PageNumbers = 0;
    expected.Headers[0] = "My Tapes by Media";
    // Balancing comes before the items are filled in, as in the editor, where the width was
    // switched first. It touches the two lines in use only; the unused ones keep their width for
    // 120 characters.
    BalanceReportLines(expected, 90, expected.LineCount);
    // Writes the given items from the first one on and leaves those after them as the new,
    // balanced definition has them.
    auto set = [](ReportLine& line, std::initializer_list<ReportItem> items) {
        int i = 0;
        for (const ReportItem& item : items)
            line.Items[i++] = item;
    };
    set(expected.Lines[0], {{"Media Number", 17, 12, {}},
                            {"<FILLER>", 0, 2, {}},
                            {"Title", 1, 60, {}},
                            {"Year", 9, 4, {}},
                            {"<FILLER>", 0, 12, {}}});
    set(expected.Lines[1], {{"<LABEL>", 0, 7, "Stars:"}, {"Actor 1", 2, 83, {}}});
    set(expected.TotalsLine, {{"<LABEL>", 0, 10, "Count:"},
                              {"Quantity", 2, 10, {}},
                              {"<LABEL>", 0, 12, "Value:"},
                              {"List Price", 1, 58, {}}});
    EXPECT_EQ(current, expected);

    const QByteArray bytes = ReportBytes();
    ASSERT_EQ(bytes.size(), 7 * kReportRecordSize) << "a whole number of records";
    const QByteArray record = Record(7);
    EXPECT_EQ(record, EncodeReport(expected));
    // A few fields by their offsets in the record.
    EXPECT_EQ(ReadShortText(record, 0, 30), "My Tapes");
    EXPECT_EQ(ReadInt16(record, 31), 90);
    EXPECT_EQ(ReadInt16(record, 33), -13);
    EXPECT_EQ(ReadInt16(record, 33 + 8), 700);
    // The explicit length of 12 takes in the zero byte after the eleven letters. Without it the
    // byte array would end at that zero and the terminator would go unchecked.
    EXPECT_EQ(record.mid(33 + 18, 12), QByteArray("Courier New\0", 12));
    EXPECT_EQ(ReadUInt8(record, 83), 1);
    EXPECT_EQ(ReadUInt8(record, 84), 0);
    EXPECT_EQ(ReadUInt8(record, 85), 1);
    EXPECT_EQ(ReadInt16(record, 86), 2);
    EXPECT_EQ(ReadShortText(record, 88 + 75, 30), "Quantity");
    EXPECT_EQ(ReadUInt8(record, 88 + 75 + 31), 2);
    EXPECT_EQ(ReadInt16(record, 88 + 3 * 75 + 32), 58);
    EXPECT_EQ(ReadShortText(record, 1588, 80), "My Tapes by Media");
    EXPECT_EQ(ReadShortText(record, 1831, 30), "Media Number");
    EXPECT_EQ(ReadUInt8(record, 1831 + 31), 17);
    EXPECT_EQ(ReadInt16(record, 1831 + 32), 12);
    EXPECT_EQ(ReadShortText(record, 1831 + 1500 + 34, 40), "Stars:");
    EXPECT_EQ(ReadInt16(record, 1831 + 1500 + 75 + 32), 83);
    EXPECT_EQ(ReadInt16(record, 1831 + 1500 + 2 * 75 + 32), 0) << "the line ends after Actor 1";
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Record(k), EncodeReport(PredefinedReports()[k - 1])) << "report " << k << " untouched";

    EXPECT_EQ(reports.rebuilds, 1);
    EXPECT_EQ(reports.shownNames, ListReportNames(dir.path()));
    EXPECT_EQ(reports.shownNames.last(), "My Tapes");
    // Positions count from 1, so the report appended after the six predefined ones is 7.
    EXPECT_EQ(reports.selected, 7);
}

// Goes through the three answers to the rename question, then an Update with the name unchanged.
// Each part works on the file the one before it left behind.
TEST_F(UserReportsTest, RenamingAsksWhetherToSaveAsANewReport)
{
    const QByteArray ratings = Record(2);
    Open(2);
    // Delete closes when the typed name differs from the opened one and opens again when it is
    // typed back. The third entry restores the new name for the question that follows.
    TypeAndLeave(Edit("Title"), "Ratings 2");
    EXPECT_FALSE(Button("Delete")->isEnabled()) << "Delete only while the name is the one opened";
    TypeAndLeave(Edit("Title"), "Ratings Report");
    EXPECT_TRUE(Button("Delete")->isEnabled());
    TypeAndLeave(Edit("Title"), "Ratings 2");

    prompts.Expect(kRenameQuestionText, PromptAnswer::Cancel, "Warning");
    Click("Update");
    EXPECT_EQ(prompts.messages.back().buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompts.messages.back().icon, PromptIcon::Stop);
    EXPECT_EQ(prompts.messages.back().beep, Beep::Stop);
    ASSERT_NE(Window(), nullptr) << "Cancel keeps the editor open";
    EXPECT_EQ(ReportBytes().size(), 6 * kReportRecordSize);

    prompts.Expect(kRenameQuestionText, PromptAnswer::Yes, "Warning");
    Click("Update");
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(ReportBytes().size(), 7 * kReportRecordSize);
    EXPECT_EQ(Record(2), ratings) << "Yes leaves the old report as it was";
    ReportDefinition added;
    ASSERT_TRUE(ReadReport(dir.path(), 7, added));
    EXPECT_EQ(added.Name, "Ratings 2");
    // The added report keeps the lines of the one it was opened from; only the title was changed
    // before saving.
    EXPECT_EQ(added.Lines[0], PredefinedReports()[1].Lines[0]);
    EXPECT_EQ(reports.selected, 7);

    Open(3);
    TypeAndLeave(Edit("Title"), "Stars");
    prompts.Expect(kRenameQuestionText, PromptAnswer::No, "Warning");
    Click("Update");
    LetClosedWindowsGo();
    EXPECT_EQ(ReportBytes().size(), 7 * kReportRecordSize) << "No renames in place";
    EXPECT_EQ(ListReportNames(dir.path())[2], "Stars");
    EXPECT_EQ(reports.shownNames, ListReportNames(dir.path()));
    EXPECT_EQ(reports.selected, 3);

    // Unchanged name: replaced in place without a question.
    Open(3);
    TypeAndLeave(Edit("Header2"), "second title");
    Click("Update");
    LetClosedWindowsGo();
    ReportDefinition stars;
    ASSERT_TRUE(ReadReport(dir.path(), 3, stars));
    EXPECT_EQ(stars.Headers[1], "second title");
    EXPECT_EQ(reports.selected, 3);
}

// Removes the record at each end of the file, because the first needs the others moved up while
// the last only needs the file cut.
TEST_F(UserReportsTest, DeletingTheFirstAndTheLastReport)
{
    const QByteArray before = ReportBytes();
    Open(1);
    prompts.Expect(kDeleteQuestion, PromptAnswer::No, "Warning");
    Click("Delete");
    EXPECT_EQ(prompts.messages.back().icon, PromptIcon::Question);
    EXPECT_EQ(prompts.messages.back().defaultButton, PromptAnswer::No);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(ReportBytes(), before);

    prompts.Expect(kDeleteQuestion, PromptAnswer::Yes, "Warning");
    QTest::keyClick(Focus(), Qt::Key_D, Qt::AltModifier);
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(ReportBytes(), before.mid(kReportRecordSize)) << "every other report moved up by one";
    EXPECT_EQ(reports.selected, 0) << "\"<NEW REPORT>\" is selected";
    EXPECT_EQ(reports.shownNames.first(), "Ratings Report");

    // After the first deletion position 5 holds what was record 6. Its line count of 0 shows that
    // a report without lines is valid.
    Open(5);
    EXPECT_EQ(Edit("Title")->text(), "Statistic/Summary Report");
    EXPECT_EQ(Edit("NumLines")->text(), "0");
    prompts.Expect(kDeleteQuestion, PromptAnswer::Yes, "Warning");
    Click("Delete");
    LetClosedWindowsGo();
    // What remains is the original records 2 to 5, hence four records taken from one record into
    // the old contents.
    EXPECT_EQ(ReportBytes(), before.mid(kReportRecordSize, 4 * kReportRecordSize)) << "the last cut, nothing moved";
    EXPECT_EQ(reports.shownNames, ListReportNames(dir.path()));
    EXPECT_EQ(reports.shownNames.size(), 4);
}

TEST_F(UserReportsTest, TheLinesFieldRefusesWhatIsNotACountFrom0To12)
{
    const QByteArray before = ReportBytes();
    Open(3); // Star Report, three lines
    const QString message = InvalidLineCountText();
    // One value above the range, one below it, one that is no number, and nothing at all. The
    // prompt is queued inside the loop because each of them raises its own message.
    for (const char* bad : {"13", "-1", "ab", ""}) {
        prompts.Expect(message, PromptAnswer::Ok, "Error");
        TypeAndLeave(Edit("NumLines"), QLatin1String(bad));
        EXPECT_EQ(Edit("NumLines")->text(), "3") << bad;
        EXPECT_EQ(Focus(), Edit("NumLines")) << bad;
        EXPECT_EQ(Window()->AcceptedLineCount(), 3) << bad;
    }
    EXPECT_EQ(prompts.messages.back().beep, Beep::Exclamation);

    // Zero: every Modify Line closed, Tab goes on to Totals.
    TypeAndLeave(Edit("NumLines"), "0");
    EXPECT_EQ(Focus(), Button("Totals"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_FALSE(EditLine(n)->isEnabled()) << n;
    EXPECT_FALSE(Button("ColHead")->isEnabled());
    // Back to one: Tab lands on Modify Line 1 again and column headers open.
    TypeAndLeave(Edit("NumLines"), "01");
    EXPECT_EQ(Edit("NumLines")->text(), "1");
    EXPECT_EQ(Focus(), EditLine(1));
    EXPECT_TRUE(Button("ColHead")->isEnabled());
    EXPECT_FALSE(EditLine(2)->isEnabled());

    // A click on Update while the field holds a wrong count: the press is
    // answered by the message and its release does not store anything.
    Edit("NumLines")->setFocus();
    Edit("NumLines")->selectAll();
    QTest::keyClicks(Edit("NumLines"), "13");
    prompts.Expect(message, PromptAnswer::Ok, "Error");
    // The press moves the focus out of the field, which sets off the check. The message has to put
    // the focus back before the release could count as a click on Update.
    Click("Update");
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Focus(), Edit("NumLines"));
    EXPECT_EQ(ReportBytes(), before);

    // Update by its Alt key straight from the field checks it first.
    Edit("NumLines")->setFocus();
    Edit("NumLines")->selectAll();
    QTest::keyClicks(Edit("NumLines"), "13");
    prompts.Expect(message, PromptAnswer::Ok, "Error");
    // An Alt key doesn't take the focus out of the field, so the check made on leaving it would
    // not run. Update therefore has to check the count itself before storing.
    QTest::keyClick(Edit("NumLines"), Qt::Key_U, Qt::AltModifier);
    ASSERT_NE(Window(), nullptr) << "nothing was stored";
    EXPECT_EQ(Edit("NumLines")->text(), "1");
    QTest::keyClicks(Edit("NumLines"), "2");
    QTest::keyClick(Edit("NumLines"), Qt::Key_U, Qt::AltModifier);
    LetClosedWindowsGo();
    ReportDefinition stars;
    ASSERT_TRUE(ReadReport(dir.path(), 3, stars));
    EXPECT_EQ(stars.LineCount, 2) << "the refused text was selected whole, so typing replaced it";
}

TEST_F(UserReportsTest, SwitchingTo90AsksAndBalancesTheLinesInUse)
{
    Open(3); // Star Report: 120 wide, line 1 is 111 and line 2 119 characters
    prompts.Expect(kNarrowQuestion, PromptAnswer::No, "Warning");
    Click("80Chars");
    EXPECT_TRUE(Button("120Chars")->isChecked());
    EXPECT_FALSE(Button("80Chars")->isChecked());
    EXPECT_EQ(Focus(), Button("120Chars"));
    EXPECT_EQ(current.Lines[1], PredefinedReports()[2].Lines[1]) << "No changes nothing";

    prompts.Expect(kNarrowQuestion, PromptAnswer::Yes, "Warning");
    // Down only moves the focus to the other width. Return is what chooses it and raises the
    // question.
    QTest::keyClick(Focus(), Qt::Key_Down);
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_TRUE(Button("80Chars")->isChecked());
    EXPECT_FALSE(Button("120Chars")->isChecked());
    const ReportDefinition star = PredefinedReports()[2];
    // Lines beyond the report's own count must keep their old width, so the expected value depends
    // on the index.
    for (int i = 0; i < kMaxReportLines; ++i)
        EXPECT_EQ(LineWidth(current.Lines[i]), i < star.LineCount ? 90 : LineWidth(star.Lines[i])) << i + 1;
    EXPECT_EQ(current.TotalsLine, star.TotalsLine) << "the totals line is not touched";
    EXPECT_EQ(current.Lines[1].Items[6].Width, 25) << "Actor 3 ends the line at 90";
    EXPECT_EQ(current.Lines[1].Items[7].Width, 0);

    // Back to 120 without a question: the lines in use as wide as the report
    // again.
    Click("120Chars");
    EXPECT_TRUE(Button("120Chars")->isChecked());
    for (int i = 0; i < star.LineCount; ++i)
        EXPECT_EQ(LineWidth(current.Lines[i]), 120) << i + 1;
    EXPECT_EQ(current.TotalsLine, star.TotalsLine);
    Click("120Chars");
    EXPECT_TRUE(Button("120Chars")->isChecked()) << "the checked width does nothing";

    Click("Update");
    LetClosedWindowsGo();
    ReportDefinition stored;
    ASSERT_TRUE(ReadReport(dir.path(), 3, stored));
    EXPECT_EQ(stored.CharsPerLine, 120);
    EXPECT_EQ(stored.Lines[1], current.Lines[1]);
}

// Font changes reach current at once, before Update. The weight is 400 or 700 and the italic byte
// 0 or 255.
TEST_F(UserReportsTest, BoldItalicAndTheFontChooser)
{
    Open(1);
    Click("Bold");
    EXPECT_FALSE(Button("Bold")->isChecked());
    EXPECT_EQ(current.Font.Weight, 400);
    Click("Italic");
    EXPECT_EQ(current.Font.Italic, 255);
    // Starting from a new report's font works because report 1 is stored with the same one.
    // Comparing the whole structure catches a click that disturbs some other part of it.
    ReportFont expected = NewReportDefinition().Font;
    expected.Weight = 400;
    expected.Italic = 255;
    EXPECT_EQ(current.Font, expected) << "only the weight and the italic byte changed";

    prompts.ExpectFont(std::nullopt);
    QTest::keyClick(Focus(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(current.Font, expected) << "a cancelled chooser changes nothing";
    EXPECT_EQ(Focus(), Button("Select"));

    // The chosen font is bold and upright while the report is light and italic at this point, so
    // both boxes must change with it. Its 10 points become height -13, the height a new report
    // has.
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSize(10);
    serif.setBold(true);
    prompts.ExpectFont(serif);
    Click("Select");
    EXPECT_EQ(Focus(), Button("Select"));
    EXPECT_EQ(current.Font.FaceName, "Liberation Serif");
    EXPECT_EQ(current.Font.Weight, 700);
    EXPECT_EQ(current.Font.Italic, 0);
    EXPECT_EQ(current.Font.Height, -13);
    EXPECT_EQ(Edit("Font")->text(), "Liberation Serif");
    EXPECT_TRUE(Button("Bold")->isChecked());
    EXPECT_FALSE(Button("Italic")->isChecked());

    Click("Update");
    LetClosedWindowsGo();
    ReportDefinition stored;
    ASSERT_TRUE(ReadReport(dir.path(), 1, stored));
    EXPECT_EQ(stored.Font, current.Font);
}

// A write that fails must leave the file, the list and the open editor as they were, first for
// Update and then for Delete.
TEST_F(UserReportsTest, AFailedWriteSaysWhyAndKeepsWhatWasTyped)
{
    const QByteArray before = ReportBytes();
    Open(0);
    TypeAndLeave(Edit("Title"), "Kept");
    prompts.Expect("The report was not saved.  The report file Kelvra2.CFR could not be written: the disk is full.",
                   PromptAnswer::Ok, "Error");
    {
        // The limit of 1000 bytes is smaller than one record, so the write can't succeed. It holds
        // until the end of the block, which lets the second Update go through without typing the
        // title again.
        test::FileSizeLimit limit(1000);
        Click("Update");
    }
    ASSERT_NE(Window(), nullptr) << "the editor stays open";
    EXPECT_EQ(Edit("Title")->text(), "Kept");
    EXPECT_EQ(ReportBytes(), before);
    EXPECT_EQ(reports.rebuilds, 0) << "the list still shows the file";

    Click("Update");
    LetClosedWindowsGo();
    EXPECT_EQ(ListReportNames(dir.path()).last(), "Kept");
    EXPECT_EQ(reports.shownNames, ListReportNames(dir.path()));

    Open(7);
    // Two prompts are queued for one click: the answer to the question, then the message about the
    // failed write.
    prompts.Expect(kDeleteQuestion, PromptAnswer::Yes, "Warning");
    prompts.Expect("The report was not deleted.  The report file Kelvra2.CFR could not be written: the disk is full.",
                   PromptAnswer::Ok, "Error");
    {
        test::FileSizeLimit limit(1000);
        Click("Delete");
    }
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(ListReportNames(dir.path()).size(), 7);
}

// Leaves the editor without storing and checks the Alt keys on the way, including that a key does
// nothing while its button is closed.
TEST_F(UserReportsTest, CancelWritesNothingAndTheLineEditorOpensFromItsKeys)
{
    const QByteArray before = ReportBytes();
    Open(2);
    QTest::keyClick(Focus(), Qt::Key_T, Qt::AltModifier);
    ASSERT_NE(LineWindow(), nullptr) << "Alt+T opens the totals line";
    EXPECT_FALSE(Window()->isEnabled());
    // The line editor is still open, so this close must be refused. It has to be closed first
    // before the report editor is enabled again.
    Window()->close();
    EXPECT_NE(Window(), nullptr) << "the editor stays while its line editor is open";
    LineWindow()->close();
    LetClosedWindowsGo();
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(Focus(), Button("EditTotalsLine")) << "the focus goes back to the button that opened it";

    Click("Totals");
    EXPECT_FALSE(Button("EditTotalsLine")->isEnabled());
    QTest::keyClick(Focus(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(LineWindow(), nullptr) << "Alt+T only while enabled";
    TypeAndLeave(Edit("Header1"), "changed");
    QTest::keyClick(Focus(), Qt::Key_H, Qt::AltModifier);
    QWidget* help = nullptr;
    // The help is looked for among the application's top-level windows, and the visibility check
    // passes over a viewer that exists but is hidden.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "HelpViewer" && top->isVisible())
            help = top;
    }
    ASSERT_NE(help, nullptr) << "Alt+H opens the help";
    help->close();
    // The help window had taken the activation. Focus() gives the focus widget of the active
    // window, so the editor must be active again before Alt+C is sent.
    Activate(Window());
    QTest::keyClick(Focus(), Qt::Key_C, Qt::AltModifier);
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(reports.window.isEnabled());
    EXPECT_EQ(ReportBytes(), before);
    EXPECT_EQ(reports.rebuilds, 0);
    // Totals was unticked above, yet current still holds 1. This differs from the font and the
    // width, which change current straight away.
    EXPECT_EQ(current.Totals, 1) << "the switches are taken only by Update";
}

} // namespace
} // namespace kelvra
