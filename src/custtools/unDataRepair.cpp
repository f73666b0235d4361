/*
 * Does three kinds of bulk work: counting or deleting the rows of one day, reformatting telephone
 * columns, and adding numbered demo customers. Counting and deleting share DayRowsCondition, whose
 * empty result stops both before any SQL runs. Reformatting and the demo rows go in pieces with a
 * transaction each, so a cancel or a failure loses the piece in hand while earlier pieces stay
 * committed. Their results therefore carry counts even when the job did not finish.
 */
#include "unDataRepair.h"

#include "unSubfunction.h"

#include <QHash>

namespace
{

bool inList(const QStringList &list, const QString &name)
{
    // Only the name is raised to upper case, so the list must already hold upper-case names.
    return list.contains(name.toUpper());
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The declared length of each column of the table (characters), by name.
QHash<QString, int> columnLengths(db::Database &db, const QString &table)
{
    // The character length is NULL for columns that hold no text, hence the fall back to the field
    // length. The system tables keep unquoted names in upper case, so the table name is raised to
    // match.
    QHash<QString, int> out;
    db::Cursor c = db.select(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = ?"),
        { table.toUpper() });
    while (c.next()) {
        out.insert(c.row().text(0).toUpper(), c.row().integer(1));
    }
    return out;
}

// Rows read per transaction, and also the end test: a piece with fewer rows is the last.
constexpr int kReformatPiece = 1000;

TReformatTableResult reformatTable(db::Database &db, const TOwnerScope &user, int telAutoform,
    const TReformatTable &spec, TJobControl *control, const TReformatLog &log)
{
    // Walks the visible rows in key order. Each turn reads up to 1000 rows above lastKey, gathers
    // those whose text changes, and then updates and commits them. 2300 rows take turns of 1000,
    // 1000 and 300; exactly 1000 rows take a second turn that reads none. The updates never touch
    // OID, so they cannot disturb the walk.
    TReformatTableResult r;
    r.table = QLatin1String(spec.table);
    try {
        // Only names of the fixed list that the table really has reach the SQL text.
        const QHash<QString, int> lengths = columnLengths(db, r.table);
        for (const QString &column : spec.columns) {
            if (!lengths.contains(column)) {
                r.ok = false;
                r.message = QStringLiteral("[%1] 테이블에 %2 항목이 없습니다.").arg(r.table, column);
                return r;
            }
        }
        QStringList sets;
        // The marks follow the order of spec.columns, with the key last; the values gathered below
        // must keep that order.
        for (const QString &column : spec.columns) {
            sets << column + QStringLiteral(" = ?");
        }
        const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE OID = ?").arg(r.table, sets.join(QStringLiteral(", ")));
        const SqlCondition visible = AccessFilter(user, r.table, SqlCondition {});
        QString lastKey;
        for (;;) {
            // Asked before the transaction opens. The throw is a db::Error and ends in the catch
            // below, which leaves the finished pieces in the counts.
            if (control) {
                control->throwIfCancelled();
            }
            db::Transaction tx(db, db::TxMode::Write);
            const SqlCondition piece = visible && SqlCondition { QStringLiteral("OID > ?"), { lastKey } };
            struct Change {
                QVariantList values;
                QString line;
            };
            QList<Change> changes;
            int read = 0;
            {
                db::Cursor c = tx.open(QStringLiteral("SELECT FIRST %1 OID, %2 FROM %3")
                                           .arg(kReformatPiece)
                                           .arg(spec.columns.join(QStringLiteral(", ")), r.table)
                        + piece.whereClause() + QStringLiteral("ORDER BY OID"),
                    piece.params);
                while (c.next()) {
                    ++read;
                    ++r.rows;
                    // Correct only through ORDER BY: the last row read has the highest key of the
                    // piece. Without the order, rows would be skipped.
                    lastKey = c.row().text(0);
                    Change change;
                    bool differs = false;
                    for (int i = 0; i < spec.columns.size(); ++i) {
                        const QString old = c.row().text(i + 1);
                        QString now = FormatPhone(old, telAutoform);
                        const int room = lengths.value(spec.columns[i]);
                        // A changed number is refused when the old text is over the working length
                        // or the new one does not fit: 14 characters for a column of 13 keep the
                        // old text. The count is per value, so one row can add several.
                        if (now != old && (old.size() > kReformatWorkingLength || now.size() > room)) {
                            ++r.kept;
                            if (log) {
                                log(QStringLiteral("[%1] %2 번째: [ %3 ] %4 항목이 길어 그대로 둡니다")
                                        .arg(r.table)
                                        .arg(r.rows)
                                        .arg(old, spec.columns[i]));
                            }
                            now = old;
                        }
                        // The log line shows just the first changed column of a row, though every
                        // changed value is written.
                        if (now != old && !differs) {
                            differs = true;
                            change.line = QStringLiteral("[%1] %2 번째: [ %3 -> %4 ]변환됨").arg(r.table).arg(r.rows).arg(old, now);
                        }
                        // Unchanged values go in as well, because the UPDATE sets all columns of
                        // the table's list.
                        change.values << now;
                    }
                    if (differs) {
                        change.values << lastKey;
                        changes.append(change);
                    }
                }
            }
            // The block above has closed the cursor by now, so the updates do not run under an
            // open read.
            db::Statement statement(db, update);
            for (const Change &change : std::as_const(changes)) {
                statement.execute(tx, change.values);
            }
            tx.commit();
            r.changed += changes.size();
            if (log) {
                // Logged after the commit, so a line never reports a change that was rolled back.
                for (const Change &change : std::as_const(changes)) {
                    log(change.line);
                }
            }
            if (control) {
                // The total is 0 because the rows are not counted beforehand.
                control->report(r.rows, 0, r.table);
            }
            if (read < kReformatPiece) {
                break;
            }
        }
    } catch (const db::Error &e) {
        r.ok = false;
        // A cancel arrives as an error too, either thrown above or from a stopped statement; the
        // flag picks the message.
        r.message = control && control->isCancelled() ? QStringLiteral("취소했습니다.") : e.userMessage();
    }
    return r;
}

} // namespace

// ---- rows of one day ------------------------------------------------------------

const QStringList &DayRowTables()
{
    static const QStringList tables { QStringLiteral("CTI"), QStringLiteral("CASH"), QStringLiteral("ADDR"),
        QStringLiteral("ADDRMEMO") };
    return tables;
}

SqlCondition DayRowsCondition(const QString &table, TDayColumn by, const QDate &day)
{
    // The empty condition means "refused". Callers must test for it, since it carries no limit to
    // the day.
    if (!inList(DayRowTables(), table) || !day.isValid()) {
        return {};
    }
    // 5 March 2024 gives "240305%", the keys that begin with that day.
    if (by == TDayColumn::Oid) {
        return { QStringLiteral("OID LIKE ?"), { QString(day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('%')) } };
    }
    // For CTI both date choices lead to CSTIME, compared by its beginning: "2024-03-05%".
    if (table.toUpper() == QLatin1String("CTI")) {
        return { QStringLiteral("CSTIME LIKE ?"), { QString(dayText(day) + QLatin1Char('%')) } };
    }
    return { by == TDayColumn::Wdate ? QStringLiteral("WDATE = ?") : QStringLiteral("EDATE = ?"), { dayText(day) } };
}

qint64 CountDayRows(db::Database &db, const TOwnerScope &user, const QString &table, TDayColumn by, const QDate &day)
{
    const SqlCondition day_ = DayRowsCondition(table, by, day);
    if (day_.isEmpty()) {
        return 0;
    }
    const SqlCondition where = AccessFilter(user, table, day_);
    // The table name may stand in the text because DayRowsCondition has matched it against the
    // fixed list. A db::Error goes on to the caller here, whereas DeleteDayRows returns it as a
    // result.
    return db.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.toUpper()) + where.whereClause(), where.params)
        .toLongLong();
}

