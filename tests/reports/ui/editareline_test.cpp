/*
 * Exercises the editor for a single report line, whose rows 1 to 20 stand for Items[0] to
 * Items[19]. Each test hands Open() a ReportLine and the report's width, edits rows by choosing
 * entries and typing widths, and checks how the editor re-balances the line so that its widths add
 * up to the report's. Edits go to a working line; Ok copies it to the caller's line, while Cancel
 * or closing leaves that line as it was. LetClosedWindowsGo() has to run before a test checks that
 * the window has gone.
 */
#include "editorfixture.h"

#include "reports/ui/editareline.h"

#include "reports/linebalance.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kelvra {
namespace {

using test::Activate;
using test::EditorTest;
using test::LetClosedWindowsGo;
using test::TypeAndLeave;

class LineEditorWindow : public EditorTest {
protected:
    QWidget* Open(ReportLine& line, LineIdentity identity, int width)
    {
        OpenEditARepLine(app.settings, &reports.window, line, identity, width, [this] { ++closedCalls; });
        return Activate(Window());
    }
    QWidget* Window() { return reports.window.findChild<QWidget*>("EditARepLine"); }
    // Rows count from 1, as in the object names. "Lable" in Label() is the spelling of the
    // control's real name; correcting it would make the lookup fail.
    template <class T> T* Row(const char* kind, int r)
    {
        return test::ControlNamed<T>(Window(), QStringLiteral("EditARepLine_%1[%2]").arg(kind).arg(r));
    }
    QComboBox* Chooser(int r) { return Row<QComboBox>("Combo", r); }
    QLineEdit* Width(int r) { return Row<QLineEdit>("Width", r); }
    QLineEdit* Label(int r) { return Row<QLineEdit>("Lable", r); }
    QPushButton* Button(const char* name)
    {
        return Window()->findChild<QPushButton*>(QStringLiteral("EditARepLine_") + QLatin1String(name));
    }
    // The focus is moved first, so a field being edited is left before the entry changes. findText
    // gives -1 for an entry that is not offered, which leaves the box without a current item.
    void Choose(int r, const QString& entry)
    {
        QComboBox* box = Chooser(r);
        box->setFocus(Qt::TabFocusReason);
        box->setCurrentIndex(box->findText(entry));
    }
    // The line as edited so far, before Ok; the cast needs the editor to be open.
    const ReportLine& Working() { return static_cast<EditARepLineWindow*>(Window())->WorkingLine(); }

