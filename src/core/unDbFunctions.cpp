/*
 * Provides record keys, choice lists, writes limited by owner, counts and staff reassignment on
 * top of TDbContext. SQL cannot bind table and column names as parameters, so names passed in by
 * callers are checked as identifiers before they enter a statement. Single-statement writes go
 * through runWrite, which turns a db::Error into a TDbWriteResult, whereas the list functions let
 * the error reach their caller. UpdateFieldValue, UpdateRows and DeleteRows apply the owner
 * filter; ClearTable, CountRows and the reassignment functions do not.
 */
#include "unDbFunctions.h"

#include "dbError.h"
#include "unPaths.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcDbFunctions, "vudovor.core.dbfunctions")

namespace
{

const QString kNotSaved = QStringLiteral(" 변경 내용은 저장되지 않았습니다.");

// A table or column name that goes into SQL text; anything else is refused
// before it reaches the engine.
const QString &checkedName(const QString &name)
{
    // Throws instead of returning a status, since the list functions that use it have no result to
    // carry one.
    if (!IsSqlIdentifier(name)) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("잘못된 테이블 또는 항목 이름입니다: ") + name);
    }
    return name;
}

// The SQL text goes to the log together with the error; the caller sees only the status and the
// message for the user.
TDbWriteResult runWrite(TDbContext &ctx, const QString &sql, const QVariantList &params)
{
    try {
        TDbWriteResult result;
        result.rows = ctx.db.execute(sql, params);
        return result;
    } catch (const db::Error &e) {
        qCWarning(lcDbFunctions) << "write failed:" << e.message() << e.sql();
        return TDbWriteResult::failure(e);
    }
}

void startItems(QStringList &items, const std::optional<QString> &first)
{
    items.clear();
    // A first entry that is present but empty adds a blank line to the list; nullopt adds nothing.
    if (first) {
        items.append(*first);
    }
}

void appendColumn(db::Cursor &cursor, const QString &column, QStringList &items)
{
    // Looked up before any row is read, so a missing column is reported even when the result is
    // empty.
    const int index = cursor.indexOf(column);
    if (index < 0) {
        throw db::Error(db::ErrorKind::Usage, QStringLiteral("결과에 없는 항목입니다: ") + column);
    }
    while (cursor.next()) {
        items.append(cursor.row().text(index));
    }
}

void prepareRow(TEditableRows &rows)
{
    // An insert or edit already under way is kept, so several setters in a row fill the same
    // record. From Browse, an empty set gets a new row and any other set edits its current one.
    if (rows.state() != TEditableRows::State::Browse) {
        return;
    }
    if (rows.isEmpty()) {
        rows.append();
    } else {
        rows.edit();
    }
}

} // namespace

TDbWriteResult TDbWriteResult::denied(const QString &message)
{
    TDbWriteResult r;
    r.status = Status::Denied;
    r.message = message;
    return r;
}

TDbWriteResult TDbWriteResult::failure(const db::Error &error)
{
    TDbWriteResult r;
    // A lost connection keeps its own status, so callers can tell it from a statement that failed.
    r.status = error.isLostConnection() ? Status::LostConnection : Status::Failed;
    r.message = error.userMessage() + kNotSaved;
    return r;
}

// ---- record keys -----------------------------------------------------------

QString FormatOid(const QDateTime &when, qint64 counter)
{
    // The % operator keeps the sign of a negative counter, so a million is added and the remainder
    // taken again: -1 becomes 999999. Counter 1234567 on 2024-03-05 at 14:07:09 gives
    // "240305:140709:234567". The number wraps after a million, and the time in front keeps
    // wrapped keys apart.
    const qint64 n = ((counter % 1000000) + 1000000) % 1000000;
    return when.toString(QStringLiteral("yyMMdd:hhmmss")) + QLatin1Char(':')
        + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

namespace
{
QString oidSql()
{
    // RDB$DATABASE has exactly one row, so each query steps the generator once. Firebird
    // generators stand outside transaction control: a rollback leaves a gap and does not hand the
    // same number out again.
    return QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(kOidGenerator));
}
} // namespace

QString NewOid(db::Database &db, const QDateTime &when)
{
    return FormatOid(when, db.lookupValue(oidSql()).toLongLong());
}

