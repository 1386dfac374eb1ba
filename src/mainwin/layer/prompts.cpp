#include "prompts.h"

#include "fontchooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace kelvra {

PromptAnswer Prompts::Warn(QWidget* parent, const QString& text, const QString& caption)
{
    // The braces fill MessageRequest by position, so this list and the two below must follow the
    // order of its fields.
    return Message(parent,
                   {text, caption, PromptIcon::Exclamation, PromptButtons::Ok, PromptAnswer::Ok, Beep::Exclamation});
}

PromptAnswer Prompts::Ask(QWidget* parent, const QString& text, const QString& caption)
{
    // With No as the default button, pressing Enter on an untouched box declines.
    return Message(parent,
                   {text, caption, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No, Beep::Question});
}

PromptAnswer Prompts::Inform(QWidget* parent, const QString& text, const QString& caption)
{
    return Message(parent, {text, caption, PromptIcon::Information, PromptButtons::Ok, PromptAnswer::Ok, Beep::None});
}

namespace {
// A closed dialog gives the keyboard back to the window it was shown over;
// without a window manager nothing else would.
void GiveKeyboardBack(QWidget* parent)
{
    // parent may be null or a control deep inside a window; window() climbs to the top-level one.
    // A hidden window is left alone.
    if (parent && parent->window()->isVisible())
        parent->window()->activateWindow();
}

QMessageBox::StandardButton ToStandard(PromptAnswer a)
{
    switch (a) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}
} // namespace

PromptAnswer QtPrompts::Message(QWidget* parent, const MessageRequest& r)
{
    // Every kind of beep other than None makes the same sound here. It must come before exec(),
    // which does not return until the box is closed.
    if (r.beep != Beep::None)
        QApplication::beep();
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // An empty title would make the window system show the program's name;
    // a box with no caption shows a blank one instead.
    box.setWindowTitle(r.caption.isEmpty() ? QStringLiteral(" ") : r.caption);
    box.setText(r.text);
    switch (r.icon) {
    case PromptIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case PromptIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case PromptIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (r.buttons) {
    case PromptButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case PromptButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case PromptButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case PromptButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    // Must follow setStandardButtons: Qt ignores a default button that the box does not contain.
    box.setDefaultButton(ToStandard(r.defaultButton));
    const int result = box.exec();
    // Done before the result is examined, so each return below leaves the keyboard with the
    // parent's window.
    GiveKeyboardBack(parent);
    switch (result) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        break;
    }
    // Escape on a Yes/No box answers No, as the default button does.
    if (r.buttons == PromptButtons::YesNo)
        return PromptAnswer::No;
    if (r.buttons == PromptButtons::YesNoCancel || r.buttons == PromptButtons::OkCancel)
        return PromptAnswer::Cancel;
    return PromptAnswer::Ok;
}

void SetFileTypes(QFileDialog& dialog, const QString& filter)
{
    // Qt takes a type's patterns from its last parentheses and, with the
    // details hidden, shows what comes before them: so each type is written
    // as itself followed by the patterns Qt is to match.
    static const QRegularExpression typeWithPatterns(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
    QStringList types;
    for (const QString& type : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = typeWithPatterns.match(type);
        QStringList patterns =
            (match.hasMatch() ? match.captured(2) : type).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        types << type.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(types);
}

QString QtPrompts::OpenFile(QWidget* parent, const FileRequest& r)
{
    QFileDialog dialog(parent, r.title, r.directory);
    SetFileTypes(dialog, r.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const int result = dialog.exec();
    GiveKeyboardBack(parent);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::SaveFile(QWidget* parent, const FileRequest& r)
{
    QFileDialog dialog(parent, r.title, r.directory);
    SetFileTypes(dialog, r.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!r.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(r.defaultSuffix);
    const int result = dialog.exec();
    GiveKeyboardBack(parent);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtPrompts::ChooseColour(QWidget* parent, const QColor& initial, QList<QColor>& custom)
{
    // Qt keeps the custom colours in slots shared by the whole program, so the caller's list is
    // loaded before the dialog opens. Both bounds matter: with 16 slots, a list of 20 loads its
    // first 16 and a list of 3 loads three.
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, custom.at(i));
    const QColor c = QColorDialog::getColor(initial, parent);
    // Copied back before the answer is tested, so custom colours edited in a cancelled dialog are
    // kept too. The list never grows, and entries beyond the slots stay as they were.
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        custom[i] = QColorDialog::customColor(i);
    // A cancelled dialog gives an invalid colour.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtPrompts::ChooseFont(QWidget* parent, const QFont& initial)
{
    FontChooser chooser(initial, parent);
    const int result = chooser.exec();
    GiveKeyboardBack(parent);
    if (result != QDialog::Accepted)
        return std::nullopt;
    return chooser.SelectedFont();
}

bool QtPrompts::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    // The dialog works on the caller's printer itself, so the accepted settings need no copying
    // back.
    QPrintDialog dialog(&printer, parent);
    // The dialog chooses the printer and its settings; the program itself
    // decides what is printed, so there are no page ranges, and accepting
    // the choice does not print.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // The dialog offers no access to its button box, so it is searched for by type. If none is
    // found, the captions stay as they are.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    GiveKeyboardBack(parent);
    return accepted;
}

} // namespace kelvra
