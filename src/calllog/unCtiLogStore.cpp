/*
 * Guards edits to the CTI table, finds and deletes calls with their recordings, and rewrites times
 * from the OID. The row set fills computed cells for display and hooks a field check to its posts,
 * while ApplyConsultationRule updates the fields that depend on an edited one. Deleting works in
 * one write transaction and removes files only after it commits. The two repairs take the new time
 * from the start of the OID and report progress row by row.
 */
#include "unCtiLogStore.h"

#include "unCallLog.h"
#include "unCtiLogQuery.h"
#include "unFieldTitle.h"
#include "unSubfunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

// ---- the log's row set ---------------------------------------------------------

const QStringList &ConsultationFields()
{
    // ConsultationPostAllowed refuses changes to writable fields outside this list, so a field
    // that becomes editable must be added. DDID, SOSOCK and ASMISOOMONEY belong here because
    // ApplyConsultationRule sets them when another field changes.
    static const QStringList fields { QStringLiteral("DDNAME"), QStringLiteral("DDID"), QStringLiteral("SOSOCK"),
        QStringLiteral("STATE"), QStringLiteral("DOC"), QStringLiteral("MEMO1"), QStringLiteral("MEMO2"),
        QStringLiteral("ASSTATE"), QStringLiteral("ASDDNAME"), QStringLiteral("ASPDATETIME"),
        QStringLiteral("ASDATETIME"), QStringLiteral("ASMONEY"), QStringLiteral("ASINMONEY"),
        QStringLiteral("ASMISOOMONEY") };
    return fields;
}

bool IsConsultationField(const QString &field)
{
    return ConsultationFields().contains(field, Qt::CaseInsensitive);
}

TCtiLogRows::TCtiLogRows(QObject *parent)
    : db::RowSet(parent)
{
    setTable(QStringLiteral("CTI"));
    // A long period scrolled to its end keeps only the blocks near the screen.
    setBlockWindow(10);
    // No why is passed, so a refusal here does not say which field caused it; calling
    // ConsultationPostAllowed directly does.
    hooks().beforePost = [](db::RowSet &rows) { return ConsultationPostAllowed(rows); };
}

QString TCtiLogRows::timesText(int row) const
{
    auto cell = [&](const char *name) {
        // The base class is named outright to read the plain cell instead of going through the
        // data() below.
        return RowSet::data(index(row, columnIndex(QLatin1String(name))), Qt::DisplayRole).toString();
    };
    return TalkTimeText(cell("GUBUN"), cell("CSTIME"), cell("CETIME"));
}

QVariant TCtiLogRows::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::DisplayRole) {
        const QString name = columnName(index.column());
        if (name.compare(QLatin1String("TIMES"), Qt::CaseInsensitive) == 0) {
            return timesText(index.row());
        }
        if (name.startsWith(QLatin1String("MEMO"), Qt::CaseInsensitive) && name.endsWith(QLatin1String("DOC"), Qt::CaseInsensitive)) {
            // The first five characters name the source field: MEMO1DOC reads MEMO1.
            const QString memo = RowSet::data(this->index(index.row(), columnIndex(name.left(5))), role).toString();
            // simplified() turns line breaks and runs of spaces into single spaces, so the head
            // fits on one line; as it runs after the cut, the result can be shorter than the cut
            // text.
            return CutText(memo, 80).simplified();
        }
        if (name == QLatin1String("ASMONEY") || name == QLatin1String("ASINMONEY") || name == QLatin1String("ASMISOOMONEY")) {
            // Groups thousands with commas whatever the system's locale: 1234567 shows as
            // 1,234,567. A cell that is empty or no number shows 0.
            return QLocale(QLocale::English).toString(RowSet::data(index, Qt::EditRole).toLongLong());
        }
    }
    if (index.isValid() && role == Qt::TextAlignmentRole) {
        const QString name = columnName(index.column());
        if (name.startsWith(QLatin1String("AS")) && name.endsWith(QLatin1String("MONEY"))) {
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    return RowSet::data(index, role);
}

QVariant TCtiLogRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == kFieldNameRole) {
        return columnName(section).toUpper();
    }
    return RowSet::headerData(section, orientation, role);
}

