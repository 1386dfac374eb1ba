/*
 * Builds the main window's buttons, table and menu, and carries out the commands that reach them.
 * Buttons, menu entries, Alt letters and the table's double click lead to the same command
 * methods, which check the button's state where it can be disabled and then work on the collection
 * or call an opener from commands_. The table shows either the whole collection or a search
 * result; ShowTable attaches whichever handle it is given, and the collection's search mode
 * decides what End Search and the search mark show. Closing passes through closeEvent, where
 * ended_ keeps the end steps from running twice.
 */
#include "mainwindow.h"

#include "mainwindowclient.h"

#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/p3table.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/windowlayer.h"
#include "mainwin/maintenance.h"
#include "mainwin/viewcolumns.h"
#include "store/fieldcatalogue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace kelvra {

namespace {
const QString kWindowName = QStringLiteral("MainWindow");
}

// The order of the steps matters: MakeButton passes on client_, focusOrder_ and keyFilter_, so
// these come first, and the menu must exist before its entries are looked up by id.
MainWindow::MainWindow(Collection& collection, Settings& settings, Prompts& prompts, MainWindowCommands commands,
                       QWidget* parent)
    : QMainWindow(parent), collection_(collection), settings_(settings), prompts_(prompts),
      commands_(std::move(commands))
{
    setObjectName(kWindowName);
    setAccessibleName(QStringLiteral("Kelvra Videos"));
    setWindowTitle(QStringLiteral("Kelvra Videos"));

    client_ = new MainWindowClient(this);
    if (!client_)
        FatalError(prompts_, QStringLiteral("Could not create window \"MainWindow\""));
    setCentralWidget(client_);
    // Paired with DetachFocusOrder in the destructor.
    focusOrder_ = AttachFocusOrder(this);
    keyFilter_ = new KeyFilter(this);
    keyFilter_->SetExtraHandler([this](QWidget* control, QKeyEvent* event) { return HandleTableKey(control, event); });
    // There are no buttons yet, so this colours only the client area; MakeButton prepares the
    // brush of each button as it is made.
    ApplyColours();

    // Created in this order; the focus positions give the Tab order.
    add_ = MakeButton("MainWindow_Add", "&Add", {16, 9, 70, 30}, 2, 2, false);
    // The two numbers after the rectangle are the command id and the focus position. Edit is
    // command 3 but fourth in the Tab order, after the table (1), Add (2) and Copy (3).
    edit_ = MakeButton("MainWindow_Edit", "&Edit", {16, 44, 70, 30}, 3, 4, false);
    search_ = MakeButton("MainWindow_Search", "&Search", {180, 9, 70, 30}, 4, 6, false);
    delete_ = MakeButton("MainWindow_Delete", "&Delete", {91, 44, 70, 30}, 5, 5, false);
    help_ = MakeButton("MainWindow_Help", "&Help", {356, 9, 70, 30}, 6, 10, false);
    copy_ = MakeButton("MainWindow_Copy", "&Copy", {91, 9, 70, 30}, 7, 3, false);
    reports_ = MakeButton("MainWindow_Reports", "&Reports", {269, 9, 70, 30}, 8, 8, false);
    viewer_ = MakeButton("MainWindow_Viewer", "&Viewer", {269, 44, 70, 30}, 9, 9, false);
    close_ = MakeButton("MainWindow_Close", "E&xit", {356, 44, 70, 30}, 10, 11, false);

    table_ = new P3Table(client_);
    if (!table_)
        FatalError(prompts_, QStringLiteral("Error creating window \"MainWindow_ListBox3\""));
    SetControlName(table_, QStringLiteral("MainWindow_ListBox3"));
    table_->setAccessibleName(QStringLiteral("Video Viewer"));
    table_->setProperty("commandId", 12);
    table_->setFont(MakeFont(12));
    // A starting size only; Layout sets the table's place again whenever the client area is
    // resized.
    table_->setGeometry(16, 129, 603, 275);
    focusOrder_->SetFocusOrder(table_, 1);
    SubclassControl(table_, keyFilter_);
    // A double click does not pass through the Edit button, so it relies on the check in Edit() to
    // do nothing while the record commands are disabled.
    connect(table_, &P3Table::Notification, this, [this](int code) {
        if (code == P3Table::kDoubleClick)
            Edit();
    });

    pageUp_ = MakeButton("MainWindow_PageUp", "Pg&Up", {583, 101, 40, 23}, 13, 12, true);
    endSearch_ = MakeButton("MainWindow_EndSearch", "E&nd Search", {180, 44, 70, 30}, 14, 7, true);
    pageDown_ = MakeButton("MainWindow_PageDown", "&PgDn", {583, 409, 40, 23}, 15, 13, true);

    connect(add_, &QPushButton::clicked, this, &MainWindow::Add);
    connect(edit_, &QPushButton::clicked, this, &MainWindow::Edit);
    connect(copy_, &QPushButton::clicked, this, &MainWindow::Copy);
    connect(delete_, &QPushButton::clicked, this, &MainWindow::Delete);
    connect(search_, &QPushButton::clicked, this, &MainWindow::Search);
    connect(endSearch_, &QPushButton::clicked, this, &MainWindow::EndSearch);
    connect(reports_, &QPushButton::clicked, this, &MainWindow::Reports);
    connect(viewer_, &QPushButton::clicked, this, &MainWindow::Viewer);
    connect(help_, &QPushButton::clicked, this, &MainWindow::Help);
    // Exit goes through close(), so closeEvent decides whether the window may go and runs the end
    // steps.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(pageUp_, &QPushButton::clicked, this, &MainWindow::PageUp);
    connect(pageDown_, &QPushButton::clicked, this, &MainWindow::PageDown);

    // The window's own letters; only those of buttons that can be disabled
    // swallow the key then, the others never are.
    const std::pair<char, QPushButton*> altKeys[] = {
        {'A', add_},      {'C', copy_},    {'D', delete_}, {'E', edit_},   {'H', help_},   {'N', endSearch_},
        {'P', pageDown_}, {'R', reports_}, {'S', search_}, {'U', pageUp_}, {'V', viewer_}, {'X', close_}};
    // The letters in the string are those of Copy, Delete, Edit, End Search, Reports and Search,
    // the buttons that DisableRecordCommands and SearchModeChanged can disable. A further button
    // that can be disabled needs its letter here too.
    for (const auto& [letter, button] : altKeys)
        keyFilter_->AddAltKey(QLatin1Char(letter), button, QByteArrayLiteral("CDENRS").contains(letter));

    // Must come before DisableRecordCommands and the lookup of entry 604 below, since MenuAction
    // returns null until the entries are made.
    MakeMenu();

    endSearch_->setEnabled(collection_.SearchMode());
    if (CollectionIsEmpty(collection_))
        DisableRecordCommands();
    // Focus given to the client area lands on the table, so the keys work there at once.
    client_->setFocusProxy(table_);
    FocusTable();
    ShowTable(collection_.ViewTable());
    // A search or a report reopens the collection; the old handle is closed.
    connect(&collection_, &Collection::viewTableReplaced, this, &MainWindow::ShowTable);
    // Entry 604 is Other Products.
    if (settings_.regional.iCountry == 44)
        SetMenuItemState(MenuAction(604), false);

    move(0, 0);
    // Layout uses the table and both paging buttons without a null check, so they have to exist
    // before the client area gets its first resize event.
    SetFrameSize(this, QSize(640, 480));
}

