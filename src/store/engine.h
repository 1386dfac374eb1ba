// The collection engine: sessions, databases, tables with named orders,
// record moves, field reads, inserts and updates by assignment list,
// deletion, packing and derived tables, over SQLite.
//
// Invariants the rest of the program relies on:
//  * Handles are small positive integers; 0 means failure. Every operation on
//    an unknown or closed handle fails cleanly (false, empty text, 0).
//  * A database is described by its catalogue file (Kelvra2.SC); each table
//    keeps its records in <name>.DBF beside the catalogue, and each named
//    order has an index with a descriptor file <name>00n.NDX.
//  * The key counter of a table with a unique key is the first four bytes of
//    <name>.DBB (signed little-endian, the last key given). It is read at
//    every insert and written before the record is stored (in bulk work,
//    before the group of records is committed), so a crash leaves a gap in
//    the keys, never a duplicate. Bulk work that fails, is taken back or is
//    killed leaves it as its last committed group left it.
//  * Deleted records are only marked: moves, finds and derivations skip them
//    until PackTable purges them.
//  * A derived table is the set of a catalogue table's records that matched
//    when it was made, read from that table: it shows them as they are
//    stored, in its orders by what is stored. Records added later never join
//    it; a record deleted from the catalogue table stays in it until that
//    table is packed. It stores nothing, so making one needs no room.
//  * Every write is one transaction (or part of a bulk group); a killed
//    process never loses a committed record.
//  * User text reaches SQL only as bound parameters.
//  * Every call that fails says so through the error callback, with what
//    failed and why ("A record could not be added to K2TAB: database or disk
//    is full"), and returns false, 0 or -1. A refused key is told as
//    "Unique Key" alone. Moves and finds that simply find nothing are not
//    failures; closing what is not open is harmless and says nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class EngineImpl;
class ReadAhead;

// Where a table's current record stands in its order; opaque to callers.
// An invalid position stands before the first record.
struct RecordPosition {
    QByteArray orderKey;
    std::int64_t rowId = 0;
    bool valid = false;
    bool operator==(const RecordPosition&) const = default;
};

// The position just before a record's own: a forward read from it starts
// with that record while it still stands there, else with the next one.
inline RecordPosition PositionBefore(const RecordPosition& position)
{
    RecordPosition before = position;
    if (before.valid)
        --before.rowId;
    return before;
}

// One record read by ReadRows: its position and the requested fields' texts.
struct RowData {
    RecordPosition position;
    QStringList fields;
};

// What the engine said about its latest failure, for callers that word
// their own message around the reason.
struct EngineFailure {
    QString message;       // as the error callback received it
    QString reason;        // why: "database or disk is full"; for "Unique Key", the message itself
    bool diskFull = false; // no room: a full disk, a quota or a file-size limit
};

// How a bulk group commits (BeginBulk).
enum class BulkCommit {
    InGroups, // every many records; a failure loses the open group only
    Whole,    // once, at EndBulk: all the records of the bulk work or none
};

class Engine {
public:
    // Receives the engine's own messages ("Unique Key", ...). The program
    // shows them in a message box; tests record them.
    using ErrorCallback = std::function<void(const QString& message)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The latest failure told through the callback (empty before the first).
    const EngineFailure& LastFailure() const;
    void SetErrorCallback(ErrorCallback callback);
    // The callback in force, so that work which replaces it for a while (the
    // import counts refused inserts) can put it back.
    ErrorCallback GetErrorCallback() const;

    // The language whose alphabet the text orders follow (an ICU locale name,
    // "de_DE"; empty for the order common to all languages) for databases
    // opened from now on. Without it, DefaultCollationLocale(): the regional
    // settings' or the system's. An index built under another language or
    // collator version is built anew when its table is opened. A language
    // whose collation cannot be had is told through the error callback when
    // the next database is opened; that database still opens, its orders in
    // the common order of all languages.
    void SetCollationLocale(const QString& locale);

    [[nodiscard]] int OpenSession(const QString& name);
    void CloseSession(int session);

    // Opens the database whose catalogue is at catalogPath. When that file is
    // absent and the name is the program's own database (Kelvra2), the
    // built-in catalogue is written there first. False on failure.
    [[nodiscard]] bool OpenDatabase(int session, const QString& databaseName, const QString& catalogPath);
    [[nodiscard]] bool SelectDatabase(int session, const QString& databaseName);

    // Opens a table of the selected database (creating an absent one empty,
    // and rebuilding any index whose .NDX file is missing) or a derived table.
    // The table starts in its first order with no current record.
    [[nodiscard]] int OpenTable(int session, const QString& tableName);
    // False for a handle that is not open (nothing to report).
    bool CloseTable(int session, int table);

