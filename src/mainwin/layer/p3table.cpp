/*
 * Shows one page of an engine table and turns, reloads and highlights it. A page turn takes the
 * record position at the edge of the current page, reads rows beyond it, swaps them into the model
 * and then sets the highlight, which the model reset has cleared. The replaced rows are kept as
 * storage for the next read. AttachTable and SetColumns come before the first page turn, as they
 * fix the table and the fields that are read. Whether the page began at the first record is
 * remembered for the reload.
 */
#include "p3table.h"

#include "common/textformat.h"
#include "store/fieldcatalogue.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace kelvra {

namespace {
constexpr int kMaxPageSize = 1000;
constexpr int kDefaultWidth = 15;

// Keeps a read between one row and the cap: 0 becomes 1 and 5000 becomes 1000.
int ClampPageSize(int pageSize)
{
    return std::clamp(pageSize, 1, kMaxPageSize);
}
} // namespace

// The model is flat: a valid parent is a cell, and cells have no children.
int P3TablePage::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int P3TablePage::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant P3TablePage::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole && index.isValid() && priceColumns_.contains(index.column()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const QStringList& f = rows_[size_t(index.row())].fields;
    // A row may hold fewer fields than there are columns; the missing cells show as empty text.
    return index.column() < f.size() ? f.at(index.column()) : QString();
}

QVariant P3TablePage::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return section >= 0 && section < headings_.size() ? headings_.at(section) : QVariant();
}

void P3TablePage::SetColumns(const QStringList& fields)
{
    beginResetModel();
    fields_ = fields;
    headings_ = fields;
    priceColumns_.clear();
    for (int c = 0; c < fields.size(); ++c)
        if (fields.at(c).compare(FieldName(kListPriceElement), Qt::CaseInsensitive) == 0)
            priceColumns_ << c;
    // The old rows were read for the old field list, so they go within the same reset and never
    // appear under the new headings.
    rows_.clear();
    endResetModel();
}