bool ConsultationPostAllowed(const db::RowSet &rows, QString *why)
{
    if (rows.state() != db::RowSet::State::Edit) {
        return true; // a row added by hand is written whole
    }
    for (const QString &name : rows.columnNames()) {
        // Only a field that is both changed and writable can block the post. The check stops at
        // the first one in column order and hands back its name.
        if (rows.isFieldChanged(name) && rows.isFieldWritable(name) && !IsConsultationField(name)) {
            if (why) {
                *why = name;
            }
            return false;
        }
    }
    return true;
}

// The user is entered twice: as owner in USERID, OFFICEID and USERNAME, and as consultant in DDID,
// DDNAME and SOSOCK. With CETIME empty the row shows "  :  " for its talk time.
void FillNewCallRow(db::RowSet &rows, const TOwnerScope &user, const QString &oid, const QDateTime &now)
{
    const QList<std::pair<const char *, QVariant>> values {
        { "OID", oid },
        { "USERID", user.userId },
        { "OFFICEID", user.officeId },
        { "USERNAME", user.name },
        { "DDID", user.userId },
        { "DDNAME", user.name },
        { "SOSOCK", user.team },
        { "SUBAL", QStringLiteral("일반") },
        { "GUBUN", QString() },
        { "ADDROID", QString() },
        { "RECFILE", QString() },
        { "CSTIME", CtiTimeText(now) },
        { "CETIME", QString() },
        { "ASMONEY", 0 },
        { "ASINMONEY", 0 },
        { "ASMISOOMONEY", 0 },
    };
    for (const auto &[field, value] : values) {
        rows.setField(QLatin1String(field), value);
    }
}

// Takes the first row found when several people share the name; an unknown name returns the result
// unfilled.
TStaffOf LookupStaff(db::Database &db, const QString &name)
{
    TStaffOf out;
    db::Cursor c = db.select(QStringLiteral("SELECT USERID, SOSOCK FROM USERINFO WHERE NAME = ?"), { name });
    if (c.next()) {
        out.userId = c.row().text(0);
        out.team = c.row().text(1);
    }
    return out;
}

// Goes negative when more was paid than charged: 1000 charged and 1500 paid give -500.
qint64 OutstandingAmount(qint64 charged, qint64 paid)
{
    return charged - paid;
}

QString MemoWithSubject(const QString &memo, const QString &subject)
{
    const QString s = subject.trimmed();
    if (s.isEmpty()) {
        return memo;
    }
    // "\r\n" comes first in the pattern so that it counts as one break and not two.
    const QStringList lines = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        if (line.trimmed() == s) {
            return memo;
        }
    }
    // The subject goes on top: "A" with subject "B" becomes "B", a line break, then "A". Running
    // it again finds the line "B" and changes nothing, so repeated edits do not stack the same
    // subject.
    return memo.isEmpty() ? s : s + QStringLiteral("\r\n") + memo;
}

// Runs after the named field has its new value, since it reads that value back from the row. A row
// that is not being edited is left alone.
void ApplyConsultationRule(db::RowSet &rows, const QString &field, const TStaffLookup &staff)
{
    if (!rows.isEditing()) {
        return;
    }
    const QString f = field.toUpper();
    if (f == QLatin1String("ASMONEY") || f == QLatin1String("ASINMONEY")) {
        rows.setField(QStringLiteral("ASMISOOMONEY"),
            OutstandingAmount(rows.field(QStringLiteral("ASMONEY")).toLongLong(),
                rows.field(QStringLiteral("ASINMONEY")).toLongLong()));
    } else if (f == QLatin1String("DOC")) {
        const QString memo = rows.fieldText(QStringLiteral("MEMO1"));
        const QString next = MemoWithSubject(memo, rows.fieldText(QStringLiteral("DOC")));
        // An unchanged memo is not written again, so MEMO1 is not set for nothing.
        if (next != memo) {
            rows.setField(QStringLiteral("MEMO1"), next);
        }
    } else if (f == QLatin1String("DDNAME")) {
        const QString name = rows.fieldText(QStringLiteral("DDNAME")).trimmed();
        // A blank or unknown name, or no lookup function, gives empty values that are still
        // written below. DDID and SOSOCK therefore never keep the previous person's data beside a
        // new name.
        const TStaffOf who = name.isEmpty() || !staff ? TStaffOf {} : staff(name);
        rows.setField(QStringLiteral("DDID"), who.userId);
        rows.setField(QStringLiteral("SOSOCK"), who.team);
    }
}

