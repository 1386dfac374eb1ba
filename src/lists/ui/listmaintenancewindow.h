// The List Maintenance window (MaintainLists): edits the four pick lists in
// its list boxes only; OK writes and reloads them, Cancel forgets the edits.
#pragma once

#include "listcolumns.h"
#include "store/settings.h"

#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvra {

class Prompts;

class ListMaintenanceWindow : public QWidget {
    Q_OBJECT
public:
    ListMaintenanceWindow(Settings& settings, Prompts& prompts, std::function<void()> afterOk);
    // The focus starts in the Category entry box.
    void FocusFirst();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Column {
        QLineEdit* entry = nullptr;
        QPushButton* add = nullptr;
        QListWidget* list = nullptr;
        QPushButton* remove = nullptr;
        int count = 0; // working count
    };

    void Add(int column);
    void Delete(int column);
    void Ok();

    Settings& settings_;
    Prompts& prompts_;
    std::function<void()> afterOk_;
    std::array<Column, 4> columns_;
};

} // namespace kelvra