    // False for an unknown order, or when its index had to be built and
    // could not be; the order is then unchanged.
    [[nodiscard]] bool SetOrder(int session, int table, const QString& orderName);
    QString CurrentOrder(int session, int table) const;

    // Found flags: false when there is no such record (or the table could
    // not be read, which is reported).
    [[nodiscard]] bool FirstRecord(int session, int table);
    [[nodiscard]] bool NextRecord(int session, int table);
    [[nodiscard]] bool PrevRecord(int session, int table);
    [[nodiscard]] bool LastRecord(int session, int table);

    // Condition: "KTABKey=123", "KTABKEY = ^123^" or any restriction
    // expression; the first matching record in the current order becomes
    // current. False when none matches or the condition is malformed (which
    // is reported).
    [[nodiscard]] bool FindRecord(int session, int table, const QString& condition);

    QString GetFieldText(int session, int table, const QString& fieldName) const;
    double GetFieldNumber(int session, int table, const QString& fieldName) const;

    // Inserts a record with the next key from the counter. A duplicate key is
    // refused with "Unique Key" through the error callback. The new record
    // becomes current. False on a malformed list or a refused or failed
    // insert; the table is then as it was. The counter may have moved on:
    // a failed insert leaves a gap in the keys, never a key given twice. A
    // derived table takes no new records.
    [[nodiscard]] bool InsertRecord(int session, int table, const QString& assignments);
    // The fields of a new record as UTF-8 texts, one per field of the table
    // (TableFields): the record an assignment list naming every field with
    // these values would make, without the list, so that bulk work can make
    // its records in other threads. The key's text is ignored (the counter
    // gives it); a number field's text is read as a number (0 when it is not
    // one); texts are cut to their field lengths. Fails as InsertRecord
    // does, and also when the count of texts is not the table's. Unlike
    // InsertRecord it leaves no current record: a long run needs none.
    using FieldTexts = std::vector<std::string>;
    [[nodiscard]] bool InsertFieldTexts(int session, int table, const FieldTexts& fields);
    // Replaces the named fields of the current record; on failure the record
    // is as it was. Through a derived table the change is made to the
    // catalogue table's record, and shows in every table that holds it; one
    // that changes nothing writes nothing (an edit in search mode stores the
    // video, then gives the search result the same change).
    [[nodiscard]] bool UpdateRecord(int session, int table, const QString& assignments);
    // Marks the current record deleted; there is no current record after it.
    // Through a derived table the record only leaves that table.
    [[nodiscard]] bool DeleteRecord(int session, int table);
    // Purges the deleted records, then hands their space back to the disk.
    // False when the deleted records could not be purged; a file that could
    // not be made smaller afterwards is reported but leaves the call true,
    // since no deleted record is left. The records purged leave the tables
    // derived from this one; packing a derived table forgets the records
    // deleted through it.
    [[nodiscard]] bool PackTable(int session, int table);

    // Bulk grouping: between BeginBulk and EndBulk inserts and updates of the
    // session commit in groups of many records instead of one by one. A bulk
    // load into an empty table builds the orders' indexes at EndBulk (or when
    // an order is first used before that). A killed bulk load keeps its
    // committed groups; the next OpenTable builds what is missing. In groups,
    // an insert may return true and its record still be lost when its group
    // fails to commit (reported, and EndBulk or a later insert returns
    // false); RecordCount tells what was kept.
    // Whole: nothing is committed before EndBulk, so the bulk work is kept
    // whole or not at all (a killed process keeps none of it); packing, and
    // building an index of a catalogue table, fail while it is open.
    [[nodiscard]] bool BeginBulk(int session, BulkCommit commit = BulkCommit::InGroups);
    // Commits what is open; false when that failed (the open group, or in
    // Whole mode all of the bulk work, is then lost) or the indexes left for
    // the end could not be built (the next OpenTable builds them).
    [[nodiscard]] bool EndBulk(int session);
    // Ends bulk work without committing its open group: in Whole mode none
    // of its writes stay. The key counter goes back to the last key of what
    // was kept.
    [[nodiscard]] bool AbandonBulk(int session);

    // Expression: "Source" (a copy) or "Source RESTRICT (condition)". The new
    // table holds the source's records that match, now, with the source's
    // fields and orders (see the invariants); an existing derived table of
    // that name is replaced. A malformed expression fails, and so does one
    // whose records could not be read.
    [[nodiscard]] bool CreateDerivedTable(int session, const QString& databaseName, const QString& newTableName,
                                          const QString& expression);
    // Removes a derived table and every trace of it. Closing its handles first
    // is not required: they become invalid. False (and reported) when there is
    // no such derived table or it could not be removed.
    [[nodiscard]] bool DropTable(int session, const QString& tableName);