// The focus order is detached while the controls still exist: Qt deletes the child widgets only
// after this body has run.
MainWindow::~MainWindow()
{
    DetachFocusOrder(this);
}

// Makes one button in the client area and enters it in the focus order and the key filter. The
// font is 11 pixels high with smallFont and 13 without.
QPushButton* MainWindow::MakeButton(const QString& name, const QString& caption, const QRect& geometry, int id,
                                    int focusPosition, bool smallFont)
{
    auto* button = AddPushButton(client_, name, caption, geometry, MakeFont(smallFont ? 11 : 13), focusOrder_,
                                 focusPosition, keyFilter_);
    if (!button)
        FatalError(prompts_, QStringLiteral("Error creating window \"%1\"").arg(name));
    button->setProperty("commandId", id);
    button->setFocusPolicy(Qt::StrongFocus);
    // Repeats for one button what ApplyColours does for the existing ones, as the first
    // ApplyColours runs before there are buttons.
    PrepareBrush(button, ToQColor(settings_.config.ColourSets[ColourSetIndex::Main][Colour::Background]));
    return button;
}

// Makes an action owned by the window and records it under its id for MenuAction. Pass a null slot
// when the caller connects the action itself, and a null menu when the caller places it, as with
// Reports on the bar.
QAction* MainWindow::AddMenuAction(QMenu* menu, const QString& caption, int id, void (MainWindow::*slot)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QStringLiteral("MainWindow_Menu_%1").arg(id));
    action->setData(id);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    if (menu)
        menu->addAction(action);
    // Ids must be unique: a second action with the same id would replace the first in the lookup,
    // and enabling or disabling by id would no longer reach the first.
    menuActions_[id] = action;
    return action;
}

