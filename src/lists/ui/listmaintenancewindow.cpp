/*
 * Lets the user edit four lists side by side, in columns built by one loop: the column number c
 * ties together the ListColumns() entry, the pick list in the settings and the widgets in
 * columns_. Add and Delete change the list box and its working count together, because the checks
 * for a full or empty list read the count. Ok writes the list boxes to the files, reloads the
 * settings from those files, runs the callback and closes. Ok and Cancel both end in closeEvent,
 * which hands control back to the opener.
 */
#include "listmaintenancewindow.h"

#include "lists/picklistfiles.h"
#include "mainwin/layer/focusorder.h"
#include "mainwin/layer/prompts.h"
#include "mainwin/layer/pushbutton.h"
#include "mainwin/layer/typinglimit.h"
#include "mainwin/layer/windowlayer.h"
#include "store/fieldcatalogue.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace kelvra {

namespace {

const QString kPrefix = QStringLiteral("MaintainLists_");

// Column 2 has its sunken frame at x 320, 148 wide; its controls start at 326 and are 136 wide,
// which leaves 6 pixels on both sides.
constexpr std::array<int, 4> kColumnX = {8, 164, 320, 476};
constexpr std::array<int, 4> kColumnWidth = {148, 148, 148, 156};

// The list boxes sort without regard to case. An entry too long for its box
// ends in "..." and shows whole as its tool tip.
class CaselessItem : public QListWidgetItem {
public:
    explicit CaselessItem(const QString& text) : QListWidgetItem(text) { setToolTip(text); }
    bool operator<(const QListWidgetItem& other) const override
    {
        // Entries that differ only in case, such as "Drama" and "drama", rank as equal here; both
        // stay in the list.
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

QStringList Entries(const QListWidget* list)
{
    // Rows are read from top to bottom, so Ok writes each file in the sorted order of its list
    // box.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

} // namespace

ListMaintenanceWindow::ListMaintenanceWindow(Settings& settings, Prompts& prompts, std::function<void()> afterOk)
    : QWidget(nullptr, Qt::Dialog), settings_(settings), prompts_(prompts), afterOk_(std::move(afterOk))
{
    setObjectName(QStringLiteral("MaintainLists"));
    setWindowTitle(QStringLiteral("List Maintenance"));
    SetFrameSize(this, 640, 380);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
    ApplyColourSet(this, colours);
    FocusOrder* order = AttachFocusOrder(this);
    auto* keys = new KeyFilter(this);
    const QFont font = MakeFont(12);
    // The buttons write in the window's Radio & Check colour, dimmed while
    // they are disabled (the window's colour set gives both).
    const auto button = [&](const QString& name, const QString& caption, const QRect& rect, int position) {
        return AddPushButton(this, kPrefix + name, caption, rect, font, order, position, keys);
    };

    for (int c = 0; c < 4; ++c) {
        const ListColumn& spec = ListColumns()[c];
        const PickList& list = settings_.lists.*spec.list;
        Column& col = columns_[c];
        // Each column takes four focus positions: column 2 starts at 9 and uses 9 to 12. The four
        // columns fill 1 to 16, and the bottom buttons follow with 17 to 19.
        const int x = kColumnX[c] + 6, w = kColumnWidth[c] - 12, position = c * 4 + 1;

        col.entry = new QLineEdit(this);
        SetControlName(col.entry, kPrefix + spec.entryName);
        SetFieldLabel(col.entry, spec.label);
        col.entry->setGeometry(x, 30, w, 20);
        col.entry->setFont(font);
        // The same width at which LoadPickList cuts a line when Ok reads the files back.
        SetTypingLimit(col.entry, list.width);
        order->SetFocusOrder(col.entry, position);

        col.add = button(spec.addName, QStringLiteral("Add"), QRect(x, 54, 64, 22), position + 1);
        // c is captured by value, because the click comes long after the loop variable is gone.
        connect(col.add, &QPushButton::clicked, this, [this, c] { Add(c); });

        col.list = new QListWidget(this);
        SetControlName(col.list, kPrefix + spec.listName);
        SetFieldLabel(col.list, spec.label);
        col.list->setGeometry(x, 82, w, 212);
        col.list->setFont(font);
        col.list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Vertical scrolling only, as the layout has it.
        col.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        col.list->setTextElideMode(Qt::ElideRight);
        // Sorting stays on after the first fill, so an entry added later moves to its place
        // without another sort.
        col.list->setSortingEnabled(true);
        for (const QString& entry : list.entries)
            col.list->addItem(new CaselessItem(entry));
        col.list->sortItems();
        if (col.list->count() > 0)
            col.list->setCurrentRow(0);
        order->SetFocusOrder(col.list, position + 2);
        col.count = int(list.entries.size());

        col.remove = button(spec.deleteName, QStringLiteral("Delete"), QRect(x, 300, 64, 22), position + 3);
        connect(col.remove, &QPushButton::clicked, this, [this, c] { Delete(c); });
    }

    connect(button(QStringLiteral("Ok"), QStringLiteral("Ok"), QRect(160, 342, 96, 28), 17), &QPushButton::clicked,
            this, &ListMaintenanceWindow::Ok);
    connect(button(QStringLiteral("Cancel"), QStringLiteral("Cancel"), QRect(272, 342, 96, 28), 18),
            &QPushButton::clicked, this, &QWidget::close);
    connect(button(QStringLiteral("Help"), QStringLiteral("Help"), QRect(384, 342, 96, 28), 19), &QPushButton::clicked,
            this, [this] {
                ShowHelp(this, settings_.WorkFile(QStringLiteral("Kelvra2.Hlp")), QStringLiteral("List Maintenance"));
            });
    // Focus given to the window itself (coming back from a box or the help)
    // goes to the first Add button; opening puts it on Catalog instead.
    setFocusProxy(columns_[0].add);
}

void ListMaintenanceWindow::FocusFirst()
{
    columns_[0].entry->setFocus();
}

void ListMaintenanceWindow::Add(int c)
{
    const ListColumn& spec = ListColumns()[c];
    Column& col = columns_[c];
    const QString text = TrimBlanks(col.entry->text());
    if (text.isEmpty()) {
        prompts_.Warn(this, kNoEntryText, spec.caption);
    } else if (col.count >= (settings_.lists.*spec.list).capacity) {
        // At a capacity of 50, the 50th entry still goes in and the 51st ends here. The typed text
        // stays in the entry box, which is cleared only after a successful add.
        prompts_.Warn(this, spec.limitText, kLimitCaption);
    } else {
        auto* item = new CaselessItem(text);
        col.list->addItem(item);
        // The sorted list chooses the row, so the new entry is made current through its pointer
        // and not through a row number.
        col.list->setCurrentItem(item);
        ++col.count;
        col.entry->clear();
    }
    // A message box had the keyboard; without a window manager nothing
    // gives it back.
    activateWindow();
    col.entry->setFocus();
}

void ListMaintenanceWindow::Delete(int c)
{
    const ListColumn& spec = ListColumns()[c];
    Column& col = columns_[c];
    if (col.count < 1) {
        prompts_.Warn(this, spec.emptyText, spec.caption);
    } else if (prompts_.Ask(this, spec.confirmText, kConfirmCaption) == PromptAnswer::Yes) {
        int index = col.list->currentRow();
        QListWidgetItem* item = col.list->item(index);
        // Without a selected entry nothing is deleted, and the count stays
        // true to the list.
        if (item && item->isSelected()) {
            // takeItem removes the item from the list box and passes its ownership to the caller,
            // so it must be deleted here.
            delete col.list->takeItem(index);
            --col.count;
            // The selection stays on the same row, now the following entry, unless the last row
            // went: deleting row 4 of 5 leaves a count of 4, so the index drops to 3. Deleting the
            // sole entry gives -1, and the selection is cleared instead.
            if (col.count <= index)
                --index;
            if (col.list->count() > 0)
                col.list->setCurrentRow(index);
            else
                col.list->clearSelection();
        }
    }
    activateWindow();
    col.remove->setFocus();
}

void ListMaintenanceWindow::Ok()
{
    // A failed write warns and the loop goes on, so one bad file does not keep the other lists
    // from being written.
    for (int c : kSaveOrder) {
        const ListColumn& spec = ListColumns()[c];
        if (!WritePickList(settings_.WorkDir, settings_.lists.*spec.list, Entries(columns_[c].list)))
            prompts_.Warn(this, spec.saveFailText, kDiskErrorCaption);
    }
    // Reading back from disk makes the settings match the files: a list whose write failed gets
    // the entries of its old file again. This must come before the callback, which may read the
    // lists.
    LoadPickLists(settings_.WorkDir, settings_.lists);
    if (afterOk_)
        afterOk_();
    close();
}

void ListMaintenanceWindow::closeEvent(QCloseEvent* event)
{
    // The opener comes back enabled and with the keyboard, where its own
    // focus rule puts it: no window system hands the focus on by itself.
    GiveBackTo(parentWidget());
    settings_.ListsFromMain = false;
    event->accept();
}

void ListMaintenanceWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColourSet& colours = settings_.config.ColourSets[ColourSetIndex::Maintenance];
    const QColor light = ToQColor(colours[Colour::Light3D]);
    const QColor dark = ToQColor(colours[Colour::Dark3D]);
    painter.setFont(MakeFont(12));
    for (int c = 0; c < 4; ++c) {
        const QRect column(kColumnX[c], 4, kColumnWidth[c], 326);
        DrawBevel(painter, column, 1, dark, light); // sunken
        painter.setPen(ToQColor(colours[Colour::MinorTitles]));
        painter.drawText(QRect(column.left() + 6, 8, column.width() - 12, 18), Qt::AlignCenter, ListColumns()[c].label);
    }
}

void OpenListMaintenance(Settings& settings, Prompts& prompts, QWidget* owner, std::function<void()> afterOk)
{
    auto* window = new ListMaintenanceWindow(settings, prompts, std::move(afterOk));
    ShowOwnedWindow(owner, window, true, QPoint(0, 50));
    // The focus is set after the window is shown, so that it overrides the focus proxy, which
    // would lead to the first Add button.
    window->FocusFirst();
}

} // namespace kelvra
