/*
 * Writes and updates the rows of table CTI and works out where recordings lie on disk. SaveCallLog
 * carries one record from start to end: an insert puts a fresh key into the record, and the end
 * modes find the row again by that key and a start time, so the caller must pass the same record
 * on. The other statements find rows by call id, channel pair, CIDOID or number and answer with a
 * row count, or -1 on failure. Texts that may be too long pass through CutForCtiColumn, which
 * prefers the sizes of the connected database to the built-in table.
 */
#include "unCallLog.h"

#include "unCodepage.h"
#include "unDbFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace
{

// The length as declared. With bytes set it counts bytes, so the byte limit equals chars;
// otherwise the byte limit is twice chars.
struct TColumn {
    int chars;
    bool bytes; // CHARACTER SET NONE
};

// The text columns of a new database.
const QHash<QByteArray, TColumn> &ctiColumns()
{
    // Built on the first call and then shared. The number columns CTIMES, RTIMES and RFSIZE are
    // left out because only texts are cut.
    static const QHash<QByteArray, TColumn> columns {
        { "OID", { 20, false } },
        { "USERID", { 20, false } },
        { "OFFICEID", { 20, false } },
        { "USERNAME", { 20, false } },
        { "DDID", { 20, false } },
        { "DDNAME", { 20, false } },
        { "SUBAL", { 8, false } },
        { "NAME", { 20, false } },
        { "GUBUN", { 40, false } },
        { "OFFICE", { 40, false } },
        { "BRANCH", { 30, false } },
        { "CONCERN1", { 30, false } },
        { "CONCERN2", { 40, false } },
        { "DOC", { 120, false } },
        { "TELNO", { 18, false } },
        { "JUMINNO", { 14, false } },
        { "ADDROID", { 20, false } },
        { "CIDOID", { 20, false } },
        { "CSTIME", { 19, false } },
        { "CETIME", { 19, false } },
        { "RSTIME", { 19, false } },
        { "RETIME", { 19, false } },
        { "CHANNEL", { 2, false } },
        { "CALLER", { 18, false } },
        { "CALLEE", { 18, false } },
        { "TRUNKNUM", { 18, false } },
        { "CALLERSID", { 70, true } },
        { "CALLEESID", { 70, true } },
        { "CALLERCHANNEL", { 70, true } },
        { "CALLEECHANNEL", { 70, true } },
        { "RECFILE", { 50, false } },
        { "SOSOCK", { 20, false } },
    };
    return columns;
}

// The markers are positional: the 33 columns here must stay in the same order as the parameter
// list in insertRow. A new column needs its name, a marker and a parameter at the same place.
const char kInsertSql[]
    = "INSERT INTO CTI (OID, CIDOID, USERID, OFFICEID, USERNAME, DDNAME, SOSOCK, SUBAL, NAME, GUBUN, OFFICE, "
      "BRANCH, CONCERN1, CONCERN2, DOC, JUMINNO, ADDROID, CSTIME, CETIME, CTIMES, RSTIME, RETIME, RTIMES, "
      "CALLER, TRUNKNUM, CALLERSID, CALLEESID, CALLERCHANNEL, CALLEECHANNEL, RECFILE, TELNO, RFSIZE, CALLEE) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?)";

// Under these models a new call is stored with an empty GUBUN. Any other value, including 0 for no
// server model, starts as missed.
bool serverModelLeavesStateEmpty(int model)
{
    return model == 1 || model == 2 || model == 11 || model == 12 || model == 14 || model == 18;
}

TCtiColumnSizes newDatabaseSizes()
{
    TCtiColumnSizes sizes;
    for (auto it = ctiColumns().constBegin(); it != ctiColumns().constEnd(); ++it) {
        // NAME with 20 characters gets 40 bytes, while CALLERSID with 70 and the bytes flag gets
        // 70 for both limits.
        sizes.insert(it.key(), { it->chars, it->bytes ? it->chars : 2 * it->chars });
    }
    return sizes;
}

QString cutTo(const TCtiColumnSizes &sizes, const char *column, const QString &text)
{
    // A column without a known size passes its text through uncut, so the name has to match the
    // key exactly, in upper case.
    const auto it = sizes.constFind(QByteArray(column));
    return it == sizes.constEnd() ? text : cp949::cutForColumn(text, it->chars, it->bytes);
}

} // namespace