// Fills the menu bar. The ids here, from 101 up, are a separate range from the buttons' command
// ids, which run from 2 to 15.
void MainWindow::MakeMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainWindow_Menu"));
    // Keeps the bar inside the window on platforms such as macOS that would otherwise move it to
    // the system's own menu bar.
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MainWindow_Menu_File"));
    AddMenuAction(file, QStringLiteral("&Add"), 101, &MainWindow::Add);
    AddMenuAction(file, QStringLiteral("&Edit"), 102, &MainWindow::Edit);
    AddMenuAction(file, QStringLiteral("&Copy"), 103, &MainWindow::Copy);
    AddMenuAction(file, QStringLiteral("&Delete"), 104, &MainWindow::Delete);
    file->addSeparator();
    QMenu* maintenance = file->addMenu(QStringLiteral("&Maintenance"));
    maintenance->setObjectName(QStringLiteral("MainWindow_Menu_Maintenance"));
    connect(AddMenuAction(maintenance, QStringLiteral("&Edit Lists"), 105, nullptr), &QAction::triggered, this, [this] {
        // Set before the opener is called, so the flag already holds when the lists window is
        // being opened.
        settings_.ListsFromMain = true;
        if (commands_.openLists)
            commands_.openLists();
    });
    AddMenuAction(maintenance, QStringLiteral("&Pack Tables"), 110, &MainWindow::PackTables);
    AddMenuAction(maintenance, QStringLiteral("&Rebuild Index"), 111, &MainWindow::RebuildIndex);
    AddMenuAction(maintenance, QStringLiteral("Reset &Key"), 112, &MainWindow::ResetKey);
    file->addSeparator();
    connect(AddMenuAction(file, QStringLiteral("E&xit"), 106, nullptr), &QAction::triggered, this, &QWidget::close);

    // Reports sits directly on the bar with no menu below it, hence the null menu.
    QAction* reports = AddMenuAction(nullptr, QStringLiteral("Re&ports"), 200, &MainWindow::Reports);
    bar->addAction(reports);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("MainWindow_Menu_Options"));
    QMenu* colour = options->addMenu(QStringLiteral("C&olor"));
    colour->setObjectName(QStringLiteral("MainWindow_Menu_Color"));
    const std::pair<int, const char*> colourEntries[] = {{307, "&All Windows"},   {302, "&Main Window"},
                                                         {303, "&Edit Window"},   {304, "&Search Window"},
                                                         {305, "&Report Window"}, {306, "Mai&ntenance Window"}};
    for (const auto& [id, caption] : colourEntries) {
        // A plain copy for the lambda below, because a structured binding cannot be captured
        // before C++20.
        const int menuId = id;
        connect(AddMenuAction(colour, QString::fromLatin1(caption), id, nullptr), &QAction::triggered, this,
                [this, menuId] {
                    // One opener serves the six colour entries and tells them apart by the menu
                    // id, for example 303 for the edit window.
                    if (commands_.openColours)
                        commands_.openColours(menuId);
                });
    }
    AddMenuAction(options, QStringLiteral("&Viewer"), 310, &MainWindow::Viewer);
    connect(AddMenuAction(options, QStringLiteral("&Import"), 320, nullptr), &QAction::triggered, this, [this] {
        if (commands_.openImport)
            commands_.openImport();
    });
    connect(AddMenuAction(options, QStringLiteral("&Export"), 321, nullptr), &QAction::triggered, this, [this] {
        if (commands_.openExport)
            commands_.openExport();
    });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MainWindow_Menu_Help"));
    AddMenuAction(help, QStringLiteral("&Contents"), 601, &MainWindow::Help);
    help->addSeparator();
    connect(AddMenuAction(help, QStringLiteral("&About"), 602, nullptr), &QAction::triggered, this, [this] {
        if (commands_.openAbout)
            commands_.openAbout();
    });
    help->addSeparator();
    connect(AddMenuAction(help, QStringLiteral("&Other Products"), 604, nullptr), &QAction::triggered, this, [this] {
        if (commands_.openOtherProducts)
            commands_.openOtherProducts();
    });
}

