// The file choosers show the file types as the windows name them, and
// "All Files (*.*)" lists every file, names without a dot included.
#include "mainwin/layer/prompts.h"

#include "support/tempworkdir.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

QStringList ShownTypes(QFileDialog& dialog)
{
    QStringList shown;
    const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; combo && i < combo->count(); ++i)
        shown << combo->itemText(i);
    return shown;
}

// The names the chooser lists in dir under its selected type, once they are
// those expected (the chooser reads the folder in the background).
QString Listed(QFileDialog& dialog, const QString& dir, const QString& expected)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return QStringLiteral("no file model");
    const auto names = [&] {
        const QModelIndex root = model->index(dir);
        QStringList listed;
        for (int row = 0; row < model->rowCount(root); ++row)
            listed << model->index(row, 0, root).data().toString();
        listed.sort();
        return listed.join(QLatin1Char(' '));
    };
    if (!QTest::qWaitFor([&] { return names() == expected; }, 5000))
        return names();
    return expected;
}

} // namespace

TEST(FileTypes, TypesAreShownAsWrittenAndAllFilesListsNamesWithoutADot)
{
    test::TempWorkDir dir;
    for (const char* name : {"README", "videos", "list.txt", "list.csv"}) {
        QFile f(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dialog(nullptr, QStringLiteral("Import List"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetFileTypes(dialog, QStringLiteral("Text Files (*.txt);;All Files (*.*)"));

    EXPECT_EQ(ShownTypes(dialog).join(";;"), "Text Files (*.txt);;All Files (*.*)");
    EXPECT_EQ(Listed(dialog, dir.path(), "list.txt"), "list.txt");

    dialog.selectNameFilter(dialog.nameFilters().at(1));
    EXPECT_EQ(Listed(dialog, dir.path(), "README list.csv list.txt videos"), "README list.csv list.txt videos");
}
