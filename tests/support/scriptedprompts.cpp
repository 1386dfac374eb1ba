/*
 * Answers prompts from five separate first-in, first-out queues, one each for message boxes,
 * files, colours, fonts and printers. The Expect methods append to a queue, and the matching
 * override takes its front entry. Order is therefore kept within a queue but not checked between
 * them: a colour chooser may come before a message box that was queued earlier. Failures are
 * reported through non-fatal gtest macros, so the code under test still gets an answer and runs
 * on.
 */
#include "scriptedprompts.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace kelvra::test {

ScriptedPrompts::~ScriptedPrompts()
{
    // Queue everything before this object is destroyed, and destroy it while its test is still
    // running, so that leftovers are reported against that test.
    const QStringList unused = Unused();
    if (!unused.isEmpty())
        ADD_FAILURE() << "expected prompts that never came:\n  " << unused.join(QStringLiteral("\n  ")).toStdString();
}

ScriptedPrompts& ScriptedPrompts::Expect(const QString& text, PromptAnswer answer, const QString& caption)
{
    expected_.push_back({text, answer, caption});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectFile(const QString& path)
{
    files_.push_back(path);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectColour(std::optional<QColor> colour)
{
    colours_.push_back(colour);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectFont(std::optional<QFont> font)
{
    fonts_.push_back(font);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectPrinter(bool accepted, const QString& pdfFile)
{
    printers_.push_back({accepted, pdfFile});
    return *this;
}

PromptAnswer ScriptedPrompts::Message(QWidget*, const MessageRequest& request)
{
    // Recorded before the script is consulted, so messages and Texts() include unexpected boxes
    // too.
    messages.push_back(request);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected message box: \"" << request.text.toStdString() << "\" captioned \""
                      << request.caption.toStdString() << "\"";
        return request.defaultButton;
    }
    // A copy, because pop_front() destroys the queued entry.
    const ExpectedPrompt e = expected_.front();
    expected_.pop_front();
    // A mismatch fails the test but still uses up the entry and returns its answer, so later boxes
    // stay matched to later expectations.
    if (!e.text.isEmpty()) {
        EXPECT_EQ(request.text.toStdString(), e.text.toStdString());
    }
    if (!e.caption.isEmpty()) {
        EXPECT_EQ(request.caption.toStdString(), e.caption.toStdString());
    }
    return e.answer;
}

QString ScriptedPrompts::OpenFile(QWidget*, const FileRequest& request)
{
    fileRequests.push_back(request);
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected open-file chooser: " << request.title.toStdString();
        return {};
    }
    const QString p = files_.front();
    files_.pop_front();
    return p;
}

QString ScriptedPrompts::SaveFile(QWidget*, const FileRequest& request)
{
    fileRequests.push_back(request);
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected save-file chooser: " << request.title.toStdString();
        return {};
    }
    // Open and save choosers draw on the same queue, so a path queued for one is handed to the
    // other if that comes first.
    const QString p = files_.front();
    files_.pop_front();
    return p;
}

std::optional<QColor> ScriptedPrompts::ChooseColour(QWidget*, const QColor&, QList<QColor>&)
{
    if (colours_.empty()) {
        ADD_FAILURE() << "unexpected colour chooser";
        return std::nullopt;
    }
    // A queued nullopt is returned as is and means Cancel; unlike an empty queue, it fails
    // nothing.
    auto c = colours_.front();
    colours_.pop_front();
    return c;
}

std::optional<QFont> ScriptedPrompts::ChooseFont(QWidget*, const QFont&)
{
    if (fonts_.empty()) {
        ADD_FAILURE() << "unexpected font chooser";
        return std::nullopt;
    }
    auto f = fonts_.front();
    fonts_.pop_front();
    return f;
}

bool ScriptedPrompts::ChoosePrinter(QWidget*, QPrinter& printer)
{
    if (printers_.empty()) {
        ADD_FAILURE() << "unexpected printer dialog";
        return false;
    }
    const auto [accepted, pdfFile] = printers_.front();
    printers_.pop_front();
    // An accepted dialog without a file leaves the printer as the caller set it up, and a
    // cancelled one ignores any file.
    if (accepted && !pdfFile.isEmpty()) {
        // Set explicitly so that a file name without a .pdf suffix still produces PDF.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    }
    return accepted;
}

QStringList ScriptedPrompts::Texts() const
{
    QStringList out;
    for (const MessageRequest& m : messages)
        out << m.text;
    return out;
}

bool ScriptedPrompts::Done() const
{
    // A new kind of queue must be added both here and in Unused(), which the destructor relies on.
    return expected_.empty() && files_.empty() && colours_.empty() && fonts_.empty() && printers_.empty();
}

QStringList ScriptedPrompts::Unused() const
{
    QStringList out;
    for (const ExpectedPrompt& e : expected_) {
        // The two-argument arg() substitutes in one pass, so a "%2" inside the expected text is
        // left alone. Text "Save?" with caption "Edit" gives: message box "Save?" captioned
        // "Edit".
        out << QStringLiteral("message box \"%1\"%2")
                   .arg(e.text.isEmpty() ? QStringLiteral("(any text)") : e.text,
                        e.caption.isEmpty() ? QString() : QStringLiteral(" captioned \"%1\"").arg(e.caption));
    }
    for (const QString& f : files_)
        out << QStringLiteral("file chooser answered \"%1\"").arg(f);
    for (const auto& c : colours_)
        out << QStringLiteral("colour chooser answered %1").arg(c ? c->name() : QStringLiteral("Cancel"));
    for (const auto& f : fonts_)
        out << QStringLiteral("font chooser answered %1").arg(f ? f->family() : QStringLiteral("Cancel"));
    for (const auto& [accepted, pdfFile] : printers_)
        out << QStringLiteral("printer dialog answered %1")
                   .arg(accepted ? QStringLiteral("OK") +
                                       (pdfFile.isEmpty() ? QString() : QStringLiteral(" with ") + pdfFile)
                                 : QStringLiteral("Cancel"));
    return out;
}

} // namespace kelvra::test