QString NewOid(db::Transaction &tx, const QDateTime &when)
{
    // Reads the generator on the caller's own transaction, as RebuildConcernTables does for the
    // rows it inserts.
    db::Cursor c = tx.open(oidSql());
    if (!c.next()) {
        throw db::Error(db::ErrorKind::General, QStringLiteral("no generator value"), oidSql());
    }
    return FormatOid(when, c.row().int64(0));
}

// A size below 1 is raised to 1, so that each refill yields at least one number.
TOidBlock::TOidBlock(int size)
    : m_size(std::max(1, size))
{
}

QString TOidBlock::take(db::Database &db, const QDateTime &when)
{
    // The database is asked only when the block is used up; the other calls just count on in
    // memory. The time part of the key is still that of the call.
    if (m_next > m_last) {
        const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                                .arg(QLatin1String(kOidGenerator))
                                .arg(m_size);
        m_last = db.lookupValue(sql).toLongLong();
        // GEN_ID returns the value after the step, which is the last number of the block. With
        // size 10 and the generator at 100 it returns 110, so the block runs from 101 to 110.
        m_next = m_last - m_size + 1;
    }
    return FormatOid(when, m_next++);
}

void TakeKeyAtPost(db::RowSet &rows, db::Database &db, const QDateTime &when)
{
    const QString column = rows.keyColumn();
    // Only a new row with a blank key takes one. Calling this again while the row is still being
    // inserted keeps the key it already has, so a repeated post draws no second number.
    if (rows.state() == db::RowSet::State::Insert && rows.fieldText(column).trimmed().isEmpty()) {
        rows.setField(column, NewOid(db, when));
    }
}

// ---- lists -------------------------------------------------------------------

void FillManagerList(TDbContext &ctx, QStringList &items, const std::optional<QString> &first)
{
    // The list is cleared before the query, so if the query throws it holds only the first entry.
    startItems(items, first);
    // With nobody logged in no query is run and no staff name is listed.
    if (ctx.user.nobody) {
        return;
    }
    SqlCondition cond;
    // For a null RESIGN the comparison <> is unknown rather than true, so without the IS NULL
    // half, staff whose field was never filled in would be missing.
    const SqlCondition notResigned { QStringLiteral("RESIGN IS NULL OR RESIGN <> ?"),
        { QStringLiteral("퇴사") } };
    switch (ctx.user.accessMode) {
    case amOwn:
        // The user himself, resigned or not.
        cond = SqlCondition { QStringLiteral("NAME = ?"), { ctx.user.name } };
        break;
    case amTeam:
        cond = SqlCondition { QStringLiteral("SOSOCK = ?"), { ctx.user.team } };
        if (ctx.skipResigned) {
            cond &= notResigned;
        }
        break;
    // A mode outside the known ones lists staff as amAll does, unlike FillTeamList, which then
    // leaves its list empty.
    default:
        if (ctx.skipResigned) {
            cond = notResigned;
        }
        break;
    }
    // The parts are joined without blanks of their own, so whereClause has to supply them on both
    // sides, also for an empty condition.
    db::Cursor c = ctx.db.select(
        QStringLiteral("SELECT NAME FROM USERINFO") + cond.whereClause() + QStringLiteral("ORDER BY NAME"),
        cond.params);
    appendColumn(c, QStringLiteral("NAME"), items);
}

void FillTeamList(TDbContext &ctx, QStringList &items)
{
    // In the three known modes the list starts with a blank entry. Only amAll reads the database;
    // the other two are filled from the user's own data.
    switch (ctx.user.accessMode) {
    case amAll:
        // The team code list (number 12), read as the code lists are read.
        FillListFromQuery(ctx, QStringLiteral("SELECT DISTINCT * FROM ITEMS"),
            SqlCondition { QStringLiteral("ITEMOID = 12"), {} }, QStringLiteral("ORDER BY SORTNO"), false,
            QString(), items, QStringLiteral("DOC"));
        break;
    case amOwn:
        items = QStringList { QString() };
        break;
    case amTeam:
        items = QStringList { QString(), ctx.user.team };
        break;
    default:
        items.clear();
        break;
    }
}

