// A Prompts implementation for tests: every prompt is recorded; message boxes
// are answered from a script of expected prompts, in order. A prompt that the
// script does not expect fails the running test and is answered with the
// box's default (Cancel/empty for choosers), so nothing modal ever blocks.
// An expectation still queued when the script goes away (a prompt that never
// came) fails the running test too.
#pragma once

#include "mainwin/layer/prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra::test {

struct ExpectedPrompt {
    QString text; // exact text of the message box; empty matches any text
    PromptAnswer answer = PromptAnswer::Ok;
    QString caption; // checked when not empty
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() = default;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override;

    // Queue an expected message box and its answer.
    ScriptedPrompts& Expect(const QString& text, PromptAnswer answer = PromptAnswer::Ok, const QString& caption = {});
    // Queue the answer of the next file chooser (empty = cancelled).
    ScriptedPrompts& ExpectFile(const QString& path);
    ScriptedPrompts& ExpectColour(std::optional<QColor> colour);
    ScriptedPrompts& ExpectFont(std::optional<QFont> font);
    // An accepted printer dialog with a pdfFile chooses that PDF file as the
    // printer.
    ScriptedPrompts& ExpectPrinter(bool accepted, const QString& pdfFile = {});

    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    QString OpenFile(QWidget* parent, const FileRequest& request) override;
    QString SaveFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, QList<QColor>& customColours) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

    // Everything shown so far.
    std::vector<MessageRequest> messages;
    std::vector<FileRequest> fileRequests;
    // Texts of the message boxes shown so far.
    QStringList Texts() const;
    // True when every queued expectation was used.
    bool Done() const;
    // What is still queued, one line each; empty when Done().
    QStringList Unused() const;

private:
    std::deque<ExpectedPrompt> expected_;
    std::deque<QString> files_;
    std::deque<std::optional<QColor>> colours_;
    std::deque<std::optional<QFont>> fonts_;
    std::deque<std::pair<bool, QString>> printers_;
};

} // namespace kelvra::test
