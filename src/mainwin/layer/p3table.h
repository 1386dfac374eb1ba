// The table view control: one page of an engine table at a time.
//
// The view never holds more than the current page: its rows with their
// record positions. Paging reads the page after the last row or before the
// first one through the engine's keyset reads, so a page costs the same at
// the first record and at the millionth, and memory does not grow with the
// table. IsAtTop and IsAtEnd ask the engine for one record beyond the page,
// so they stay right after records were added or removed elsewhere.
//
// The highlight moves within the page by itself (arrows, Home, End, page
// keys within the page); turning to another page is the owner's decision.
#pragma once

#include "store/engine.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <vector>

namespace kelvra {

class P3TablePage : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetColumns(const QStringList& fields);
    void SetHeading(int column, const QString& text);
    // The rows shown before go to *previous when one is given.
    void SetRows(std::vector<RowData> rows, std::vector<RowData>* previous = nullptr);
    const std::vector<RowData>& Rows() const { return rows_; }
    const QStringList& Fields() const { return fields_; }

private:
    QStringList fields_;
    QStringList headings_;
    QList<int> priceColumns_;
    std::vector<RowData> rows_;
};

class P3Table : public QTableView {
    Q_OBJECT
public:
    // Notification codes sent to the owner.
    static constexpr int kDoubleClick = 2;

    explicit P3Table(QWidget* parent = nullptr);

    // Shows table of session in its current order; the page is empty until
    // the next PageForward.
    void AttachTable(Engine& engine, int session, int table);
    // Field names joined by ","; each column is headed by its field name.
    void SetColumns(const QString& fieldNames);
    // Width in characters of the view's font; out-of-range indexes are ignored.
    void SetColumnWidth(int column, int characters);
    void SetColumnHeading(int column, const QString& text);
    // -1: no row highlighted; another value highlights that row of the page.
    void ResetSelection(int row);
    // Back before the first record: the next PageForward reads the first page.
    void GoTop();
    // The next PageForward reads the page that starts at the table's current
    // record (from the first record when there is none).
    void StartAtCurrent();
    // The next / previous page. At the end (start) the page stays as it is.
    // A page turn highlights the first row (forward) or the last (back).
    void PageForward(int pageSize);
    void PageBack(int pageSize);
    // Reads the current page again where it begins, keeping the highlighted
    // row number (the first row when the page was empty): a page that began
    // at the first record of the order begins there again, so a video added
    // above its first row shows; any other page begins at its first row, or
    // at the next record when that one is gone. When nothing is left from
    // there on, the last page of the table is shown.
    void ReloadPage(int pageSize);
    void RedrawTable();
    // Row of the highlight in the page from 0; -1 when no row is highlighted.
    int GetCurrentRow() const;
    bool IsAtTop() const;
    bool IsAtEnd() const;
    // The highlighted row becomes the table's current record. False when no
    // row is highlighted or its record is gone.
    bool SyncCurrent();

    int PageRowCount() const { return int(page_.Rows().size()); }
    QString CellText(int row, int column) const;
    const QStringList& Columns() const { return page_.Fields(); }
    int AttachedTable() const { return table_; }

signals:
    // Sent to the owner: kDoubleClick on a double click on a row.
    void Notification(int code);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    std::vector<RowData> Read(const RecordPosition& from, int count, bool forward) const;
    // True when no record lies after (forward) or before from.
    bool Probe(const RecordPosition& from, bool forward) const;
    // The page of n records before from (the last page for an invalid
    // position), or the full first page when no more than n are before it.
    std::vector<RowData> ReadPageBefore(const RecordPosition& from, int n);
    void Highlight(int row);
    void FitRowHeight();
    int VisibleRows() const;

    P3TablePage page_;
    // The page shown before the current one, whose strings the next read
    // writes over rather than allocating its own.
    mutable std::vector<RowData> spare_;
    // Where the next PageForward starts while the page is empty.
    RecordPosition anchor_;
    // The page began at the first record of the order when it was read.
    bool startsAtFirst_ = true;
    Engine* engine_ = nullptr;
    int session_ = 0;
    int table_ = 0;
};

} // namespace kelvra