void FillDistinctValues(TDbContext &ctx, const QString &table, const QString &column, QStringList &items,
    bool useFilter, const std::optional<QString> &first)
{
    startItems(items, first);
    // The overload that takes the table leaves ownerless tables unfiltered even when useFilter is
    // true.
    const SqlCondition cond = useFilter ? AccessFilter(ctx.user, table, SqlCondition {}) : SqlCondition {};
    // The column added bare after ORDER BY has passed checkedName in this same expression, which
    // throws before anything reaches the engine.
    const QString sql
        = QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(checkedName(column), checkedName(table))
        + cond.whereClause() + QStringLiteral("ORDER BY ") + column;
    db::Cursor c = ctx.db.select(sql, cond.params);
    appendColumn(c, column, items);
}

void FillListFromQuery(TDbContext &ctx, const QString &selectText, const SqlCondition &condition,
    const QString &tail, bool useFilter, const std::optional<QString> &first, QStringList &items,
    const QString &column)
{
    startItems(items, first);
    // The table is buried in the select text, so the filter cannot exempt ownerless tables here.
    // For those the caller must pass useFilter as false, as FillTeamList does for ITEMS.
    const SqlCondition cond = useFilter ? AccessFilter(ctx.user, condition) : condition;
    db::Cursor c = ctx.db.select(selectText + cond.whereClause() + tail, cond.params);
    appendColumn(c, checkedName(column), items);
}

// ---- writes --------------------------------------------------------------------

TDbWriteResult UpdateFieldValue(TDbContext &ctx, const QString &table, const SqlCondition &condition,
    const QVariant &value, const QString &column)
{
    if (!IsSqlIdentifier(table) || !IsSqlIdentifier(column)) {
        return TDbWriteResult::failure(db::Error(db::ErrorKind::Usage, table + QLatin1Char('.') + column));
    }
    const SqlCondition cond = AccessFilter(ctx.user, table, condition);
    // Parameters are matched by position: the SET value comes first, then those of the WHERE
    // clause.
    QVariantList params { value };
    params += cond.params;
    return runWrite(
        ctx, QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column) + cond.whereClause(), params);
}

TDbWriteResult UpdateRows(
    TDbContext &ctx, const QString &table, const SqlCondition &set, const SqlCondition &condition)
{
    if (!IsSqlIdentifier(table)) {
        return TDbWriteResult::failure(db::Error(db::ErrorKind::Usage, table));
    }
    // Call rows are updated by key from the telephony link, for whoever took the call.
    const bool callTable = table.compare(QLatin1String("CTI"), Qt::CaseInsensitive) == 0;
    const SqlCondition cond = callTable ? condition : AccessFilter(ctx.user, table, condition);
    // The same order as in the statement: the SET parameters, then the condition's.
    QVariantList params = set.params;
    params += cond.params;
    // The text of `set` follows the table name directly, so it must itself begin with the SET
    // keyword.
    return runWrite(
        ctx, QStringLiteral("UPDATE %1 ").arg(table) + set.text.trimmed() + cond.whereClause(), params);
}

