// The one seam through which the program asks the user something modal:
// message boxes (with their beep), the file choosers, the colour, font and
// printer dialogs. Windows receive a Prompts& when they are created; the
// program passes QtPrompts, tests pass a scripted implementation that answers
// from a script and fails on any prompt it does not expect.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QFileDialog;
class QWidget;
class QPrinter;

namespace kelvra {

enum class PromptIcon { None, Information, Exclamation, Question, Stop };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };
enum class Beep { None, Default, Exclamation, Question, Stop };

struct MessageRequest {
    QString text;
    QString caption;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultButton = PromptAnswer::Ok;
    Beep beep = Beep::None; // sounded before the box appears
};

struct FileRequest {
    QString title;
    QString directory;
    QString filter; // file types as the user reads them: "Text Files (*.txt);;All Files (*.*)"
    QString defaultSuffix;
};

// Gives the chooser the file types of filter (";;" between them), each shown
// exactly as written, and each matching as the user means it: "*.*" stands
// for every file, since many names on this system have no dot ("README").
void SetFileTypes(QFileDialog& dialog, const QString& filter);

class Prompts {
public:
    virtual ~Prompts() = default;

    virtual PromptAnswer Message(QWidget* parent, const MessageRequest& request) = 0;
    // The chosen path, or empty when the user cancelled.
    virtual QString OpenFile(QWidget* parent, const FileRequest& request) = 0;
    virtual QString SaveFile(QWidget* parent, const FileRequest& request) = 0;
    // customColours is read and may be changed by the dialog.
    virtual std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial,
                                               QList<QColor>& customColours) = 0;
    // Scalable faces that write Latin text, at the initial font's size, which
    // the user cannot change; nothing when the user cancelled.
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;
    // Printer choice and setup; false when the user cancelled.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;

    // Shorthands for the common boxes.
    PromptAnswer Warn(QWidget* parent, const QString& text, const QString& caption); // exclamation beep + icon, OK
    PromptAnswer Ask(QWidget* parent, const QString& text,
                     const QString& caption); // question beep + icon, Yes/No, No default
    PromptAnswer Inform(QWidget* parent, const QString& text, const QString& caption); // information icon, OK
};

// Real dialogs.
class QtPrompts : public Prompts {
public:
    PromptAnswer Message(QWidget* parent, const MessageRequest& request) override;
    QString OpenFile(QWidget* parent, const FileRequest& request) override;
    QString SaveFile(QWidget* parent, const FileRequest& request) override;
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, QList<QColor>& customColours) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace kelvra
