// The user report editor (UserReports, "User Defined Reports"): the current
// report definition's name, titles, font, width, switches and number of
// lines, the map of its layout lines, and the doors to the line editor,
// Update and Delete. The rules are reporteditor.h's; this window maps its
// controls to them and keeps the keyboard rules.
#pragma once

#include "reports/reportdefinition.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvra {

struct Settings;
class Prompts;
class ReportsWindowLink;

// Opens the editor over current, the Reports window's definition, which the
// editor changes in place. isNew: the report came from "<NEW REPORT>";
// position: the list position it was read from. The Reports window stays
// disabled while the editor is open; reports outlives the editor.
void OpenUserReports(Settings& settings, Prompts& prompts, ReportsWindowLink& reports, ReportDefinition& current,
                     bool isNew, int position);

class UserReportsWindow : public QWidget {
    Q_OBJECT
public:
    UserReportsWindow(Settings& settings, Prompts& prompts, ReportsWindowLink& reports, ReportDefinition& current,
                      bool isNew, int position);
    ~UserReportsWindow() override;

    // A control by its own name ("Title", "EditLine[3]"), without the prefix.
    QWidget* Control(const QString& name) const;
    int AcceptedLineCount() const { return acceptedLines_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ShowDefinition();
    void ApplyEnabling();
    void ShowWidth(int width);
    int ReportWidth() const;

    bool HandleKey(QWidget* control, QKeyEvent* key);
    void LinesFieldEntered();
    bool LinesFieldLeft(QWidget* destination, Qt::FocusReason reason);
    bool CommitLinesField();
    void NameFieldLeft();

    // Runs a command of button, unless the click that reached it is the one
    // whose press the lines field just refused.
    void Command(QAbstractButton* button, const std::function<void()>& action);
    void SwitchTo(int width);
    void ChooseFont();
    void OpenLine(int line);
    void Update();
    void Delete();

    Settings& settings_;
    Prompts& prompts_;
    ReportsWindowLink& reports_;
    ReportDefinition& def_;
    bool isNew_;
    int position_;
    QString openingName_;
    int acceptedLines_ = 1;
    int rememberedLines_ = 1;
    QPointer<QWidget> refusedClick_;
    bool checking_ = false;
    bool closing_ = false;

    QLineEdit* name_ = nullptr;
    QLineEdit* lines_ = nullptr;
    std::array<QLineEdit*, kReportHeaderCount> headers_{};
    QRadioButton* narrow_ = nullptr;
    QRadioButton* wide_ = nullptr;
    QLineEdit* font_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QPushButton* select_ = nullptr;
    QCheckBox* colHead_ = nullptr;
    QCheckBox* pageNumbers_ = nullptr;
    QCheckBox* totals_ = nullptr;
    QPushButton* editTotals_ = nullptr;
    std::array<QPushButton*, kMaxReportLines> editLines_{};
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* help_ = nullptr;
};

} // namespace kelvra
