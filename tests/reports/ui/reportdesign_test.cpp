// A user designs a report of their own in the Reports window's editors,
// saves it, prints it to a text file, changes it and deletes it.
#include "editorfixture.h"
#include "reports/reportfixture.h"
#include "reportswindowfixture.h"

#include "reports/ui/modifyreport.h"
#include "reports/ui/userreports.h"

#include <QDir>
#include <QFileInfo>

namespace kelvra {
namespace {

using test::ReadAll;
using test::TypeAndLeave;

// Compared byte for byte with what the display writes, and rewritten from it when
// KELVRA_UPDATE_GOLDEN holds a nonzero integer.
const QString kGolden = QStringLiteral(KELVRA_TEST_DATA "/reports/user-designed-category.txt");

class ReportDesign : public test::ReportsWindowTest {
protected:
    // The videos go in before the window opens. A constructor can't use ASSERT, which returns from
    // the function, so a failure to add them is recorded and the test still runs.
    ReportDesign()
    {
        EXPECT_TRUE(test::AddVideos(collection, test::FixtureVideos()));
        Open(OpenUserReportsFrom);
    }
    // Looked up afresh on each call, so a null answer means that no editor exists as a child of
    // the Reports window.
    UserReportsWindow* Editor() { return Window()->findChild<UserReportsWindow*>("UserReports"); }
    // Needs an open editor, as Editor() is used unchecked. A control that is missing or of another
    // class than T records a failure and comes back as null.
    template <class T = QWidget> T* E(const char* name)
    {
        T* control = qobject_cast<T*>(Editor()->Control(QLatin1String(name)));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Opens the editor on the list row at position, where 0 is "<NEW REPORT>" and 1 upwards are
    // the stored reports. Returns null if no editor came up, so callers assert on the result
    // before they use E().
    UserReportsWindow* Modify(int position)
    {
        SetSelectedIndex(List(), position);
        QTest::mouseClick(Button("Modify"), Qt::LeftButton);
        UserReportsWindow* editor = Editor();
        EXPECT_NE(editor, nullptr);
        if (editor)
            test::Activate(editor);
        EXPECT_FALSE(Window()->isEnabled()) << "the Reports window waits for the editor";
        return editor;
    }
    QStringList ListTexts()
    {
        QStringList texts;
        for (int i = 0; i < GetItemCount(List()); ++i)
            texts << GetItemText(List(), i);
        return texts;
    }
    // A closed editor is still found as a child until it is destroyed, so closed windows must be
    // let go before Editor() can be expected to be null.
    void UpdateEditor()
    {
        QTest::mouseClick(E<QPushButton>("Update"), Qt::LeftButton);
        test::LetClosedWindowsGo();
        EXPECT_EQ(Editor(), nullptr);
        EXPECT_TRUE(Window()->isEnabled());
    }
};

TEST_F(ReportDesign, DesignedSavedPrintedChangedAndDeleted)
{
    ASSERT_NE(Modify(0), nullptr) << "\"<NEW REPORT>\" is selected when the window opens";
    TypeAndLeave(E<QLineEdit>("Title"), "Tapes and Prices");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    prompts.Expect(QString(), PromptAnswer::Yes, "Warning");
    QTest::mouseClick(E<QAbstractButton>("80Chars"), Qt::LeftButton);
    TypeAndLeave(E<QLineEdit>("NumLines"), "2");
    // The widths add up to 12 + 2 + 40 + 2 + 20 = 76 columns, which fits the 80 chosen above.
    test::EditLineWith(E<QAbstractButton>("EditLine[1]"),
                       {{"Media Number", 12}, {"<FILLER>", 2}, {"Title", 40}, {"<FILLER>", 2}, {"Category", 20}});
    test::EditLineWith(E<QAbstractButton>("EditLine[2]"), {{"<LABEL>", 14, "Price:"},
                                                           {"<FILLER>", 1},
                                                           {"List Price", 20},
                                                           {"<LABEL>", 10, "Year:"},
                                                           {"<FILLER>", 1},
                                                           {"Year", 0}});
    test::EditLineWith(E<QAbstractButton>("EditTotalsLine"), {{"<LABEL>", 14, "Videos:"},
                                                              {"<FILLER>", 1},
                                                              {"Quantity", 10},
                                                              {"<LABEL>", 15, "Total value:"},
                                                              {"<FILLER>", 1},
                                                              {"List Price", 0}});
    TypeAndLeave(E<QLineEdit>("Header1"), "Tapes and Prices");
    TypeAndLeave(E<QLineEdit>("Header2"), "by Category");
    UpdateEditor();
    QStringList names = ListTexts();
    // "<NEW REPORT>", the six reports already there and the new one. The first row is no record,
    // so the row number of a report is also its number in the file, counted from 1.
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names.first(), "<NEW REPORT>");
    EXPECT_EQ(names.last(), "Tapes and Prices");
    EXPECT_EQ(GetSelectedIndex(List()), 7) << "the new report is selected";
    // The file is nothing but records of equal size, so seven reports make exactly seven times
    // that size.
    EXPECT_EQ(ReadAll(collection.dir.file(kReportFileName)).size(), 7 * kReportRecordSize);

