#pragma once
// Short database helpers that the work forms share: record keys, one-column
// lists for combo boxes, one-statement UPDATE / DELETE / count, reassignment of
// rows to another member of staff, the relation-category rebuild, and the
// marker and column-dump files.
//
// Every helper takes the connection and the logged-in user's scope (TDbContext),
// so it runs without the data module. Names that go into SQL text unbound
// (tables, columns) must pass IsSqlIdentifier; values are always bound.
//
// Writes answer a TDbWriteResult that the form shows when it failed: a failed
// or lost write never looks like success. Readers that only count or look up
// answer 0 / empty on failure; list fillers pass the db::Error on.

#include "dbDatabase.h"
#include "dbRowSet.h"
#include "unAccessFilter.h"
#include "unSqlCondition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The connection and the user the helpers act for.
struct TDbContext {
    db::Database db;
    TOwnerScope user;
    bool skipResigned = true; // seek_skip_resign: staff lists leave out "퇴사" users
};

// The outcome of a write, for the caller to show.
struct TDbWriteResult {
    enum class Status { Ok, Denied, Failed, LostConnection };
    Status status = Status::Ok;
    qint64 rows = 0; // rows changed (a batch: all its statements together)
    QString message; // Korean, for the user; empty on success

    bool ok() const { return status == Status::Ok; }
    explicit operator bool() const { return ok(); }

    static TDbWriteResult denied(const QString &message);
    static TDbWriteResult failure(const db::Error &error);
};

// The ownership columns carried by the customer-side tables.
inline const QStringList &OwnerColumnNames()
{
    static const QStringList names { QStringLiteral("USERID"), QStringLiteral("OFFICEID"),
        QStringLiteral("SOSOCK"), QStringLiteral("DDID"), QStringLiteral("DDNAME") };
    return names;
}

// ---- record keys -----------------------------------------------------------

// The database generator whose next value gives the six digits of an OID.
inline constexpr char kOidGenerator[] = "GEN_OID";

// "yymmdd:hhnnss:NNNNNN": the time and the counter modulo 1,000,000 ("%s:%06d").
QString FormatOid(const QDateTime &when, qint64 counter);
// A new key from the time and the generator: keys made by two forms or two PCs
// in the same second differ. Throws db::Error when the generator cannot be read.
QString NewOid(db::Database &db, const QDateTime &when = QDateTime::currentDateTime());
QString NewOid(db::Transaction &tx, const QDateTime &when = QDateTime::currentDateTime());
// For a row about to be posted: a key from the generator when the row has
// none yet (it was begun while the connection was down, so its new-row rule
// left the key empty rather than make one the generator never gave). Throws
// db::Error when the generator cannot be read; the post then fails with it.
void TakeKeyAtPost(db::RowSet &rows, db::Database &db, const QDateTime &when = QDateTime::currentDateTime());

// Keys for a hot writer (the call log): the generator is advanced by a block
// at a time and the block handed out one value per key, so a ring costs no
// generator round trip and no generator-page write at the commit. Blocks of
// two PCs never overlap; a block left unused at exit is only a gap.
class TOidBlock
{
public:
    explicit TOidBlock(int size = 64);
    QString take(db::Database &db, const QDateTime &when = QDateTime::currentDateTime());

private:
    int m_size;
    qint64 m_next = 1;
    qint64 m_last = 0;
};

// ---- lists for combo boxes --------------------------------------------------
// Each clears the items, adds the first item when given (even an empty one),
// then one item per row. Errors (db::Error) reach the caller with the items
// holding only the first item.

// Staff names from USERINFO by access mode, ordered by NAME.
void FillManagerList(TDbContext &ctx, QStringList &items, const std::optional<QString> &first = std::nullopt);
// Team names by access mode; always starts with an empty item (mode 0: the
// team code list, mode 1: nothing more, mode 2: the user's own team).
void FillTeamList(TDbContext &ctx, QStringList &items);
// "SELECT DISTINCT column FROM table [access filter] ORDER BY column".
void FillDistinctValues(TDbContext &ctx, const QString &table, const QString &column, QStringList &items,
    bool useFilter, const std::optional<QString> &first = std::nullopt);
// The select text (fixed SQL of the caller), the condition (ANDed with the
// access filter when useFilter), then the tail (as a rule ORDER BY); the
// column's text of each row.
void FillListFromQuery(TDbContext &ctx, const QString &selectText, const SqlCondition &condition,
    const QString &tail, bool useFilter, const std::optional<QString> &first, QStringList &items,
    const QString &column);

