/*
 * Checks that a limited text box counts whole characters rather than UTF-16 units and cuts what
 * the user inserts to the room left. FitEdit is tried first on plain strings; then key presses,
 * input-method commits and pastes go through boxes that SetTypingLimit has prepared. Text set by
 * the program may pass the limit and stay whole, so several tests set a text first and then edit
 * it as a user would.
 */
#include "mainwin/layer/typinglimit.h"

#include "common/chartext.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
QString Smiles(int n)
{
    return kSmile.repeated(n);
}

// An emoji typed comes as one key event (or one input-method commit) whose
// text is the surrogate pair.
void TypeChar(QWidget* box, const QString& character)
{
    // The key code is unknown on purpose: the text alone carries the character, with both of its
    // units in one event.
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, character, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, character, Qt::NoModifier);
}

void Commit(QWidget* box, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

struct LimitedBox {
    QLineEdit box;
    explicit LimitedBox(int limit)
    {
        SetTypingLimit(&box, limit);
        box.show();
        box.setFocus();
    }
};

// FitEdit gets the text before and after an edit and trims only the inserted part; what stood on
// either side of it stays.
TEST(TypingLimit, FitEditCutsWhatTheEditInserted)
{
    struct Case {
        QString before, after;
        int allowed;
        QString text;
        int cursor;
    };
    // In the second case "ab" leaves room for two of the six inserted digits, so "12" stays and
    // the cursor stands after it, at 3. Cursors count UTF-16 units while the limit counts
    // characters: "a" and three emoji are four characters, but the cursor is at 1 + 3 * 2 = 7.
    const Case cases[] = {
        {"", "abcdef", 4, "abcd", 4},
        {"ab", "a123456b", 4, "a12b", 3},
        {"abcd", "123456cd", 4, "12cd", 2},            // a selection replaced
        {"", Smiles(6), 4, Smiles(4), 8},              // characters, not units
        {"a", "a" + Smiles(5), 4, "a" + Smiles(3), 7}, // never half a pair
        {Smiles(2), Smiles(2) + "xyz" + kSmile, 4, Smiles(2) + "xy", 6},
        {"abcd", "abcde", 4, "abcd", 4},       // no room at all
        {"abcdef", "abcdefg", 6, "abcdef", 6}, // a longer text only shrinks
    };
    for (const Case& c : cases) {
        const FittedEdit fit = FitEdit(c.before, c.after, c.allowed);
        EXPECT_EQ(fit.text, c.text) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(fit.cursor, c.cursor) << c.before.toStdString() << " -> " << c.after.toStdString();
    }
}

// Four emoji fit a box of four, however they arrive.
TEST(TypingLimit, CountsCharactersWhenTyping)
{
    LimitedBox b(4);
    EXPECT_EQ(TypingLimitOf(&b.box), 4);
    // The fifth emoji finds the box full and is refused. The four that stay take eight units.
    for (int i = 0; i < 5; ++i)
        TypeChar(&b.box, kSmile);
    EXPECT_EQ(b.box.text(), Smiles(4));

    LimitedBox ime(4);
    Commit(&ime.box, Smiles(3));
    // The box holds three characters, so only one of these three fits.
    Commit(&ime.box, Smiles(3));
    EXPECT_EQ(ime.box.text(), Smiles(4)) << "an input-method commit is cut to fit";

    LimitedBox plain(4);
    QTest::keyClicks(&plain.box, "abcdef");
    EXPECT_EQ(plain.box.text(), "abcd");
    // One undo empties the box: the refused "e" and "f" must add no undo step of their own, or
    // text would be left.
    QTest::keyClick(&plain.box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(plain.box.text(), "") << "a refused key leaves the undo history whole";
}

TEST(TypingLimit, APasteIsCutToFit)
{
    LimitedBox b(4);
    QApplication::clipboard()->setText(Smiles(6));
    b.box.paste();
    EXPECT_EQ(b.box.text(), Smiles(4));

    LimitedBox middle(4);
    middle.box.setText("ab");
    // The cursor stands between "a" and "b", so a cut at the end of the whole text would lose the
    // "b". Only the pasted digits may be cut.
    middle.box.setCursorPosition(1);
    QApplication::clipboard()->setText("123456");
    middle.box.paste();
    EXPECT_EQ(middle.box.text(), "a12b");
    EXPECT_EQ(middle.box.cursorPosition(), 3);
}

// What the program puts in is shown whole; the user can shorten it, and
// grow it again only up to the limit.
TEST(TypingLimit, AProgramTextIsShownWholeAndOnlyShrinks)
{
    LimitedBox b(4);
    b.box.setText(Smiles(4));
    EXPECT_EQ(b.box.text(), Smiles(4)) << "QLineEdit's own maximum would cut this to two";
    b.box.setText("abcdef");
    EXPECT_EQ(b.box.text(), "abcdef");
    // Puts the cursor at the end without selecting; with a selection, "g" would replace text
    // instead of being refused.
    b.box.end(false);
    QTest::keyClicks(&b.box, "g");
    EXPECT_EQ(b.box.text(), "abcdef");
    // Six characters less three leave "abc", which is below the limit of four again, so "x" fits
    // and "y" and "z" do not.
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    QTest::keyClicks(&b.box, "xyz");
    EXPECT_EQ(b.box.text(), "abcx");
    // This would be false if a validator or input mask turned the text down, so the limit must not
    // show itself that way.
    EXPECT_TRUE(b.box.hasAcceptableInput());
}

TEST(TypingLimit, MultiLineBox)
{
    QPlainTextEdit box;
    SetTypingLimit(&box, 4);
    box.show();
    box.setFocus();
    for (int i = 0; i < 5; ++i)
        TypeChar(&box, kSmile);
    EXPECT_EQ(box.toPlainText(), Smiles(4));

    // Text put in with SetBoxText may exceed the limit, as the six characters at the end show,
    // while insertPlainText is cut like typing.
    SetBoxText(&box, "ab");
    // textCursor returns a copy, so the moved cursor has to be set back before it counts.
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(1);
    box.setTextCursor(cursor);
    box.insertPlainText("123456");
    EXPECT_EQ(box.toPlainText(), "a12b");
    EXPECT_EQ(box.textCursor().position(), 3);

    SetBoxText(&box, "abcdef");
    EXPECT_EQ(box.toPlainText(), "abcdef") << "shown whole";
}

} // namespace
} // namespace kelvra