    // Printed to a text file from its display, sorted by category.
    QTest::mouseClick(Sort("SortCategory"), Qt::LeftButton);
    const QString path = collection.dir.file("tapes.txt");
    const bool shown = View(7, [&](ReportDisplay& display) {
        prompts.ExpectFile(path);
        display.MenuAction(911)->trigger();
    });
    ASSERT_TRUE(shown);
    const QByteArray written = ReadAll(path);
    // The rewrite comes before the comparison, so in this mode the golden check compares the
    // output with itself and passes. Only the checks after it still say anything about the text.
    if (qEnvironmentVariableIntValue("KELVRA_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(kGolden).absolutePath());
        test::WriteAll(kGolden, written);
    }
    EXPECT_EQ(written.toStdString(), ReadAll(kGolden).toStdString());
    ReportDefinition stored;
    // The record is read back from the disk, so the composer works from what was saved and not
    // from what the editor held. The sort passed to it must match the SortCategory button clicked
    // above, or the two texts would differ in order.
    ASSERT_TRUE(ReadReport(collection.dir.path(), 7, stored));
    const ReportFileResult direct = WriteReportToFile(app().collection, app().settings, stored, SortChoice::Category,
                                                      false, collection.dir.file("direct.txt"));
    ASSERT_TRUE(direct.ok) << direct.message.toStdString();
    EXPECT_EQ(ReadAll(collection.dir.file("direct.txt")), written) << "the display writes what the composer writes";

    // Changed: a title line more, saved over itself without a question.
    ASSERT_NE(Modify(7), nullptr);
    EXPECT_EQ(E<QLineEdit>("Title")->text(), "Tapes and Prices");
    EXPECT_TRUE(E<QAbstractButton>("80Chars")->isChecked());
    EXPECT_EQ(E<QLineEdit>("NumLines")->text(), "2");
    TypeAndLeave(E<QLineEdit>("Header3"), "all tapes");
    UpdateEditor();
    ASSERT_TRUE(ReadReport(collection.dir.path(), 7, stored));
    // Headers counts from 0, so the third header line is at index 2.
    EXPECT_EQ(stored.Headers[2], "all tapes");
    EXPECT_EQ(ListTexts(), names);
    EXPECT_EQ(GetSelectedIndex(List()), 7);

    // Deleted: the list is the file's again, "<NEW REPORT>" selected.
    ASSERT_NE(Modify(7), nullptr);
    prompts.Expect("Are you sure you want to delete this report?", PromptAnswer::Yes, "Warning");
    QTest::mouseClick(E<QPushButton>("Delete"), Qt::LeftButton);
    test::LetClosedWindowsGo();
    EXPECT_EQ(Editor(), nullptr);
    // The deleted report was the last row, so the remaining names are the old ones without their
    // last entry, and the file below loses exactly one record.
    names.removeLast();
    EXPECT_EQ(ListTexts(), names);
    EXPECT_EQ(GetSelectedIndex(List()), 0);
    EXPECT_EQ(ReadAll(collection.dir.file(kReportFileName)).size(), 6 * kReportRecordSize);
}

} // namespace
} // namespace kelvra
