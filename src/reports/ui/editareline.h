// The report line editor (EditARepLine, "Edit Report Line"): one layout line
// or the totals line of the current definition as twenty rows of an item
// chooser, a width and a label. The rules are lineeditor.h's; every change
// re-balances the working copy (linebalance.h), and Ok hands it back whole.
#pragma once

#include "reports/lineeditor.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvra {

struct Settings;

// Opens the editor over line, owned by owner (the user report editor), which
// stays disabled while it is open. reportWidth is 90 or 120. Ok writes the
// edited line into line; closed runs on every way of closing.
void OpenEditARepLine(Settings& settings, QWidget* owner, ReportLine& line, LineIdentity identity, int reportWidth,
                      std::function<void()> closed);

class EditARepLineWindow : public QWidget {
    Q_OBJECT
public:
    EditARepLineWindow(Settings& settings, ReportLine& line, LineIdentity identity, int reportWidth,
                       std::function<void()> closed);
    ~EditARepLineWindow() override;

    // The working copy, as the rows show it.
    const ReportLine& WorkingLine() const { return work_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        QComboBox* chooser = nullptr;
        QLineEdit* width = nullptr;
        QLineEdit* label = nullptr;
    };

    void CreateControls();
    void FillRows();
    void Rebalance();
    void Chosen(int row);
    void Ok();
    int RowOf(QObject* control) const;

    Settings& settings_;
    ReportLine& target_;
    ReportLine work_;
    LineIdentity identity_;
    int reportWidth_;
    int used_ = 1;
    QStringList choices_;
    std::array<Row, kItemsPerLine> rows_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void()> closed_;
    bool filling_ = false;
    bool closing_ = false;
};

} // namespace kelvra
