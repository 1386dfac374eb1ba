// The program's one top-level window: the buttons and the menu from which
// every command is reached, and the table view over the collection or the
// current search result.
#pragma once

#include "mainwindowcommands.h"

#include "mainwin/layer/mainwindowlink.h"
#include "store/collection.h"
#include "store/settings.h"

#include <QMainWindow>

#include <map>

class QAction;
class QMenu;
class QPainter;
class QPushButton;

namespace kelvra {

class FocusOrder;
class KeyFilter;
class P3Table;
class Prompts;
class MainWindowClient;
class ConversionBox;

class MainWindow : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    MainWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowCommands commands,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // MainWindowLink
    QWidget* Window() override { return this; }
    void ShowTable(int table) override;
    void ReloadPage() override;
    void EnableRecordCommands() override;
    void SearchModeChanged() override;
    void SettingsChanged() override;
    bool SyncCurrent() override;

    void DisableRecordCommands();
    P3Table* TableView() const { return table_; }
    // The menu entry of a command id (101, 200, 604, ...); null when unknown.
    QAction* MenuAction(int id) const;

    // The commands, as the buttons, the menu and the keys reach them. Each
    // does nothing when its control is disabled.
    void Add();
    void Edit();
    void Copy();
    void Delete();
    void Search();
    void EndSearch();
    void Reports();
    void Viewer();
    void Help();
    void PageUp();
    void PageDown();
    void PackTables();
    void RebuildIndex();
    void ResetKey();

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class MainWindowClient;

    QPushButton* MakeButton(const QString& name, const QString& caption, const QRect& geometry, int id,
                            int focusPosition, bool smallFont);
    void MakeMenu();
    QAction* AddMenuAction(QMenu* menu, const QString& caption, int id, void (MainWindow::*slot)());
    bool HandleTableKey(QWidget* control, QKeyEvent* event);
    void Paint(QPainter& painter);
    void Layout(const QSize& client);
    void ApplyColours();
    void RunConversion();
    void ShowTableAgainAfterMaintenance();
    bool AskMaintenance(const QString& question);
    void OpenVideoInput(EntryMode mode);
    void FocusTable();

    Collection& collection_;
    Settings& settings_;
    Prompts& prompts_;
    MainWindowCommands commands_;

    MainWindowClient* client_ = nullptr;
    ConversionBox* conversionBox_ = nullptr;
    FocusOrder* focusOrder_ = nullptr;
    KeyFilter* keyFilter_ = nullptr;
    P3Table* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* endSearch_ = nullptr;
    QPushButton* reports_ = nullptr;
    QPushButton* viewer_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* pageUp_ = nullptr;
    QPushButton* pageDown_ = nullptr;
    std::map<int, QAction*> menuActions_;
    bool ended_ = false;
    bool conversionScheduled_ = false;
};

} // namespace kelvra