// ---- recordings -----------------------------------------------------------------

bool IsBareFileName(const QString &name)
{
    // Both kinds of slash are refused on every platform, along with "." and "..", so a stored name
    // cannot lead to another folder.
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) && n != QLatin1String(".")
        && n != QLatin1String("..") && !n.contains(QChar(0));
}

QString RecordingFileOfRow(const QString &recordingFolder, const QString &recfile)
{
    const QString name = recfile.trimmed();
    if (recordingFolder.isEmpty() || !IsBareFileName(name)) {
        return {};
    }
    const QString path = RecordingFilePath(recordingFolder, name);
    const QFileInfo file(path);
    if (!file.isFile()) {
        return {};
    }
    // The date sub-folder may be a link; the file must still lie inside the folder.
    const QString root = QFileInfo(recordingFolder).canonicalFilePath();
    // Links are resolved on both sides before comparing. The added slash matters: with the root
    // /data/rec, a file in /data/rec2 would pass a bare prefix test. The path returned is the
    // unresolved one.
    const QString real = file.canonicalFilePath();
    if (root.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) {
        return {};
    }
    return path;
}

// ---- deletes -------------------------------------------------------------------------

TDeleteResult DeleteCallRows(TDbContext &ctx, TDeleteScope scope, const QStringList &keys,
    const SqlCondition &logConditions, const QString &recordingFolder, bool withRecordings)
{
    TDeleteResult out;
    // Checked before a transaction is opened, so a refused user changes nothing.
    if (!ctx.user.deleteOk) {
        out.ok = false;
        out.message = QStringLiteral("자료를 삭제할 권한이 없습니다.");
        return out;
    }
    QStringList files;
    try {
        db::Transaction tx(ctx.db, db::TxMode::Write);
        // The rows to delete and their recordings, read in the deleting
        // transaction, so only the recordings of rows it removes go.
        QList<std::pair<QString, QString>> targets;
        // AllFound deletes by the log's conditions and ignores keys; the other scope uses keys and
        // ignores the conditions. Both add a restriction for the user.
        if (scope == TDeleteScope::AllFound) {
            const SqlCondition where = AccessFilter(ctx.user, logConditions);
            db::Cursor c = tx.open(QStringLiteral("SELECT OID, RECFILE FROM CTI") + where.whereClause(), where.params);
            while (c.next()) {
                targets.append({ c.row().text(0), c.row().text(1) });
            }
        } else {
            const SqlCondition owner = OwnerCondition(ctx.user);
            db::Statement read(ctx.db, QStringLiteral("SELECT OID, RECFILE FROM CTI WHERE OID = ?") + owner.andClause());
            // A key that is gone or excluded by the owner condition is passed over without an
            // error, so rows can end up lower than the number of keys.
            for (const QString &key : keys) {
                db::Cursor c = read.open(tx, QVariantList { key } + owner.params);
                if (c.next()) {
                    targets.append({ c.row().text(0), c.row().text(1) });
                }
            }
        }
        db::Statement del(ctx.db, QStringLiteral("DELETE FROM CTI WHERE OID = ?"));
        for (const auto &[oid, recfile] : targets) {
            // Only a row really removed is counted and has its recording listed. A key given twice
            // is read twice, but its second DELETE removes nothing.
            if (del.execute(tx, { oid }) > 0) {
                ++out.rows;
                if (withRecordings && !recfile.trimmed().isEmpty()) {
                    files << recfile;
                }
            }
        }
        tx.commit();
    } catch (const db::Error &e) {
        // The error left the transaction uncommitted, so the count goes back to 0 and the files
        // loop is never reached.
        out.ok = false;
        out.rows = 0;
        out.message = QStringLiteral("자료 삭제를 실패 했습니다.\n") + e.message();
        return out;
    }
    // A file cannot be rolled back, so files go only once the rows are gone for good. One that is
    // missing or cannot be removed is left out of out.files and does not fail the delete.
    for (const QString &recfile : files) {
        const QString path = RecordingFileOfRow(recordingFolder, recfile);
        if (!path.isEmpty() && QFile::remove(path)) {
            ++out.files;
        }
    }
    return out;
}