    // A short named text kept in a catalogue table's file beside its records
    // (what was done to the table once, such as a conversion into it). It is
    // written as one of the table's writes: inside bulk work it is stored
    // with the records of its group, or in Whole mode with all of the bulk
    // work, or not at all. False on failure (reported).
    [[nodiscard]] bool SetTableNote(int session, int table, const QString& name, const QString& value);
    // The note of that name, empty when there is none; nullopt when it could
    // not be read (reported).
    std::optional<QString> TableNote(int session, int table, const QString& name) const;

    // Table view support: the current record's position, a jump back to a
    // position (false when that record is gone: then the next record after
    // it becomes current, if any), and a page read of up to count records
    // after (forward) or before (backward) a position, in order. Backward
    // results are returned in table order too. An invalid position reads from
    // the first (forward) or last (backward) record. The current record is
    // not changed by ReadRows.
    RecordPosition CurrentPosition(int session, int table) const;
    [[nodiscard]] bool GotoPosition(int session, int table, const RecordPosition& position);
    std::vector<RowData> ReadRows(int session, int table, const RecordPosition& from, int count, bool forward,
                                  const QStringList& fieldNames) const;
    // The same into rows, whose records are written over (their strings'
    // room used again) and which ends with the records read.
    void ReadRowsInto(int session, int table, const RecordPosition& from, int count, bool forward,
                      const QStringList& fieldNames, std::vector<RowData>& rows) const;
    // Whether a record lies after (forward) or before a position, as ReadRows
    // would read it; none is read.
    bool HasRecord(int session, int table, const RecordPosition& from, bool forward) const;
    // The allocation-free form of a forward ReadRows for long runs (export):
    // visit sees each record's requested fields as UTF-8 views, valid during
    // the call only; it must not write to the database. Returns the number of records visited, or -1 when the
    // table could not be read to the end of the run (reported; the records
    // visited before were whole); *last is the position of the last one
    // visited (unchanged when none was).
    using RowVisitor = std::function<void(const std::vector<std::string_view>& fields)>;
    [[nodiscard]] int VisitRows(int session, int table, const RecordPosition& from, int count,
                                const QStringList& fieldNames, const RowVisitor& visit, RecordPosition* last) const;
    // Totals of long runs: every record of the table in its current order,
    // visit seeing its groupField's text (a text field; empty for none) and
    // its amountField's number (a number field). Only those two fields are
    // read: the table file in one pass, in its own order, and the order from
    // the order's index alone, so a record costs no read of its own. Returns
    // the number of records visited, or -1 when the table could not be read
    // (reported; the totals of what was visited before are to be dropped).
    using AmountVisitor = std::function<void(std::string_view group, double amount)>;
    [[nodiscard]] std::int64_t VisitAmounts(int session, int table, const QString& groupField,
                                            const QString& amountField, const AmountVisitor& visit) const;
    // A forward read of the table in its current order from a position to
    // its end, for the runs of one long reader (a whole report to a file):
    // the records are read on a thread of its own ahead of the caller, who
    // takes them in runs as from VisitRows. Only a catalogue table or a whole
    // copy of one is read so; nullptr for any other, or when no second reader
    // can be had (VisitRows then). A write to the table while it lives is
    // seen: it reads on anew from where its caller stands.
    std::unique_ptr<ReadAhead> StartReadAhead(int session, int table, const RecordPosition& from,
                                              const QStringList& fieldNames) const;
    // Number of records not marked deleted.
    std::int64_t RecordCount(int session, int table) const;
    // Name of an open table handle; empty for an invalid handle.
    QString TableName(int session, int table) const;
    // Field names of a table, in catalogue order (KTABKey first where present).
    QStringList TableFields(int session, int table) const;

private:
    std::unique_ptr<EngineImpl> d;
};

// A read ahead of its caller (Engine::StartReadAhead). It must not outlive
// the table's database.
class ReadAhead {
public:
    ~ReadAhead(); // stops the reading
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next run of up to count records, as VisitRows from Position()
    // gives it; -1 when the table could not be read (reported).
    [[nodiscard]] int Visit(int count, const Engine::RowVisitor& visit, RecordPosition* last);
    // Just after the last record given (where it began, before the first).
    RecordPosition Position() const;

private:
    friend class Engine;
    class Impl;
    explicit ReadAhead(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace kelvra