QAction* MainWindow::MenuAction(int id) const
{
    // A find, not the index operator, which would insert a null entry for an unknown id and is not
    // available in a const method.
    const auto it = menuActions_.find(id);
    return it == menuActions_.end() ? nullptr : it->second;
}

// Attaches a table handle to the view, sets up its columns from the settings and loads the first
// page. It runs at start-up, after End Search, maintenance and conversion, and whenever the
// collection replaces its view table, so the view does not go on using a closed handle.
void MainWindow::ShowTable(int table)
{
    const ViewColumns view = ComputeViewColumns(settings_.config);
    table_->AttachTable(collection_.engine(), collection_.Session(), table);
    table_->SetColumns(view.FieldList());
    for (size_t c = 0; c < view.columns.size(); ++c)
        table_->SetColumnWidth(int(c), view.columns[c].width);
    for (const ViewHeading& h : view.headings)
        table_->SetColumnHeading(h.column, h.text);
    // The old highlight belongs to the table shown before, so it is dropped before the new rows
    // are read.
    table_->ResetSelection(-1);
    table_->GoTop();
    // The page size is read from the settings on each load, so a changed size takes effect at the
    // next one.
    table_->PageForward(EffectivePageSize(settings_.config));
    table_->RedrawTable();
}

// Reads the page again on the handle already attached; columns and headings stay as ShowTable left
// them.
void MainWindow::ReloadPage()
{
    table_->ReloadPage(EffectivePageSize(settings_.config));
}

// Used when the collection holds no records. Add stays enabled, as it is the way out of that
// state.
void MainWindow::DisableRecordCommands()
{
    for (QPushButton* b : {edit_, copy_, delete_, search_, reports_})
        b->setEnabled(false);
    // The entries for Edit, Copy, Delete and Reports; Search has a button but no menu entry. Both
    // lists must match those in EnableRecordCommands, or a control would stay disabled.
    for (int id : {102, 103, 104, 200})
        SetMenuItemState(MenuAction(id), false);
}

void MainWindow::EnableRecordCommands()
{
    for (QPushButton* b : {edit_, copy_, delete_, search_, reports_})
        b->setEnabled(true);
    for (int id : {102, 103, 104, 200})
        SetMenuItemState(MenuAction(id), true);
}

// Brings End Search and the search mark in line with the collection's mode. The mode has to be set
// before this call, and the table shown is not changed here.
void MainWindow::SearchModeChanged()
{
    endSearch_->setEnabled(collection_.SearchMode());
    client_->update(client_->SearchMarkRect());
}

// Applies new colours and repaints the client area with its page size figure. Rows and columns are
// not reloaded; that takes ReloadPage or ShowTable.
void MainWindow::SettingsChanged()
{
    ApplyColours();
    client_->update();
}