// Reads the declared sizes from the Firebird system tables, where a column's type and length
// belong to the field definition that RDB$FIELD_SOURCE names; hence the join. Types 14 and 37 are
// CHAR and VARCHAR.
TCtiColumnSizes ReadCtiColumnSizes(db::Database &db)
{
    TCtiColumnSizes sizes;
    try {
        db::Cursor c = db.select(QStringLiteral(
            "SELECT rf.RDB$FIELD_NAME, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH"
            " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
            " WHERE rf.RDB$RELATION_NAME = 'CTI' AND f.RDB$FIELD_TYPE IN (14, 37)"));
        while (c.next()) {
            const db::Row r = c.row();
            const int bytes = r.value(2).toInt();
            // When the catalogue holds no character length, the byte length serves for both
            // limits: a NULL beside 70 bytes gives { 70, 70 }.
            const int chars = r.value(1).isNull() ? bytes : r.value(1).toInt();
            // System names can come padded with blanks. Untrimmed, they would not equal keys such
            // as "OID", and every lookup would miss.
            sizes.insert(r.text(0).trimmed().toLatin1(), { chars, bytes });
        }
    } catch (const db::Error &) {
        // An error halfway would leave some columns known and others uncut. Clearing makes the
        // result all or nothing, and empty is what the caller tests for.
        sizes.clear();
    }
    return sizes;
}

QString CutForCtiColumn(const char *column, const QString &text)
{
    // Needs no database, so it also serves while the connection is down.
    static const TCtiColumnSizes sizes = newDatabaseSizes();
    return cutTo(sizes, column, text);
}

QString TCallLogWriter::CutForCtiColumn(const char *column, const QString &text)
{
    // Only a non-empty result is kept. Offline, or after a failed read, m_columns stays unset and
    // the next call tries again.
    if (!m_columns && m_ctx.connected()) {
        TCtiColumnSizes sizes = ReadCtiColumnSizes(m_ctx.db);
        if (!sizes.isEmpty()) {
            m_columns = std::move(sizes);
        }
    }
    // The leading :: selects the free function. Without it the name would mean this member, which
    // would call itself without end while m_columns is unset.
    return m_columns ? cutTo(*m_columns, column, text) : ::CutForCtiColumn(column, text);
}