// ---- one-statement writes (each its own committed transaction) -------------

// UPDATE table SET column = value WHERE (condition) AND owner test.
TDbWriteResult UpdateFieldValue(TDbContext &ctx, const QString &table, const SqlCondition &condition,
    const QVariant &value, const QString &column);
// UPDATE table <set> WHERE (condition) AND owner test; `set` is "SET A = ?, B = 'T'"
// with its values. The call table CTI (any case) and the tables without owners
// are not filtered.
TDbWriteResult UpdateRows(
    TDbContext &ctx, const QString &table, const SqlCondition &set, const SqlCondition &condition);
// DELETE FROM table WHERE (condition) AND owner test; Denied without DELETEOK.
TDbWriteResult DeleteRows(TDbContext &ctx, const QString &table, const SqlCondition &condition);
// DELETE FROM table, unfiltered; Denied without DELETEOK. The failure message
// is "DATA 파일 [table] 삭제를 실패 했습니다".
TDbWriteResult ClearTable(TDbContext &ctx, const QString &table);

// ---- reads -----------------------------------------------------------------

// SELECT count(*) FROM table WHERE condition (no access filter); 0 on failure.
qint64 CountRows(db::Database &db, const QString &table, const SqlCondition &condition = {});
// HPHONE of the first USERINFO row of that name; empty when none or on failure.
QString UserPhoneByName(db::Database &db, const QString &name);

// ---- staff reassignment -----------------------------------------------------

// Gives every row in charge of `oldName` to the USERINFO row named `newName`
// (DDID, SOSOCK, DDNAME) in ADDR and, with allTables, CASH, DAILY, DAILYDOC.
// Each table is its own statement; a failing table does not stop the others
// but makes the result Failed. rows counts the rows changed.
TDbWriteResult ReassignManager(
    TDbContext &ctx, const QString &oldName, const QString &newName, bool allTables);
// Gives the customer `key` and its CASH rows to the member of staff given.
TDbWriteResult ReassignRecord(
    TDbContext &ctx, const QString &key, const QString &userId, const QString &name, const QString &team);

// ---- relation categories -----------------------------------------------------

// Rebuilds CONCERN1 and CONCERN2 from the distinct pairs of ADDR in one
// transaction: on failure both tables keep their rows.
TDbWriteResult RebuildConcernTables(TDbContext &ctx);

// ---- files -------------------------------------------------------------------

// An empty file `fileName` under `root` (replacing one that exists); false when
// it cannot be made or the name leads out of the root.
bool CreateMarkerFile(const QString &root, const QString &fileName);

enum class TFieldKind { Text, Integer, Float, Currency, DateTime, Blob, Memo };

struct TDumpColumn {
    QString title;
    QString fieldName;
    TFieldKind kind = TFieldKind::Text;
    int size = 0;
};

// The text that DumpTableStructure writes (lines joined by CR LF).
QString TableStructureText(const QList<TDumpColumn> &columns, const QString &databaseName,
    const QString &tableName, const QDateTime &now);
// Writes that text in code page 949, replacing the file; false when it cannot
// be written (an existing file is then left as it was).
bool DumpTableStructure(const QList<TDumpColumn> &columns, const QString &fileName,
    const QString &databaseName, const QString &tableName,
    const QDateTime &now = QDateTime::currentDateTime());

// ---- field setters ----------------------------------------------------------

// What a form's editable row set offers the field setters and rights switches.
class TEditableRows
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    virtual ~TEditableRows() = default;
    virtual State state() const = 0;
    virtual bool isEmpty() const = 0;
    virtual void append() = 0;
    virtual void edit() = 0;
    virtual void setFieldValue(const QString &field, const QVariant &value) = 0;
    virtual void setAllowed(bool modify, bool insert, bool remove) = 0;
};

// When browsing, first append a row (none yet) or edit the current one.
void SetFieldText(TEditableRows &rows, const QString &field, const QString &text);
void SetFieldInteger(TEditableRows &rows, const QString &field, qint64 number);
// The amount rounded to four decimals, a tie to the even value.
void SetFieldMoney(TEditableRows &rows, const QString &field, double amount);
double RoundCurrency(double amount);
// Modify and insert only with the write right, delete only with the delete right.
void SetAllowedUpdates(TEditableRows &rows, bool mayWrite, bool mayDelete);