bool MainWindow::SyncCurrent()
{
    return table_->SyncCurrent();
}

// The commands that act within this window end here, so the arrow and paging keys go on working in
// the table after a button was clicked.
void MainWindow::FocusTable()
{
    table_->setFocus(Qt::OtherFocusReason);
}

// Shared by Add, Edit and Copy, which differ only in the mode; with no opener set it does nothing.
void MainWindow::OpenVideoInput(EntryMode mode)
{
    if (commands_.openVideoInput)
        commands_.openVideoInput(mode);
}

void MainWindow::Add()
{
    if (add_->isEnabled())
        OpenVideoInput(EntryMode::Add);
}

// The check is needed although a disabled button sends no click, because a double click in the
// table calls this directly.
void MainWindow::Edit()
{
    if (edit_->isEnabled())
        OpenVideoInput(EntryMode::Edit);
}

void MainWindow::Copy()
{
    if (copy_->isEnabled())
        OpenVideoInput(EntryMode::Copy);
}

void MainWindow::Search()
{
    if (search_->isEnabled() && commands_.openSearch)
        commands_.openSearch();
}

void MainWindow::Reports()
{
    if (reports_->isEnabled() && commands_.openReports)
        commands_.openReports();
}

void MainWindow::Viewer()
{
    if (commands_.openViewer)
        commands_.openViewer();
}

void MainWindow::Help()
{
    ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QString());
}

// Asks first, then deletes the highlighted video and reloads the page. If that was the last
// record, the record commands are disabled before the reload.
void MainWindow::Delete()
{
    if (!delete_->isEnabled())
        return;
    if (prompts_.Ask(this, QStringLiteral("Are you sure you want to delete this Video?"), QStringLiteral("Warning")) !=
        PromptAnswer::Yes) {
        FocusTable();
        return;
    }
    {
        WaitCursor wait;
        // Without a highlighted row there is nothing the user chose to delete.
        if (table_->SyncCurrent()) {
            // A failure was told by the engine with its reason; the page is
            // read again either way, so it shows what is stored.
            (void)DeleteHighlightedVideo(collection_);
            if (CollectionIsEmpty(collection_))
                DisableRecordCommands();
            ReloadPage();
        }
    }
    FocusTable();
}

// Leaves search mode and returns to the whole collection. The mode is cleared first because
// SearchModeChanged reads it back from the collection.
void MainWindow::EndSearch()
{
    if (!endSearch_->isEnabled())
        return;
    collection_.SetSearchMode(false);
    SearchModeChanged();
    ShowTable(collection_.CollectionTable());
    FocusTable();
}

void MainWindow::PageUp()
{
    if (!table_->IsAtTop())
        table_->PageBack(EffectivePageSize(settings_.config));
    FocusTable();
}

void MainWindow::PageDown()
{
    if (!table_->IsAtEnd())
        table_->PageForward(EffectivePageSize(settings_.config));
    FocusTable();
}