void P3TablePage::SetHeading(int column, const QString& text)
{
    if (column < 0 || column >= headings_.size())
        return;
    headings_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void P3TablePage::SetRows(std::vector<RowData> rows, std::vector<RowData>* previous)
{
    // The engine gives a price as its plain number ("12.5"); the user reads
    // it with two decimals, as the entry form shows it.
    for (RowData& row : rows)
        for (int c : std::as_const(priceColumns_))
            if (c < row.fields.size())
                row.fields[c] = NumberText(row.fields.at(c).toDouble(), 1, 2);
    beginResetModel();
    // After the swap the local vector holds the old rows. They go to the caller once the reset is
    // over, or are freed on return.
    std::swap(rows_, rows);
    endResetModel();
    if (previous)
        *previous = std::move(rows);
}

// The model is both a member and a child of the table. Members are destroyed before the QObject
// base deletes its children, so the model has left the child list by then and is not deleted
// twice.
P3Table::P3Table(QWidget* parent) : QTableView(parent), page_(this)
{
    setModel(&page_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAlternatingRowColors(false);
    setShowGrid(true);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    FitRowHeight();
}

void P3Table::FitRowHeight()
{
    verticalHeader()->setMinimumSectionSize(1);
    // The hidden vertical header still sets the row height: a font 16 pixels high gives rows of
    // 20. VisibleRows divides by this same value.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void P3Table::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

// Keeps only a pointer to the engine, which must outlive its use here. The old rows go at once,
// because their positions belong to the table shown before.
void P3Table::AttachTable(Engine& engine, int session, int table)
{
    engine_ = &engine;
    session_ = session;
    table_ = table;
    page_.SetRows({});
    anchor_ = {};
    startsAtFirst_ = true;
}

void P3Table::SetColumns(const QString& fieldNames)
{
    QStringList fields;
    // Blank names are dropped, so "A, B,," gives two columns.
    for (const QString& f : fieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = f.trimmed();
        if (!name.isEmpty())
            fields << name;
    }
    page_.SetColumns(fields);
    for (int i = 0; i < fields.size(); ++i) {
        const int length = FieldLength(fields.at(i));
        // Wide enough for the heading, and for the field up to the default width. A heading of 5
        // characters over a field of 40 gets 15, over a field of 3 it gets 5; a field without a
        // positive length gets 15.
        SetColumnWidth(i,
                       std::max(CharCount(fields.at(i)), length > 0 ? std::min(length, kDefaultWidth) : kDefaultWidth));
    }
}

void P3Table::SetColumnWidth(int column, int characters)
{
    if (column < 0 || column >= page_.columnCount())
        return;
    const int chars = std::clamp(characters, 1, kMaxText);
    // The 8 pixels are added to the text width: 15 characters averaging 7 pixels make a column of
    // 113.
    QTableView::setColumnWidth(column, chars * fontMetrics().averageCharWidth() + 8);
}

void P3Table::SetColumnHeading(int column, const QString& text)
{
    page_.SetHeading(column, text);
}

void P3Table::ResetSelection(int row)
{
    Highlight(row);
}

void P3Table::GoTop()
{
    page_.SetRows({});
    anchor_ = {};
    startsAtFirst_ = true;
    Highlight(-1);
}

// PageForward reads the records after its starting position, so the anchor is the record just
// before the current one. If the current record is the fifth, the anchor is the fourth and the
// page opens with the fifth. When nothing lies before it the anchor stays invalid, which reads
// from the first record.
void P3Table::StartAtCurrent()
{
    page_.SetRows({});
    anchor_ = {};
    startsAtFirst_ = true;
    Highlight(-1);
    if (!engine_)
        return;
    const RecordPosition current = engine_->CurrentPosition(session_, table_);
    if (!current.valid)
        return;
    const std::vector<RowData> before = Read(current, 1, false);
    if (!before.empty())
        anchor_ = before.front().position;
}

std::vector<RowData> P3Table::Read(const RecordPosition& from, int count, bool forward) const
{
    if (!engine_ || table_ == 0)
        return {};
    // The read writes over the strings of the page shown before. A moved-from vector has no
    // promised content, so spare_ is cleared to a known state.
    std::vector<RowData> rows = std::move(spare_);
    spare_.clear();
    engine_->ReadRowsInto(session_, table_, from, count, forward, page_.Fields(), rows);
    return rows;
}

void P3Table::PageForward(int pageSize)
{
    const int n = ClampPageSize(pageSize);
    const auto& rows = page_.Rows();
    // The anchor counts only while the page is empty; after that the last row leads on.
    const RecordPosition from = rows.empty() ? anchor_ : rows.back().position;
    std::vector<RowData> next = Read(from, n, true);
    if (next.empty())
        return;
    // Only a read from an invalid position starts at the first record of the order.
    startsAtFirst_ = !from.valid;
    page_.SetRows(std::move(next), &spare_);
    Highlight(0);
}

void P3Table::PageBack(int pageSize)
{
    const int n = ClampPageSize(pageSize);
    const auto& rows = page_.Rows();
    // From an empty page the invalid position makes this the last page of the table.
    std::vector<RowData> prev = ReadPageBefore(rows.empty() ? RecordPosition{} : rows.front().position, n);
    if (prev.empty())
        return;
    page_.SetRows(std::move(prev), &spare_);
    Highlight(PageRowCount() - 1);
}

std::vector<RowData> P3Table::ReadPageBefore(const RecordPosition& from, int n)
{
    // One record more than the page tells whether the page begins at the
    // first record without a further read.
    std::vector<RowData> rows = Read(from, n + 1, false);
    if (rows.empty())
        return rows;
    // With n = 20 and the 30th record as from, records 9 to 29 arrive; the 9th is dropped and the
    // page is 10 to 29.
    if (int(rows.size()) > n) {
        rows.erase(rows.begin());
        startsAtFirst_ = false;
        return rows;
    }
    // No more than a page before this one: the first page, full.
    startsAtFirst_ = true;
    // With the 6th record as from, only 5 rows arrive, so the first 20 are read forward to fill
    // the page. For an invalid from, a short result is already the whole table and needs no second
    // read.
    return int(rows.size()) == n || !from.valid ? rows : Read({}, n, true);
}

void P3Table::ReloadPage(int pageSize)
{
    const int n = ClampPageSize(pageSize);
    const auto& rows = page_.Rows();
    // An empty page had no row to keep: the first video added is highlighted,
    // as a page turn would, so the record commands have a row to act on.
    const int keep = rows.empty() ? 0 : GetCurrentRow();
    // Asking for the record before the first row would take in a video added
    // just above it; the page keeps its own beginning instead.
    const RecordPosition from =
        rows.empty() || startsAtFirst_ ? RecordPosition{} : PositionBefore(rows.front().position);
    std::vector<RowData> page = Read(from, n, true);
    // Nothing is left from the page's beginning on, so the last page is shown. ReadPageBefore then
    // sets startsAtFirst_ itself, which is why only the other branch does so here.
    if (page.empty())
        page = ReadPageBefore({}, n);
    else
        startsAtFirst_ = !from.valid;
    page_.SetRows(std::move(page), &spare_);
    if (PageRowCount() == 0)
        Highlight(-1);
    else
        Highlight(keep < 0 ? -1 : std::min(keep, PageRowCount() - 1));
}

void P3Table::RedrawTable()
{
    // Repaints the rows already held and reads nothing. The header has a viewport of its own and
    // needs its own call.
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

int P3Table::GetCurrentRow() const
{
    // The current index can stay valid with nothing selected, so the selection is asked first.
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool P3Table::IsAtTop() const
{
    const auto& rows = page_.Rows();
    if (rows.empty())
        return true;
    return Probe(rows.front().position, false);
}

bool P3Table::IsAtEnd() const
{
    const auto& rows = page_.Rows();
    // For an empty page the question becomes whether the table has any record at all, so an empty
    // page can be at the top without being at the end.
    return Probe(rows.empty() ? RecordPosition{} : rows.back().position, true);
}

bool P3Table::Probe(const RecordPosition& from, bool forward) const
{
    // Without an engine or a table both ends count as reached.
    return !engine_ || table_ == 0 || !engine_->HasRecord(session_, table_, from, forward);
}

bool P3Table::SyncCurrent()
{
    const int row = GetCurrentRow();
    if (!engine_ || row < 0 || row >= PageRowCount())
        return false;
    const RecordPosition& position = page_.Rows()[size_t(row)].position;
    // GotoPosition finds the row itself even when its order key changed since
    // the page was read; when the row is gone it lands on a neighbour and
    // says so, and that is not the record the user highlighted.
    return engine_->GotoPosition(session_, table_, position);
}

QString P3Table::CellText(int row, int column) const
{
    // Goes through data, so a price reads as it does on screen; a cell outside the page gives an
    // empty string.
    return page_.data(page_.index(row, column), Qt::DisplayRole).toString();
}

void P3Table::Highlight(int row)
{
    if (!selectionModel())
        return;
    // Both the selection and the current index are cleared, so no row is left as a starting point
    // for GetCurrentRow or the keys.
    if (row < 0 || row >= PageRowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = page_.index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int P3Table::VisibleRows() const
{
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

void P3Table::keyPressEvent(QKeyEvent* event)
{
    const int rows = PageRowCount();
    if (rows == 0 || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int current = GetCurrentRow();
    int target = current;
    switch (event->key()) {
    case Qt::Key_Up:
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    case Qt::Key_PageUp:
        // One row less than is visible, so a row of the old view stays in sight: with 10 visible
        // rows, row 12 goes to row 3. At least one row is moved, even in a very low view.
        target = current < 0 ? 0 : current - std::max(1, VisibleRows() - 1);
        break;
    case Qt::Key_PageDown:
        target = current < 0 ? 0 : current + std::max(1, VisibleRows() - 1);
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    // Past either edge the highlight stays on the first or last row, and the key still counts as
    // handled.
    Highlight(std::clamp(target, 0, rows - 1));
    event->accept();
}

QItemSelectionModel::SelectionFlags P3Table::selectionCommand(const QModelIndex& index, const QEvent*) const
{
    // The highlight is one row of the page at all times: a click beside the
    // rows, Ctrl+click or Ctrl+Space never leaves the record commands
    // without a row to act on.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // This governs selection by mouse and keys in the base view. Highlight passes its own flags to
    // the selection model, so it can still clear the row.
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void P3Table::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // Highlighted before the signal, so the owner's handler finds the clicked row through
        // GetCurrentRow or SyncCurrent.
        Highlight(index.row());
        emit Notification(kDoubleClick);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace kelvra
