// The window shared by export and import: 28 check boxes with their order
// boxes in two halves, the headings, and the three buttons. The element
// selection shown comes from, and is stored to, one use/order pair of the
// settings record; what "Export" or "Import" then does is the subclass's.
#pragma once

#include "exchange/selection.h"

#include <QWidget>

#include <array>
#include <cstdint>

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
    ExchangeWindow(ExchangeKind kind, Collection& collection, Settings& settings, Prompts& prompts,
                   MainWindowLink& main, const std::array<std::uint8_t, 28>& use,
                   const std::array<std::int16_t, 28>& order);

    // Runs the checks; on failure shows the message and places the focus.
    bool Validate();
    SelectionInput Input() const;
    // The user pressed the first button and the selection is valid.
    virtual void Accepted() = 0;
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

    ExchangeKind kind_;
    QString windowName_;
    std::array<QCheckBox*, 28> use_{};
    std::array<QLineEdit*, 28> order_{};
    QPushButton* ok_ = nullptr;
};

} // namespace kelvra