// Pages the table when Page Up is pressed on the first row or Page Down on the last; elsewhere it
// returns false and leaves the key to the table. With a page size of 15 and 15 rows loaded, Page
// Down pages on from row 14; with 4 rows loaded the last row is 3.
bool MainWindow::HandleTableKey(QWidget* control, QKeyEvent* event)
{
    if (control != table_ || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    const int row = table_->GetCurrentRow();
    const int pageSize = EffectivePageSize(settings_.config);
    if (event->key() == Qt::Key_PageUp && row == 0) {
        if (!table_->IsAtTop())
            table_->PageBack(pageSize);
        // Handled even at the top of the table, where nothing moves.
        return true;
    }
    // The last row of a full page is row PageSize - 1; a shorter page is the
    // end of the table, where paging on does nothing either.
    const int lastRow = std::min(pageSize, table_->PageRowCount()) - 1;
    // The test for row >= 0 matters on an empty page: the last row is then 0 - 1 = -1, which would
    // equal a current row of -1.
    if (event->key() == Qt::Key_PageDown && row >= 0 && row == lastRow) {
        if (!table_->IsAtEnd())
            table_->PageForward(pageSize);
        return true;
    }
    return false;
}

// Only a plain Yes starts the work; whatever else the prompt returns counts as a refusal.
bool MainWindow::AskMaintenance(const QString& question)
{
    return prompts_.Ask(this, question, MaintenanceText::Caption) == PromptAnswer::Yes;
}

// With a search on, ShowTable is not called here; it is reached through the viewTableReplaced
// connection made in the constructor.
void MainWindow::ShowTableAgainAfterMaintenance()
{
    // In search mode both tables are opened afresh, and the view follows
    // them; otherwise the collection's own handle is shown again.
    if (collection_.SearchMode())
        collection_.ReopenBothTables();
    else
        ShowTable(collection_.CollectionTable());
}

void MainWindow::PackTables()
{
    if (!AskMaintenance(MaintenanceText::PackQuestion))
        return;
    {
        // The wait cursor covers both the packing and the reload, and ends with this block.
        WaitCursor wait;
        // A failure was told by the engine with its reason; the table is
        // shown again either way.
        (void)collection_.engine().PackTable(collection_.Session(), collection_.CollectionTable());
        ShowTableAgainAfterMaintenance();
    }
    FocusTable();
}

void MainWindow::RebuildIndex()
{
    if (!AskMaintenance(MaintenanceText::RebuildQuestion))
        return;
    // Declared outside the block so that the wait cursor is gone before the outcome is acted on.
    OpenOutcome outcome;
    {
        WaitCursor wait;
        // The namespace is needed: inside this method the plain name would find the member
        // function, which takes no arguments.
        outcome = kelvra::RebuildIndex(collection_, settings_.WorkDir);
    }
    if (outcome != OpenOutcome::Opened) {
        // As at start-up: the program ends at once, without a message and
        // without the end steps, since the collection is not open.
        ended_ = true;
        // closeEvent finds ended_ set and skips endProgram; exit() then stops the event loop.
        close();
        QCoreApplication::exit(0);
        return;
    }
    SearchModeChanged();
    ShowTable(collection_.CollectionTable());
    FocusTable();
}

// Packs the table and, only if that worked, resets the key counter. A failed pack gives NotPacked
// without the counter being touched.
void MainWindow::ResetKey()
{
    if (!AskMaintenance(MaintenanceText::ResetKeyQuestion))
        return;
    BeginWait();
    QString reason;
    const KeyReset outcome = collection_.engine().PackTable(collection_.Session(), collection_.CollectionTable())
                                 ? ResetKeyCounter(collection_, settings_.WorkDir, &reason)
                                 : KeyReset::NotPacked;
    // The wait ends before a warning can open, so the user does not answer it under a wait cursor.
    EndWait();
    if (outcome != KeyReset::Written)
        prompts_.Warn(this, KeyResetMessage(outcome, reason), QStringLiteral("Error"));
    {
        WaitCursor wait;
        // The table is shown again whatever the outcome, since it may have been packed even when
        // the counter was not written.
        ShowTableAgainAfterMaintenance();
    }
    FocusTable();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A window that disabled this one works on the collection: it is closed
    // first, through its own close handling, so the program never ends
    // under it. One that stays open keeps the program running.
    if (!isEnabled()) {
        const QList<QWidget*> children = findChildren<QWidget*>();
        // findChildren lists a parent before its descendants, so going backwards closes a nested
        // window before the one that holds it.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->isWindow() && (*it)->isVisible())
                (*it)->close();
        }
        // Still disabled means that a window refused to close, so this one stays open too.
        if (!isEnabled()) {
            event->ignore();
            return;
        }
    }
    if (!ended_) {
        // Set before the call, so that a close arriving while endProgram runs does not start the
        // end steps again.
        ended_ = true;
        if (commands_.endProgram)
            commands_.endProgram();
    }
    event->accept();
}

// Focus that reaches the frame itself is handed on to the table.
void MainWindow::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    FocusTable();
    table_->RedrawTable();
}

} // namespace kelvra
