// The window shared by export and import: 28 check boxes with their order
// boxes in two halves, the headings, and the three buttons. The element
// selection shown comes from, and is stored to, one use/order pair of the
// settings record. The first button, on a valid selection, asks for the
// file, stores the selection and saves the settings; what "Export" or
// "Import" then does with the file is the subclass's.
#pragma once

#include "exchange/selection.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelvra {

class Collection;
struct Settings;
class MainWindowLink;
class Prompts;

class ExchangeWindow : public QWidget {
    Q_OBJECT
public:
    QCheckBox* UseBox(int element) const { return use_[element - 1]; }
    QLineEdit* OrderBox(int element) const { return order_[element - 1]; }
    QPushButton* OkButton() const { return ok_; }

protected:
    // The selection is the settings record's export or import pair, by kind.
    ExchangeWindow(ExchangeKind kind, Collection& collection, Settings& settings, Prompts& prompts,
                   MainWindowLink& main);

    // Runs the checks; on failure shows the message and places the focus.
    bool Validate();
    SelectionInput Input() const;
    // The file was chosen at path and the selection stored; columns are the
    // elements in use, in their order.
    virtual void Run(const QString& path, const std::vector<int>& columns) = 0;
    // Extra painting below the left half (the export's source box).
    virtual void PaintExtra(QPainter&) {}

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    Collection& collection_;
    Settings& settings_;
    Prompts& prompts_;
    MainWindowLink& main_;

private:
    QString ControlName(const QString& name) const;
    // The first button on a valid selection: the file chooser, then the
    // selection stored and the settings saved (a failed save is told and
    // the run goes on), then Run.
    void Accepted();

    ExchangeKind kind_;
    std::array<std::uint8_t, 28>& useSelection_;
    std::array<std::int16_t, 28>& orderSelection_;
    QString windowName_;
    std::array<QCheckBox*, 28> use_{};
    std::array<QLineEdit*, 28> order_{};
    QPushButton* ok_ = nullptr;
};

} // namespace kelvra