    // Raised by the callback given to Open(); a value of 1 after closing shows that the opener was
    // told exactly once.
    int closedCalls = 0;
};

TEST_F(LineEditorWindow, DefaultLineOfA120Report)
{
    ReportLine line = NewReportDefinition().Lines[0];
    QWidget* w = Open(line, {1}, 120);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Edit Report Line");
    EXPECT_TRUE(test::FramedAs(w, 630, 365));
    EXPECT_EQ(w->pos(), QPoint(5, 40));
    EXPECT_FALSE(reports.window.isEnabled()) << "the opener is disabled while the line editor is open";
    EXPECT_EQ(QApplication::focusWidget(), Chooser(1));
    EXPECT_EQ(Chooser(1)->geometry(), QRect(38, 25, 111, 20));
    // The rows stand in two columns of ten, 24 pixels apart: row 10 is at 25 + 9 × 24 = 241, and
    // row 20 has the same height in the right column.
    EXPECT_EQ(Width(10)->geometry(), QRect(157, 241, 28, 20));
    EXPECT_EQ(Label(11)->geometry(), QRect(503, 25, 106, 20));
    EXPECT_EQ(Chooser(20)->geometry().topLeft(), QPoint(348, 241));
    EXPECT_EQ(Width(1)->accessibleName(), "Size 1");
    EXPECT_EQ(Chooser(1)->accessibleDescription(), "EditARepLine_Combo[1]");

    EXPECT_EQ(Chooser(1)->count(), 30);
    EXPECT_EQ(Chooser(1)->currentText(), "<FILLER>");
    EXPECT_EQ(Width(1)->text(), "120");
    EXPECT_TRUE(Width(1)->isEnabled());
    EXPECT_FALSE(Label(1)->isEnabled()) << "a filler has no label";
    EXPECT_TRUE(Chooser(2)->isEnabled()) << "the item after the last can be chosen";
    // Row 2 is the one after the last item, so its chooser is open while its width and label stay
    // closed; from row 3 on all three are closed.
    for (int r = 2; r <= 20; ++r) {
        EXPECT_EQ(Width(r)->text(), "0") << r;
        EXPECT_FALSE(Width(r)->isEnabled()) << r;
        EXPECT_FALSE(Label(r)->isEnabled()) << r;
        if (r > 2) {
            EXPECT_FALSE(Chooser(r)->isEnabled()) << r;
        }
    }

    // Width limits: three characters for 120 columns, forty for labels.
    Width(1)->setFocus();
    // Selected so that the typing replaces "120"; otherwise the full field would refuse the new
    // digits.
    Width(1)->selectAll();
    QTest::keyClicks(Width(1), "1234");
    EXPECT_EQ(Width(1)->text(), "123");
    QTest::mouseClick(Button("Cancel"), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_TRUE(reports.window.isEnabled());
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(line, NewReportDefinition().Lines[0]);
}

TEST_F(LineEditorWindow, NarrowingAnItemOpensTheNextOneAndTooWideComesBack)
{
    ReportLine line = NewReportDefinition().Lines[0];
    Open(line, {2}, 120);
    // Cutting the 120 filler to 50 leaves 70 columns, which go to a new item in row 2, and row 3
    // becomes the next that can be chosen.
    TypeAndLeave(Width(1), "50");
    EXPECT_EQ(Width(2)->text(), "70");
    EXPECT_TRUE(Width(2)->isEnabled());
    EXPECT_TRUE(Chooser(3)->isEnabled());
    EXPECT_EQ(LineWidth(Working()), 120);

    // More than the line can hold is cut to the full 120, which leaves nothing for row 2, so it
    // closes again.
    TypeAndLeave(Width(1), "150");
    EXPECT_EQ(Width(1)->text(), "120");
    EXPECT_EQ(Width(2)->text(), "0");
    EXPECT_FALSE(Width(2)->isEnabled());

    // 30 gives row 2 the other 90; narrowing that to 40 leaves 120 - 30 - 40 = 50 for row 3.
    TypeAndLeave(Width(1), "30");
    TypeAndLeave(Width(2), "40");
    EXPECT_EQ(Width(3)->text(), "50");
    TypeAndLeave(Width(2), "x");
    EXPECT_EQ(Width(2)->text(), "90") << "a text that is no number takes the rest of the line";
    EXPECT_FALSE(Width(3)->isEnabled());
    EXPECT_EQ(Width(3)->text(), "0");
}

TEST_F(LineEditorWindow, OpeningAnOverlongLineNarrowsItsLastItem)
{
    ReportLine line = PredefinedReports()[4].Lines[2]; // Complete Report line 3, 130 wide
    Open(line, {3}, 120);
    EXPECT_EQ(Chooser(9)->currentText(), "Released By");
    // The line is 10 columns too wide for a 120 report, and the last item alone gives them up,
    // ending at 27.
    EXPECT_EQ(Width(9)->text(), "27");
    EXPECT_EQ(Label(7)->text(), "Released By:");
    EXPECT_TRUE(Label(7)->isEnabled());
    EXPECT_FALSE(Label(9)->isEnabled());
    EXPECT_TRUE(Chooser(10)->isEnabled());
    EXPECT_FALSE(Chooser(11)->isEnabled());

    // Ok without a single edit still stores the narrowed line, because balancing took place at
    // opening.
    QTest::mouseClick(Button("Ok"), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(line.Items[8].Width, 27);
    EXPECT_EQ(LineWidth(line), 120);
}

TEST_F(LineEditorWindow, ChoosingALabelOpensItsLabelFieldAndOkStoresTheRow)
{
    ReportLine line = NewReportDefinition().Lines[0];
    Open(line, {1}, 90);
    EXPECT_EQ(Width(1)->text(), "90") << "opened on a 90 report, the 120 filler is balanced at once";
    Choose(1, "<LABEL>");
    EXPECT_TRUE(Label(1)->isEnabled());
    TypeAndLeave(Label(1), "  Title:  ");
    // The rest passes down the rows: 90 - 10 leaves 80 for row 2, and its 60 leaves 20 for row 3.
    // Media Number then takes over that 20 without a width being typed.
    TypeAndLeave(Width(1), "10");
    Choose(2, "Title");
    EXPECT_FALSE(Label(2)->isEnabled());
    TypeAndLeave(Width(2), "60");
    Choose(3, "Media Number");
    // A round trip through a field item: the label closes, but its text must be back once the row
    // is a label again, as the checks below expect "Title:".
    Choose(1, "Year");
    EXPECT_FALSE(Label(1)->isEnabled()) << "a field item has no label";
    Choose(1, "<LABEL>");

    const QImage picture = test::SavePicture(Window(), dir, "editareline");
    EXPECT_EQ(picture.size(), Window()->size());
    // The map: white, cells outlined at 12 + width so far × 606 ÷ 90.
    EXPECT_EQ(picture.pixelColor(300, 290), QColor(Qt::white));
    // Integer division gives the cell borders: 10 × 606 ÷ 90 is 67, so x is 79; 70 × 606 ÷ 90 is
    // 471, so x is 483.
    EXPECT_EQ(picture.pixelColor(12 + 10 * 606 / 90, 290), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(12 + 70 * 606 / 90, 290), QColor(Qt::black));
    // The rectangles stop short of the cell borders, so each looks at one side only: first inside
    // the label's cell, then inside the Title cell.
    EXPECT_TRUE(test::HasRed(picture, QRect(13, 283, 10 * 606 / 90 - 2, 16))) << "the label in red in its cell";
    EXPECT_FALSE(test::HasRed(picture, QRect(12 + 10 * 606 / 90 + 2, 283, 200, 16))) << "field names are black";
    EXPECT_EQ(Label(1)->text(), "Title:") << "the label field shows the label as stored";

    QTest::mouseClick(Button("Ok"), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(closedCalls, 1);
    // The blanks typed around the label are gone. The second value is the item's element number, 0
    // for a label, and the three widths add up to 90.
    EXPECT_EQ(line.Items[0], (ReportItem{"<LABEL>", 0, 10, "Title:"}));
    EXPECT_EQ(line.Items[1], (ReportItem{"Title", 1, 60, {}}));
    EXPECT_EQ(line.Items[2], (ReportItem{"Media Number", 17, 20, {}}));
    EXPECT_EQ(line.Items[3].Width, 0);
    EXPECT_EQ(LineWidth(line), 90);
}

TEST_F(LineEditorWindow, TotalsLineOffersTheTwoTotals)
{
    ReportDefinition d = PredefinedReports()[0];
    Open(d.TotalsLine, {0}, 90);
    QStringList entries;
    for (int i = 0; i < Chooser(1)->count(); ++i)
        entries << Chooser(1)->itemText(i);
    EXPECT_EQ(entries, (QStringList{"<FILLER>", "<LABEL>", "List Price", "Quantity"}));
    EXPECT_EQ(Chooser(4)->currentText(), "Quantity");
    // 90 - 63 = 27. The filler lands in row 8, so the default totals line has seven items and row
    // 7 is the last of them.
    EXPECT_EQ(Width(8)->text(), "27") << "the 63-wide default line gets a filler for the rest";
    Choose(7, "Quantity");
    QTest::mouseClick(Button("Ok"), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(d.TotalsLine.Items[6].ItemName, "Quantity");
    EXPECT_EQ(d.TotalsLine.Items[6].Element, 2);
    EXPECT_EQ(d.TotalsLine.Items[7], (ReportItem{"<FILLER>", 0, 27, {}}));
}

TEST_F(LineEditorWindow, CancelAfterChangesLeavesTheLine)
{
    ReportLine line = PredefinedReports()[2].Lines[0];
    // A copy to compare with, since the editor holds a reference to line itself.
    const ReportLine before = line;
    Open(line, {1}, 120);
    TypeAndLeave(Width(1), "5");
    Choose(2, "<LABEL>");
    // Closes the window directly instead of clicking Cancel; the outcome has to be the same, with
    // the opener enabled and told once.
    Window()->close();
    LetClosedWindowsGo();
    EXPECT_EQ(line, before);
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(reports.window.isEnabled());
}

TEST_F(LineEditorWindow, TabFollowsTheRowsAndSkipsClosedFields)
{
    ReportLine line = NewReportDefinition().Lines[0];
    Open(line, {1}, 120);
    // Sends Tab to whatever has the focus at the time, so repeated calls walk along the order.
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    EXPECT_EQ(QApplication::focusWidget(), Chooser(1));
    tab();
    EXPECT_EQ(QApplication::focusWidget(), Width(1));
    tab();
    EXPECT_EQ(QApplication::focusWidget(), Chooser(2)) << "the label of a filler is closed";
    tab();
    // Row 2 offers only its chooser and the rows below are closed, so the next stop is already Ok.
    EXPECT_EQ(QApplication::focusWidget(), Button("Ok"));
    tab();
    EXPECT_EQ(QApplication::focusWidget(), Button("Cancel"));
    QTest::keyClick(Button("Cancel"), Qt::Key_Return);
    LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
}

} // namespace
} // namespace kelvra