TDbWriteResult DeleteRows(TDbContext &ctx, const QString &table, const SqlCondition &condition)
{
    if (!ctx.user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    if (!IsSqlIdentifier(table)) {
        return TDbWriteResult::failure(db::Error(db::ErrorKind::Usage, table));
    }
    // An empty condition is not refused: it deletes every row that the owner filter lets through.
    const SqlCondition cond = AccessFilter(ctx.user, table, condition);
    return runWrite(ctx, QStringLiteral("DELETE FROM %1").arg(table) + cond.whereClause(), cond.params);
}

// Empties the table for all owners: the delete right is needed, but no owner filter is added.
TDbWriteResult ClearTable(TDbContext &ctx, const QString &table)
{
    if (!ctx.user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    TDbWriteResult result = IsSqlIdentifier(table)
        ? runWrite(ctx, QStringLiteral("DELETE FROM %1").arg(table), {})
        : TDbWriteResult::failure(db::Error(db::ErrorKind::Usage, table));
    if (!result) {
        // Only the message is replaced. The status from runWrite stays, so a lost connection can
        // still be recognised.
        result.message = QStringLiteral("DATA 파일 [%1] 삭제를 실패 했습니다").arg(table);
    }
    return result;
}

// ---- reads ---------------------------------------------------------------------

qint64 CountRows(db::Database &db, const QString &table, const SqlCondition &condition)
{
    // A refused name and a failed query also give 0, so a caller cannot take 0 as proof that no
    // row matches.
    if (!IsSqlIdentifier(table)) {
        return 0;
    }
    try {
        return db
            .selectValue(
                QStringLiteral("SELECT count(*) AS RECCOUNT FROM %1").arg(table) + condition.whereClause(),
                condition.params)
            .toLongLong();
    } catch (const db::Error &e) {
        qCInfo(lcDbFunctions) << "count failed:" << e.message();
        return 0;
    }
}

QString UserPhoneByName(db::Database &db, const QString &name)
{
    // An empty result can mean no such user, no number stored or a failed query; only the failure
    // is logged.
    try {
        return db.selectValue(QStringLiteral("SELECT FIRST 1 HPHONE FROM USERINFO WHERE NAME = ?"), { name })
            .toString()
            .trimmed();
    } catch (const db::Error &e) {
        qCInfo(lcDbFunctions) << "phone look-up failed:" << e.message();
        return {};
    }
}

// ---- reassignment ------------------------------------------------------------------

TDbWriteResult ReassignManager(
    TDbContext &ctx, const QString &oldName, const QString &newName, bool allTables)
{
    // A blank new name changes nothing and is not reported as a failure.
    if (newName.isEmpty()) {
        return {};
    }
    // The order DDID, SOSOCK, DDNAME of the UPDATE below depends on the column order of this
    // query. The values come from USERINFO, so the rows get the name as stored there.
    QVariantList staff;
    try {
        db::Cursor c = ctx.db.select(
            QStringLiteral("SELECT FIRST 1 USERID, SOSOCK, NAME FROM USERINFO WHERE NAME = ?"), { newName });
        if (c.next()) {
            staff = { c.row().text(0), c.row().text(1), c.row().text(2) };
        }
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
    // Without this check an unknown name would leave the UPDATE short of three parameters.
    if (staff.isEmpty()) {
        TDbWriteResult r;
        r.status = TDbWriteResult::Status::Failed;
        r.message = QStringLiteral("담당자 [%1]을(를) 찾을 수 없습니다.").arg(newName) + kNotSaved;
        return r;
    }
    QStringList tables { QStringLiteral("ADDR") };
    if (allTables) {
        tables << QStringLiteral("CASH") << QStringLiteral("DAILY") << QStringLiteral("DAILYDOC");
    }
    TDbWriteResult total;
    for (const QString &table : std::as_const(tables)) {
        const TDbWriteResult r = runWrite(ctx,
            QStringLiteral("UPDATE %1 SET DDID = ?, SOSOCK = ?, DDNAME = ? WHERE DDNAME = ?").arg(table),
            staff + QVariantList { oldName });
        total.rows += r.rows;
        // The loop goes on after a failure, so rows still counts what the other tables changed.
        // Once total holds an error it tests false, which keeps the first failure's status and
        // message.
        if (!r && total) {
            total.status = r.status;
            total.message = QStringLiteral("[%1] ").arg(table) + r.message;
        }
    }
    return total;
}

TDbWriteResult ReassignRecord(
    TDbContext &ctx, const QString &key, const QString &userId, const QString &name, const QString &team)
{
    if (key.isEmpty()) {
        return {};
    }
    // The user's id is listed twice because it fills both USERID and DDID; the key comes last, for
    // the WHERE clause.
    const QVariantList values { userId, userId, name, team, key };
    TDbWriteResult total;
    // The customer row is found by its own key, its CASH rows by the ADDROID that points to it.
    for (const auto &[table, keyColumn] : { std::pair { "ADDR", "OID" }, std::pair { "CASH", "ADDROID" } }) {
        const TDbWriteResult r = runWrite(ctx,
            QStringLiteral("UPDATE %1 SET USERID = ?, DDID = ?, DDNAME = ?, SOSOCK = ? WHERE %2 = ?")
                .arg(QLatin1String(table), QLatin1String(keyColumn)),
            values);
        total.rows += r.rows;
        if (!r && total) {
            total.status = r.status;
            total.message = r.message;
        }
    }
    return total;
}

// ---- relation categories --------------------------------------------------------

TDbWriteResult RebuildConcernTables(TDbContext &ctx)
{
    if (!ctx.user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    try {
        // Reading, deleting and inserting share one write transaction, and commit is reached only
        // when every insert has succeeded.
        db::Transaction tx(ctx.db, db::TxMode::Write);
        std::vector<std::pair<QVariant, QVariant>> pairs;
        {
            // The pairs are copied into memory and the cursor goes out of scope before the two
            // tables are emptied and refilled.
            db::Cursor c = tx.open(
                QStringLiteral("SELECT DISTINCT CONCERN1, CONCERN2 FROM ADDR ORDER BY CONCERN1, CONCERN2"));
            while (c.next()) {
                pairs.emplace_back(c.row().value(0), c.row().value(1));
            }
        }
        TDbWriteResult result;
        // The row count of the result adds up deleted and inserted rows alike.
        result.rows += tx.execute(QStringLiteral("DELETE FROM CONCERN1"));
        result.rows += tx.execute(QStringLiteral("DELETE FROM CONCERN2"));
        db::Statement insert1(ctx.db,
            QStringLiteral("INSERT INTO CONCERN1 (OID, USERID, OFFICEID, CONCERN1) VALUES (?, ?, ?, ?)"));
        db::Statement insert2(ctx.db,
            QStringLiteral(
                "INSERT INTO CONCERN2 (OID, USERID, OFFICEID, CONCERN1, CONCERN2) VALUES (?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto &[concern1, concern2] = pairs[i];
            // The pairs are sorted by CONCERN1, so comparing with the previous one is enough to
            // spot a new value. (A,x), (A,y), (B,x) give two CONCERN1 rows, A and B, and three
            // CONCERN2 rows. Without the ORDER BY a value could be inserted twice.
            if (i == 0 || concern1 != pairs[i - 1].first) {
                result.rows
                    += insert1.execute(tx, { NewOid(tx), ctx.user.userId, ctx.user.officeId, concern1 });
            }
            result.rows += insert2.execute(
                tx, { NewOid(tx), ctx.user.userId, ctx.user.officeId, concern1, concern2 });
        }
        tx.commit();
        return result;
    } catch (const db::Error &e) {
        qCWarning(lcDbFunctions) << "relation categories not rebuilt:" << e.message();
        return TDbWriteResult::failure(e);
    }
}

// ---- files -------------------------------------------------------------------------

bool CreateMarkerFile(const QString &root, const QString &fileName)
{
    // An empty path is taken as a refusal, before any file is touched.
    const QString path = PathInsideFolder(QDir(root).absolutePath(), fileName);
    if (path.isEmpty()) {
        return false;
    }
    // An existing marker is deleted and made anew rather than reused; if it cannot be deleted, the
    // call fails.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    file.close();
    return QFileInfo(path).isFile();
}

// ---- field setters ---------------------------------------------------------------

void SetFieldText(TEditableRows &rows, const QString &field, const QString &text)
{
    // Must come before the field is set, since it puts the rows into insert or edit state. Posting
    // the record is left to the caller, here and in the other setters.
    prepareRow(rows);
    rows.setFieldValue(field, text);
}

void SetFieldInteger(TEditableRows &rows, const QString &field, qint64 number)
{
    prepareRow(rows);
    rows.setFieldValue(field, number);
}

// Rounds to four decimals: 12.34567 becomes 123456.7, then 123457, and returns as 12.3457. The tie
// 0.03125 becomes 312.5, goes to the even 312 and returns as 0.0312.
double RoundCurrency(double amount)
{
    // nearbyint rounds a tie to the even neighbour in the default rounding mode.
    return std::nearbyint(amount * 10000.0) / 10000.0;
}

void SetFieldMoney(TEditableRows &rows, const QString &field, double amount)
{
    prepareRow(rows);
    // Rounded before it is stored, so the field never receives more than four decimals.
    rows.setFieldValue(field, RoundCurrency(amount));
}

void SetAllowedUpdates(TEditableRows &rows, bool mayWrite, bool mayDelete)
{
    // The write right fills the first two permissions together, so they cannot differ; the delete
    // right is passed on its own.
    rows.setAllowed(mayWrite, mayWrite, mayDelete);
}