TDbWriteResult DeleteDayRows(
    db::Database &db, const TOwnerScope &user, const QString &table, TDayColumn by, const QDate &day)
{
    if (user.nobody || !user.deleteOk) {
        return TDbWriteResult::denied(QStringLiteral("삭제 권한이 없습니다."));
    }
    const SqlCondition day_ = DayRowsCondition(table, by, day);
    if (day_.isEmpty()) {
        return TDbWriteResult::denied(QStringLiteral("삭제할 테이블이 선택되지 않았습니다. "));
    }
    // The same condition and filter as in CountDayRows, so a count taken before covers the same
    // rows while the data stays unchanged.
    const SqlCondition where = AccessFilter(user, table, day_);
    try {
        db::Transaction tx(db, db::TxMode::Write);
        TDbWriteResult r;
        r.rows = tx.execute(QStringLiteral("DELETE FROM %1").arg(table.toUpper()) + where.whereClause(), where.params);
        tx.commit();
        return r;
    } catch (const db::Error &e) {
        return TDbWriteResult::failure(e);
    }
}

// ---- telephone numbers ------------------------------------------------------------

const QList<TReformatTable> &ReformatTables()
{
    // The names must be in upper case: reformatTable looks them up among the upper-case keys of
    // columnLengths.
    static const QList<TReformatTable> tables {
        { "ADDR", { QStringLiteral("HPHONE"), QStringLiteral("TEL1"), QStringLiteral("TEL2"), QStringLiteral("TEL3"), QStringLiteral("FAX2") } },
        { "FAMILY", { QStringLiteral("EXT1") } },
        { "CTI", { QStringLiteral("TELNO"), QStringLiteral("CALLER"), QStringLiteral("CALLEE"), QStringLiteral("TRUNKNUM") } },
    };
    return tables;
}