qint32 SecondsBetween(const QString &from, const QDateTime &to)
{
    // Text read back from a CHAR column may carry trailing blanks, which would make the strict
    // format fail. From 10:00:00 to 10:01:30 the result is 90; it is negative when the end lies
    // before the start.
    const QDateTime start = QDateTime::fromString(from.trimmed(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return start.isValid() ? qint32(start.secsTo(to)) : 0;
}

void TCallLogWriter::insertRow(TCallRecord &r)
{
    // Only the bound copy is cut; the record keeps its full text. Later WHERE clauses cut the same
    // field in the same way and so still match what was stored.
    auto t = [this](const char *column, const QString &text) { return QVariant(CutForCtiColumn(column, text)); };
    // The key comes from the generator inside the write itself, so two calls
    // in one second, on one PC or on two, never share a row.
    // Generators stand outside transactions: the key is taken before the
    // write starts, from this writer's reserved block.
    r.OID = m_keys.take(m_ctx.db, m_ctx.now());
    const QString telno = r.TELNO.trimmed();
    // When CALLEE repeats the outside number, the column gets CALLER instead, so the row names
    // both sides. With TELNO and CALLEE 5551234 and CALLER 101, the row stores TELNO 5551234 and
    // CALLEE 101. The record itself is not changed.
    const QString callee = r.CALLEE.trimmed() == telno ? r.CALLER : r.CALLEE;
    // Same order as the columns in kInsertSql. Owner, team and DDNAME come from the logged-in user
    // in the context; the record's own DDNAME and SOSOCK are not written.
    const QVariantList params {
        t("OID", r.OID),
        t("CIDOID", r.CIDOID),
        t("USERID", m_ctx.user.userId),
        t("OFFICEID", m_ctx.user.officeId),
        t("USERNAME", m_ctx.user.name),
        t("DDNAME", m_ctx.user.name),
        t("SOSOCK", m_ctx.user.team),
        t("SUBAL", r.SUBAL),
        t("NAME", r.NAME),
        t("GUBUN", r.GUBUN),
        t("OFFICE", r.OFFICE),
        t("BRANCH", r.BRANCH),
        t("CONCERN1", r.CONCERN1),
        t("CONCERN2", r.CONCERN2),
        t("DOC", r.DOC),
        t("JUMINNO", r.JUMINNO),
        t("ADDROID", r.ADDROID),
        t("CSTIME", r.CSTIME),
        t("CETIME", r.CETIME),
        double(r.CTIMES),
        t("RSTIME", r.RSTIME),
        t("RETIME", r.RETIME),
        double(r.RTIMES),
        t("CALLER", r.CALLER),
        t("TRUNKNUM", r.TRUNKNUM),
        t("CALLERSID", r.CALLERSID),
        t("CALLEESID", r.CALLEESID),
        t("CALLERCHANNEL", r.CALLERCHANNEL),
        t("CALLEECHANNEL", r.CALLEECHANNEL),
        t("RECFILE", r.RECFILE),
        t("TELNO", telno),
        QString::number(r.RFSIZE),
        t("CALLEE", callee),
    };
    db::Statement insert = m_ctx.db.prepared(QString::fromLatin1(kInsertSql));
    db::Transaction tx(m_ctx.db, db::TxMode::Write);
    // An error here skips the commit and reaches the caller of SaveCallLog. By then r.OID already
    // holds the new key, although no row was committed under it.
    insert.run(tx, params);
    tx.commit();
}

// Each mode first updates the record and then writes it, so after an exception the record can be
// ahead of the table. The result is false when offline or when an end mode lacks the fields that
// identify its row. True means that the statement ran, not that a row matched.
bool TCallLogWriter::SaveCallLog(TCallRecord &record, TCallLogMode mode)
{
    if (!m_ctx.connected()) {
        return false;
    }
    const bool multiCid = m_ctx.cti.device_offset == 11 || m_ctx.cti.device_offset == 12;
    if (multiCid) {
        // Copied before the write so that MultiCidCall has the call even if a statement throws.
        // The copy at the end adds the new key, times and state.
        m_state.MultiCidCall.call = record;
    }
    // The clock is read once, so the stored end time and the computed length agree to the second.
    const QDateTime nowTime = m_ctx.now();
    const QString now = CallTimeText(nowTime);
    bool written = false;
    switch (mode) {
    case TCallLogMode::NewCall:
    case TCallLogMode::NewRecording:
        if (mode == TCallLogMode::NewCall) {
            record.CIDOID.clear();
            record.CSTIME = record.CETIME = now;
            record.CTIMES = 0;
            record.GUBUN = serverModelLeavesStateEmpty(m_state.ServerModel)
                ? QString()
                : QString::fromUtf16(kStateMissed);
        } else {
            record.RSTIME = record.RETIME = now;
            // A recording can start without a logged call; it then gets its own start as the call
            // start. Otherwise the call's CSTIME stays, and CTIMES will count from there.
            if (record.CSTIME.isEmpty()) {
                record.CSTIME = record.CETIME = now;
            }
            record.RTIMES = 0;
            record.GUBUN = QString::fromUtf16(kStateRecorded);
        }
        // This replaces record.OID, so a later end mode with the same record changes this row and
        // not an earlier one.
        insertRow(record);
        written = true;
        break;
    case TCallLogMode::CallEnd:
        // Without a key and a start time there is no row to find; the record stays as it was.
        if (record.OID.isEmpty() || record.CSTIME.isEmpty()) {
            break;
        }
        record.CETIME = now;
        // A call from 10:00:00 to 10:02:05 gives 125 seconds.
        record.CTIMES = SecondsBetween(record.CSTIME, nowTime);
        m_ctx.db.executePrepared(QStringLiteral("UPDATE CTI SET CETIME = ?, CTIMES = ? WHERE OID = ? AND CSTIME = ?"),
            { now, double(record.CTIMES), CutForCtiColumn("OID", record.OID),
                CutForCtiColumn("CSTIME", record.CSTIME) });
        written = true;
        break;
    case TCallLogMode::RecordingEnd:
        // An empty RSTIME means that NewRecording was not run on this record, and the WHERE clause
        // below needs that time.
        if (record.RSTIME.isEmpty()) {
            break;
        }
        record.CETIME = record.RETIME = now;
        record.CTIMES = SecondsBetween(record.CSTIME, nowTime);
        record.RTIMES = SecondsBetween(record.RSTIME, nowTime);
        record.GUBUN = QString::fromUtf16(kStateRecorded);
        // The customer fields are written again, so whatever was filled into the record since the
        // insert reaches the row too. OID and RSTIME must still be those NewRecording set.
        m_ctx.db.executePrepared(
            QStringLiteral(
                "UPDATE CTI SET ADDROID = ?, NAME = ?, OFFICE = ?, SUBAL = ?, GUBUN = ?, TELNO = ?, "
                "CETIME = ?, CTIMES = ?, RETIME = ?, RTIMES = ?, RFSIZE = ?, RECFILE = ? "
                "WHERE OID = ? AND RSTIME = ?"),
            { CutForCtiColumn("ADDROID", record.ADDROID), CutForCtiColumn("NAME", record.NAME),
                CutForCtiColumn("OFFICE", record.OFFICE), CutForCtiColumn("SUBAL", record.SUBAL),
                record.GUBUN, CutForCtiColumn("TELNO", record.TELNO.trimmed()), now, double(record.CTIMES),
                now, double(record.RTIMES), double(record.RFSIZE), CutForCtiColumn("RECFILE", record.RECFILE),
                CutForCtiColumn("OID", record.OID), CutForCtiColumn("RSTIME", record.RSTIME) });
        written = true;
        break;
    }
    if (multiCid) {
        m_state.MultiCidCall.call = record;
    }
    return written;
}

// Common path for statements whose errors must not reach the caller. 0 means that the statement
// ran and matched no row; -1 means that it did not run or failed. SaveCallLog bypasses it so that
// its errors do get out.
qint64 TCallLogWriter::update(const QString &sql, const QVariantList &params)
{
    if (!m_ctx.connected()) {
        return -1;
    }
    try {
        return m_ctx.db.executePrepared(sql, params);
    } catch (const db::Error &e) {
        m_ctx.debug(QStringLiteral("CTI: %1").arg(e.what()));
        return -1;
    }
}

bool TCallLogWriter::SetCallState(const QString &oid, const QString &cidoid, const QString &state)
{
    // The test is >= 0, so the answer is also true when no row has this pair of keys.
    return update(QStringLiteral("UPDATE CTI SET GUBUN = ? WHERE OID = ? AND CIDOID = ?"),
               { CutForCtiColumn("GUBUN", state), CutForCtiColumn("OID", oid),
                   CutForCtiColumn("CIDOID", cidoid) })
        >= 0;
}

qint64 TCallLogWriter::SetStateByCallId(const QString &callId, const QString &state)
{
    // The id is cut as it was on insert. An uncut id longer than the column would never equal the
    // stored one.
    return update(QStringLiteral("UPDATE CTI SET GUBUN = ? WHERE CALLERSID = ?"),
        { CutForCtiColumn("GUBUN", state), CutForCtiColumn("CALLERSID", callId) });
}

qint64 TCallLogWriter::SetStateByChannels(const QString &a, const QString &b, const QString &state)
{
    // Each name is compared with both channel columns but cut only to the size of CALLERCHANNEL.
    // This relies on the two columns having the same size, as they do in ctiColumns().
    const QString ca = CutForCtiColumn("CALLERCHANNEL", a), cb = CutForCtiColumn("CALLERCHANNEL", b);
    // The pair is tested in both orders because the caller of this method need not know which
    // channel was stored as the calling side.
    return update(QStringLiteral("UPDATE CTI SET GUBUN = ? WHERE (CALLERCHANNEL = ? AND CALLEECHANNEL = ?) "
                                 "OR (CALLERCHANNEL = ? AND CALLEECHANNEL = ?)"),
        { CutForCtiColumn("GUBUN", state), ca, cb, cb, ca });
}

qint64 TCallLogWriter::EndCallByChannels(const QString &a, const QString &b)
{
    if (!m_ctx.connected()) {
        return -1;
    }
    const QString ca = CutForCtiColumn("CALLERCHANNEL", a), cb = CutForCtiColumn("CALLERCHANNEL", b);
    const QString pair = QStringLiteral(
        "(CALLERCHANNEL = ? AND CALLEECHANNEL = ?) OR (CALLERCHANNEL = ? AND CALLEECHANNEL = ?)");
    try {
        // The start has to be read first, since the length is computed here and not in SQL. The
        // four values fill the pair in both orders.
        const QString start = m_ctx.db
                                  .lookupValue(QStringLiteral("SELECT FIRST 1 CSTIME FROM CTI WHERE ") + pair,
                                      { ca, cb, cb, ca })
                                  .toString()
                                  .trimmed();
        // No matching row, or one without a start time: nothing is changed, and 0 keeps this apart
        // from the -1 of an error.
        if (start.isEmpty()) {
            return 0;
        }
        const QDateTime now = m_ctx.now();
        return m_ctx.db.executePrepared(QStringLiteral("UPDATE CTI SET CETIME = ?, CTIMES = ? WHERE ") + pair,
            { CallTimeText(now), double(SecondsBetween(start, now)), ca, cb, cb, ca });
    } catch (const db::Error &e) {
        m_ctx.debug(QStringLiteral("CTI: %1").arg(e.what()));
        return -1;
    }
}

qint64 TCallLogWriter::SetRecordingFileByChannel(
    const QString &callId, const QString &channel, const QString &file)
{
    // An empty call id could match rows whose id column is blank, and an empty file name would
    // wipe a stored one.
    if (callId.isEmpty() || file.isEmpty()) {
        return 0;
    }
    // RECFILE holds the bare name, not the path. Outside Windows QFileInfo splits only at '/', so
    // backslashes are turned first: "rec\a.wav" becomes "a.wav".
    const QString name = QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString id = CutForCtiColumn("CALLERSID", callId), ch = CutForCtiColumn("CALLERCHANNEL", channel);
    // Id and channel must match on the same side of the call, caller with caller or callee with
    // callee, hence the repeated id, ch.
    return update(QStringLiteral("UPDATE CTI SET RECFILE = ? WHERE (CALLERSID = ? AND CALLERCHANNEL = ?) "
                                 "OR (CALLEESID = ? AND CALLEECHANNEL = ?)"),
        { CutForCtiColumn("RECFILE", name), id, ch, id, ch });
}

qint64 TCallLogWriter::DeleteRecordingRows(const QString &cidoid)
{
    // Removes every row with this CIDOID, whatever its state. Files on disk are not touched here.
    return update(QStringLiteral("DELETE FROM CTI WHERE CIDOID = ?"), { CutForCtiColumn("CIDOID", cidoid) });
}

qint64 TCallLogWriter::LinkCallsToCustomer(const QString &addrOid, const QString &name, const QString &office,
    const QStringList &numbers, const QString &concern1, const QString &concern2)
{
    if (m_ctx.cti.autorun != 1) {
        return 0;
    }
    // The five SET values must come first; the numbers are appended behind them in the order of
    // their markers.
    QVariantList params { CutForCtiColumn("ADDROID", addrOid), CutForCtiColumn("NAME", name),
        CutForCtiColumn("OFFICE", office), CutForCtiColumn("CONCERN1", concern1),
        CutForCtiColumn("CONCERN2", concern2) };
    QStringList marks;
    // Only the first five entries are looked at, and the length test comes after that: a short one
    // among them is not replaced by the sixth. "1234567" is skipped, "12345678" is used.
    for (const QString &n : numbers.mid(0, 5)) {
        if (n.trimmed().size() > 7) {
            params << CutForCtiColumn("TELNO", n.trimmed());
            marks << QStringLiteral("?");
        }
    }
    // IN () with an empty list is not valid SQL, so the statement is not built at all.
    if (marks.isEmpty()) {
        return 0;
    }
    // Only question marks are joined into the text; the numbers stay bound values. The ADDROID
    // test leaves rows that already have a customer as they are.
    return update(
        QStringLiteral("UPDATE CTI SET ADDROID = ?, NAME = ?, OFFICE = ?, CONCERN1 = ?, CONCERN2 = ? "
                       "WHERE (ADDROID IS NULL OR ADDROID = '') AND TELNO > '0000' AND TELNO IN (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
        params);
}

bool TCallLogWriter::ReadCallTimes(const QString &oid, TCallTimes &times)
{
    // Cleared before anything can fail, so false always comes with an empty record. The handler
    // below clears again because an error may strike after some fields are filled.
    times = TCallTimes {};
    if (!m_ctx.connected()) {
        return false;
    }
    try {
        db::Cursor c
            = m_ctx.db.lookup(QStringLiteral("SELECT SUBAL, GUBUN, CSTIME, CETIME, RSTIME, RETIME, RFSIZE, "
                                             "RECFILE FROM CTI WHERE OID = ?"),
                { CutForCtiColumn("OID", oid) });
        if (!c.next()) {
            return false;
        }
        const db::Row r = c.row();
        // The capacities include the terminator: 10 keeps at most 9 bytes, and 21 leaves room for
        // the 19 characters of a time.
        times.SUBAL = Fit(r.text(0), 10);
        times.GUBUN = Fit(r.text(1), 42);
        times.CSTIME = Fit(r.text(2), 21);
        times.CETIME = Fit(r.text(3), 21);
        times.RSTIME = Fit(r.text(4), 21);
        times.RETIME = Fit(r.text(5), 21);
        times.RFSIZE = float(r.number(6));
        times.RECFILE = Fit(r.text(7), 52);
        return true;
    } catch (const db::Error &e) {
        m_ctx.debug(QStringLiteral("CTI: %1").arg(e.what()));
        times = TCallTimes {};
        return false;
    }
}

qint64 TCallLogWriter::AndroidCallState(const QStringList &fields)
{
    // Index 6 is read below, so at least seven fields are needed.
    if (fields.size() < 7) {
        return 0;
    }
    const QString idText = fields.at(6);
    const qsizetype at = idText.indexOf(QLatin1String("CallId:"));
    if (idText.size() < 14 || at < 0) {
        return 0;
    }
    // 7 is the length of "CallId:". In "PhoneXCallId:123" the marker is at 7, so reading starts at
    // 14, with "123".
    const QString callId = DigitsOf(QStringView(idText).mid(at + 7));
    const QDateTime nowTime = m_ctx.now();
    const QString now = CallTimeText(nowTime);
    const QString word = fields.at(3).trimmed();
    // Picking up moves CSTIME to this moment, so the start is the time of answering. The outgoing
    // test under IDLE compares against this column.
    if (word == QLatin1String("OFFHOOK")) {
        return update(QStringLiteral("UPDATE CTI SET GUBUN = ?, CSTIME = ? WHERE CALLERSID = ?"),
            { QString::fromUtf16(kStateTalked), now, callId });
    }
    if (word == QLatin1String("IDLE")) {
        // An incoming call only gets its end time. Its state stays as it is: talked after an
        // OFFHOOK, otherwise what it was before.
        qint64 rows = update(QStringLiteral("UPDATE CTI SET CETIME = ? WHERE SUBAL = ? AND CALLERSID = ?"),
            { now, QString::fromUtf16(kDirIncoming), callId });
        // An outgoing call counts as talked only if it began more than the set number of seconds
        // ago. With 20 seconds and a hang-up at 10:00:30 the limit is 10:00:10: a start at
        // 10:00:05 becomes talked, one at 10:00:15 is left alone. Comparing as text works because
        // the fixed-width form sorts by time.
        const QString answeredBefore
            = CallTimeText(nowTime.addSecs(-m_ctx.cti.android_outgoing_noanswer_sec));
        // A failure of this second update counts as 0, so its -1 does not lower the count of the
        // first.
        rows += std::max<qint64>(0,
            update(QStringLiteral("UPDATE CTI SET GUBUN = ?, CETIME = ? WHERE SUBAL = ? AND "
                                  "CALLERSID = ? AND CSTIME < ?"),
                { QString::fromUtf16(kStateTalked), now, QString::fromUtf16(kDirOutgoing), callId,
                    answeredBefore }));
        return rows;
    }
    return 0;
}

QString RecordingFilePath(const QString &folder, const QString &name, const QString &extension)
{
    // A file lying directly in the folder under its stored name wins. Only when there is none is
    // the path in a subfolder built, and that path is returned without a check that it exists.
    const QString direct = QDir(folder).filePath(name);
    if (QFileInfo::exists(direct)) {
        return direct;
    }
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    QString file;
    // Each character before the first dot that is not a digit becomes '_'; the part from the dot
    // on is kept. "1234:56.wav" becomes "1234_56.wav".
    for (qsizetype i = 0; i < (dot < 0 ? name.size() : dot); ++i) {
        file.append(name.at(i).isDigit() ? name.at(i) : QLatin1Char('_'));
    }
    if (dot >= 0) {
        file.append(name.mid(dot));
    }
    // The subfolder is the start of the original name, at most four bytes of it. "1234:56.wav" is
    // therefore looked for as "1234/1234_56.wav".
    const QString sub = cp949::cutText(name, 4).trimmed();
    // A given extension is appended as it stands and must bring its own dot. ".wav" is the default
    // only for a name without any dot.
    if (!extension.isEmpty()) {
        file.append(extension);
    } else if (dot < 0) {
        file.append(QStringLiteral(".wav"));
    }
    return QDir(folder).filePath(sub + QLatin1Char('/') + file);
}

QString TempRecordingPath(const QString &folder)
{
    // The name is fixed, so a folder holds one running recording at a time.
    return QDir(folder).filePath(QStringLiteral("voice_temp.wav"));
}

QString DialRecordingPath(const QString &recPath, const QString &cidoid, const QString &extension)
{
    QString name = cidoid;
    // Windows does not allow ':' in a file name. The extension must bring its own dot.
    name.replace(QLatin1Char(':'), QLatin1Char('_'));
    return QDir(recPath).filePath(name + extension);
}