// ---- start-time repair -----------------------------------------------------------------

namespace
{
constexpr int kRepairCommitEvery = 500;
}

TRepairResult RepairOldStartTimes(
    TDbContext &ctx, const SqlCondition &logConditions, const QString &century, const TRepairReport &report)
{
    TRepairResult out;
    try {
        // The list first (key and whether it needs the repair), then the writes.
        QList<std::pair<QString, bool>> rows;
        const SqlCondition where = AccessFilter(ctx.user, logConditions);
        db::Cursor c = ctx.db.select(
            QStringLiteral("SELECT OID, GUBUN, CALLERSID, CALLEESID FROM CTI") + where.whereClause(), where.params);
        while (c.next()) {
            const db::Row r = c.row();
            // A row needs the repair when it is a "통화" call with both CALLERSID and CALLEESID
            // blank.
            rows.append({ r.text(0),
                r.text(1).trimmed() == QStringLiteral("통화") && r.text(2).trimmed().isEmpty()
                    && r.text(3).trimmed().isEmpty() });
        }
        out.progress.total = rows.size();
        db::Transaction tx(ctx.db, db::TxMode::Write);
        db::Statement upd(ctx.db,
            QStringLiteral("UPDATE CTI SET CSTIME = ?, CETIME = ?, CALLERSID = ?, CALLEESID = ? WHERE OID = ?"));
        for (const auto &[oid, broken] : rows) {
            const QString when = broken ? OidToDateTime(oid, century) : QString();
            // Start and end get the same time, so the talk time becomes "00:00". Writing the OID
            // into both SID fields means the row no longer passes the test above, and a second run
            // skips it. An OID without a leading time counts as seen, not fixed.
            if (!when.isEmpty() && upd.execute(tx, { when, when, oid, oid, oid }) > 0) {
                ++out.progress.fixed;
            }
            ++out.progress.seen;
            // 1200 rows are committed after 500 and 1000, with the rest at the end. If an error
            // comes later, the batches already committed stay repaired.
            if (out.progress.seen % kRepairCommitEvery == 0) {
                tx.commitRetaining();
            }
            if (report) {
                report(out.progress);
            }
        }
        tx.commit();
    } catch (const db::Error &e) {
        out.ok = false;
        out.message = e.message();
    }
    return out;
}

bool IsCstimeTarget(const QString &target)
{
    // Tests the length alone, 19 being that of the stored time form.
    return target.size() == 19;
}

QList<TCstimeRow> ReadRowsByCstime(db::Database &db, const QString &target)
{
    QList<TCstimeRow> rows;
    db::Cursor c = db.select(
        QStringLiteral("SELECT OID, CSTIME, CETIME, CTIMES FROM CTI WHERE CSTIME = ? ORDER BY OID"), { target });
    while (c.next()) {
        const db::Row r = c.row();
        rows.append({ r.text(0), r.text(1), r.text(2), r.number(3) });
    }
    return rows;
}

TRepairResult ResetCstimeFromOid(db::Database &db, const QList<TCstimeRow> &rows, const TRepairReport &report)
{
    TRepairResult out;
    out.progress.total = rows.size();
    try {
        db::Statement upd(db, QStringLiteral("UPDATE CTI SET CSTIME = ?, CETIME = ? WHERE OID = ?"));
        for (const TCstimeRow &row : rows) {
            // The century is fixed at "20" here, where RepairOldStartTimes takes it from its
            // caller.
            const QString when = OidToDateTime(row.oid, QStringLiteral("20"));
            if (!when.isEmpty()) {
                // Each row has a transaction of its own, so an error stops the run but keeps the
                // rows before it, and fixed grows only after a commit.
                db::Transaction tx(db, db::TxMode::Write);
                upd.execute(tx, { when, when, row.oid });
                tx.commit();
                ++out.progress.fixed;
            }
            ++out.progress.seen;
            if (report) {
                report(out.progress);
            }
        }
    } catch (const db::Error &e) {
        out.ok = false;
        out.message = e.message();
    }
    return out;
}
