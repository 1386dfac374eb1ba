// What other windows may ask of the main window, without depending on it.
#pragma once

class QWidget;

namespace kelvra {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget* Window() = 0;
    // (Re)fills the table view with a table (the collection or VidSrch).
    virtual void ShowTable(int table) = 0;
    // Reads the table view's current page again.
    virtual void ReloadPage() = 0;
    // Enables Edit, Copy, Delete, Search and Reports and their menu entries.
    virtual void EnableRecordCommands() = 0;
    // SearchMode changed: repaint the search mark, enable or disable End Search.
    virtual void SearchModeChanged() = 0;
    // PageSize or colours changed: repaint.
    virtual void SettingsChanged() = 0;
    // Makes the view's highlighted row the current record of its table; false
    // when the view has no row.
    virtual bool SyncCurrent() = 0;
};

} // namespace kelvra