bool TReformatResult::ok() const
{
    // Tested before the tables, because a refused run has none and the loop would let it pass.
    if (denied || cancelled) {
        return false;
    }
    for (const TReformatTableResult &t : tables) {
        if (!t.ok) {
            return false;
        }
    }
    return true;
}

QString TReformatResult::summary() const
{
    if (denied) {
        return message;
    }
    QStringList lines;
    for (const TReformatTableResult &t : tables) {
        QString line = QStringLiteral("[%1] %2건 중 %3건 변환").arg(t.table).arg(t.rows).arg(t.changed);
        if (t.kept > 0) {
            line += QStringLiteral(", %1건은 길어서 그대로 둠").arg(t.kept);
        }
        // Added behind the counts, which still hold for the pieces committed before the failure.
        if (!t.ok) {
            line += QStringLiteral(" - 실패: ") + t.message;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

TReformatResult ReformatPhoneNumbers(
    db::Database &db, const TOwnerScope &user, int telAutoform, TJobControl *control, const TReformatLog &log)
{
    TReformatResult result;
    if (user.nobody || !user.writeOk) {
        result.denied = true;
        result.message = QStringLiteral("자료 수정 권한이 없습니다.");
        return result;
    }
    for (const TReformatTable &spec : ReformatTables()) {
        // Tables not yet begun when the cancel comes are left out of the result.
        if (control && control->isCancelled()) {
            result.cancelled = true;
            break;
        }
        // A failing table is reported and the next one still follows.
        result.tables.append(reformatTable(db, user, telAutoform, spec, control, log));
    }
    // A cancel during the last table has no further turn of the loop to notice it.
    if (control && control->isCancelled()) {
        result.cancelled = true;
    }
    // Under any other access mode the filter may have left rows out, so even a run without
    // failures is not complete.
    result.complete = result.ok() && user.accessMode == amAll;
    return result;
}

// ---- demo customers -----------------------------------------------------------------

TDemoResult AppendDemoCustomers(
    db::Database &db, const TOwnerScope &user, const QString &middle, const QString &count, TJobControl *control)
{
    TDemoResult r;
    if (user.nobody || !user.writeOk) {
        r.ok = false;
        r.message = QStringLiteral("자료 수정 권한이 없습니다.");
        return r;
    }
    bool number = false;
    const int total = count.trimmed().toInt(&number);
    // Text that is no number, or a number below 1, returns the result as it was created, with
    // nothing inserted.
    if (!number || total <= 0) {
        return r;
    }
    constexpr int kPiece = 500;
    try {
        // Prepared once, outside the pieces, and executed in the transaction of each.
        db::Statement insert(db, QStringLiteral("INSERT INTO ADDR ( OID, NAME, HPHONE ) VALUES ( ?, ?, ? )"));
        for (int n = 1; n <= total;) {
            if (control) {
                control->throwIfCancelled();
            }
            db::Transaction tx(db, db::TxMode::Write);
            // 1200 customers go in as 1 to 500, 501 to 1000 and 1001 to 1200.
            const int last = std::min(total, n + kPiece - 1);
            int i = n;
            for (; i <= last; ++i) {
                // With 123 as the middle part, number 7 becomes "이름0007" and "010)123-0007". Four
                // digits are the least width: 10000 keeps its five.
                insert.execute(tx,
                    { NewOid(tx), QStringLiteral("이름%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("010)%1-%2").arg(middle).arg(i, 4, 10, QLatin1Char('0')) });
            }
            tx.commit();
            // Counted only after the commit, so the number stays true when a later piece fails.
            r.inserted += last - n + 1;
            n = last + 1;
            if (control) {
                control->report(r.inserted, total);
            }
        }
    } catch (const db::Error &e) {
        r.ok = false;
        r.message = e.userMessage();
    }
    return r;
}
