/*
 * Brings an older database to the current layout by a fixed sequence of separately run statements,
 * and apart from that runs a one-time script. RestructureDatabase checks for its marker file,
 * connects, drives one TUpgradeRun through its steps, then runs the message-table scripts and
 * removes the marker only if all went well. The steps share the run's tally of done, expected,
 * failed and lost statements, and a lost connection ends the work at the next check. Their order
 * counts: tables come before the columns added to them, columns before their indexes, and data is
 * filled in only where this run has just added the column.
 */
#include "unRestructure.h"

#include "unCodepage.h"
#include "unSchema.h"
#include "unSqlScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSchema)

const TBuiltinFieldTitle kBuiltinFieldTitles[16] = {
    { "IPIN", "고유 No." },
    { "NAMECODE", "관리 No." },
    { "CONCERN1", "관계" },
    { "CONCERN2", "관계2" },
    { "SEEKSTR", "검색어" },
    { "OFFICE", "회사명" },
    { "BRANCH", "부  서" },
    { "DUTY", "직  책" },
    { "UPMOO", "담당업무" },
    { "EXT1", "예약일" },
    { "EXT2", "..." },
    { "EXTSTR1", "..." },
    { "EXTSTR2", "..." },
    { "EXTSTR3", "..." },
    { "EXTSTR4", "..." },
    { "EXTSTR5", "..." },
};

namespace
{

// A name under `folder` whose case may differ from `name`: the existing entry
// when there is one, else `name` as given.
QString childCaseBlind(const QString &folder, const QString &name)
{
    // On a case-sensitive file system exists() finds only the exact spelling, which therefore wins
    // over an entry that differs in case. Otherwise the first match of the listing is taken.
    const QDir dir(folder);
    if (dir.exists(name)) {
        return dir.filePath(name);
    }
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    // The path need not exist, so callers test it before they use it.
    return dir.filePath(name);
}

// A callback that reports success is not enough: it opens the database outside this code, so the
// handle itself must be attached as well.
bool connectDatabase(db::Database &db, const TRestructureOptions &options)
{
    if (options.connect) {
        return options.connect() && db.isAttached();
    }
    return db.isAttached();
}

// One run of the upgrade: every statement goes through here, so the run
// knows whether anything failed in a way it did not expect.
class TUpgradeRun
{
public:
    explicit TUpgradeRun(db::Database &db)
        : m_db(db)
    {
    }

    // Asked between groups of steps, to stop work that could no longer reach the database.
    bool lost() const { return m_total.lost; }
    const TSqlTally &total() const { return m_total; }

    // Takes one clause; runSteps passes "*" as the table to reach all tables. The tally returned
    // covers this call alone, so the caller can tell whether something was really added.
    TSqlTally alter(const char *table, const char *clause)
    {
        return keep(AlterAllTables(m_db, QLatin1String(table), QLatin1String(clause)));
    }

    // Several clauses as one ALTER TABLE statement. When it fails because one
    // of its columns already exists, each clause is tried alone, so a table
    // that has some of the columns still gains the others.
    TSqlTally alter(const char *table, std::initializer_list<const char *> clauses)
    {
        // One statement takes effect as a whole or not at all. If PIC already has MASK but none of
        // SKINV1 to SKINV5, the joined statement adds nothing; tried alone, five clauses are done
        // and one is expected.
        QStringList parts;
        for (const char *c : clauses) {
            parts << QLatin1String(c);
        }
        TSqlTally whole = AlterAllTables(m_db, QLatin1String(table), parts.join(QStringLiteral(", \n")));
        // Without an expected failure there is nothing to gain from single clauses, and after a
        // lost connection they could not run.
        if (whole.expected == 0 || whole.lost) {
            return keep(whole);
        }
        TSqlTally each;
        for (const QString &part : std::as_const(parts)) {
            each.add(AlterAllTables(m_db, QLatin1String(table), part));
        }
        // Only the single attempts are kept: the tally of the joined statement is dropped, so the
        // same clash is not counted twice.
        return keep(each);
    }

    TSqlTally index(const char *table, const char *column)
    {
        return keep(IndexAllTables(m_db, QLatin1String(table), QLatin1String(column)));
    }

    // On a detached handle nothing runs and the tally stays empty, so steps that go on only after
    // anyDone() stop there.
    TSqlTally exec(const QString &sql, const db::Params &params = {})
    {
        TSqlTally t;
        if (m_db.isAttached()) {
            t.add(RunUpgradeSql(m_db, sql, params));
        }
        return keep(t);
    }

    void renumberAddrInfo()
    {
        // The function reports no more than false; whether the handle is still attached afterwards
        // tells a lost connection from a failed statement.
        if (!RenumberAddrInfo(m_db)) {
            m_total.add(m_db.isAttached() ? TSqlOutcome::Failed : TSqlOutcome::Lost);
        }
    }

    void runSteps();

private:
    // Adds the tally to the run's total and hands the same one back, so a step can be counted and
    // tested in one expression.
    TSqlTally keep(const TSqlTally &t)
    {
        m_total.add(t);
        return t;
    }

    // The defaults describe a column that is not there, which is also what a failed reading
    // returns.
    struct TColumnInfo {
        bool exists = false;
        // Firebird's number of the character set; 0 is NONE, plain bytes.
        int charsetId = 0;
        int chars = 0;
        int position = 0; // the columns before it
        // True when at least one index has the column as a segment, also as part of an index over
        // several columns.
        bool indexed = false;
    };
    TColumnInfo columnInfo(const QString &table, const QString &column);
    // Brings a text column to CHAR(chars) CHARACTER SET NONE, the form of a
    // new database, keeping its values.
    void toByteColumn(const char *table, const char *column, int chars, const char *defaultClause);

    void userInfoColumns();
    void callLogColumns();
    void fieldTitles();
    void newTables();
    void baseObjects();
    void dropUnusedIndexes();

    // Not owned: the caller's handle, which has to outlive the run.
    db::Database &m_db;
    TSqlTally m_total;
};

// One statement for each column, so a column that already exists does not hold up the others. Rows
// from before the change read NULL in them, not the default; runSteps fills RESIGN for that
// reason.
void TUpgradeRun::userInfoColumns()
{
    alter("USERINFO", "ADD RESIGN     CHAR(6)  DEFAULT ''  ");
    alter("USERINFO", "ADD KPHONE     CHAR(20) DEFAULT ''  ");
    alter("USERINFO", "ADD ISCTIADMIN CHAR(1)  DEFAULT 'F' ");
    alter("USERINFO", "ADD ISCID      CHAR(1)  DEFAULT 'T' ");
    alter("USERINFO", "ADD ISREC      CHAR(1)  DEFAULT 'F' ");
    alter("USERINFO", "ADD ISRECREAD  CHAR(1)  DEFAULT 'F' ");
    alter("USERINFO", "ADD ISRECDEL   CHAR(1)  DEFAULT 'F' ");
    alter("USERINFO", "ADD ISMANAGER  CHAR(1)  DEFAULT 'T' ");
    alter("USERINFO", "ADD ISSALES    CHAR(1)  DEFAULT 'T' ");
    alter("USERINFO", "ADD ISAS       CHAR(1)  DEFAULT 'T' ");
    alter("USERINFO", "ADD ACCESSMOD  CHAR(3)  DEFAULT '0' ");
    alter("USERINFO", "ADD HIDDENSHOW CHAR(1)  DEFAULT 'F' ");
    alter("USERINFO", "ADD DOC        CHAR(80) DEFAULT ''  ");
}

void TUpgradeRun::callLogColumns()
{
    alter("cti", "ADD STATE    CHAR(10) DEFAULT ''");
    alter("cti", "ADD CHANNEL CHAR(2)  DEFAULT '' ");
    // Call ids and channels are device bytes: added as a new database has them.
    alter("cti",
        { "ADD USERNAME CHAR(20) DEFAULT ''", "ADD CALLER CHAR(18) DEFAULT ''",
            "ADD CALLEE CHAR(18) DEFAULT ''", "ADD CALLERSID CHAR(70) CHARACTER SET NONE DEFAULT ''",
            "ADD CALLEESID CHAR(70) CHARACTER SET NONE DEFAULT ''", "ADD RECFILE CHAR(50) DEFAULT ''" });
    alter("cti", "ADD USERNAME    CHAR(20) DEFAULT '' ");
    alter("cti",
        { "ADD CALLERCHANNEL CHAR(70) CHARACTER SET NONE DEFAULT ''",
            "ADD CALLEECHANNEL CHAR(70) CHARACTER SET NONE DEFAULT ''" });
    // Catches columns that an older database already had in another character set. One just added
    // above reads as character set 0 with 70 characters and is left alone. The table is in
    // capitals because columnInfo compares it with the catalogue, which stores unquoted names that
    // way.
    for (const char *column : { "CALLERSID", "CALLEESID", "CALLERCHANNEL", "CALLEECHANNEL" }) {
        toByteColumn("CTI", column, 70, " DEFAULT ''");
    }
    alter("cti",
        { "ADD MEMO1 BLOB SUB_TYPE 1 SEGMENT SIZE 40", "ADD MEMO2 BLOB SUB_TYPE 1 SEGMENT SIZE 40",
            "ADD TRUNKNUM CHAR(18) DEFAULT ''" });
    const TSqlTally as = alter("cti",
        { "ADD ASSTATE CHAR(20) DEFAULT ''", "ADD ASGCODE CHAR(20) DEFAULT ''",
            "ADD ASGGUBUN CHAR(30) DEFAULT ''", "ADD ASGNAME CHAR(60) DEFAULT ''",
            "ADD ASGSIZE CHAR(40) DEFAULT ''", "ADD ASBUYDATE CHAR(10) DEFAULT ''",
            "ADD ASYEARS INTEGER DEFAULT 2", "ADD ASDDNAME CHAR(20) DEFAULT ''",
            "ADD ASPDATETIME CHAR(20) DEFAULT ''", "ADD ASDATETIME CHAR(20) DEFAULT ''",
            "ADD ASMONEY INTEGER DEFAULT 0", "ADD ASINMONEY INTEGER DEFAULT 0",
            "ADD ASMISOOMONEY INTEGER DEFAULT 0" });
    // The indexes are tried only when this run added at least one of these columns; on a second
    // run the clauses are all expected failures and nothing follows.
    if (as.anyDone()) {
        index("cti", "ASSTATE");
        index("cti", "ASDDNAME");
        index("cti", "ASPDATETIME");
    }
}

TUpgradeRun::TColumnInfo TUpgradeRun::columnInfo(const QString &table, const QString &column)
{
    TColumnInfo info;
    try {
        // Joins the column to its field definition for character set and length. The first
        // subquery counts the columns to its left, which stays right even if the stored positions
        // have gaps; the second counts the index segments that name it.
        db::Cursor c = m_db.select(QStringLiteral(
            "SELECT f.RDB$CHARACTER_SET_ID, f.RDB$CHARACTER_LENGTH,"
            " (SELECT COUNT(*) FROM RDB$RELATION_FIELDS o WHERE o.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
            "  AND o.RDB$FIELD_POSITION < rf.RDB$FIELD_POSITION),"
            " (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS s JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = s.RDB$INDEX_NAME"
            "  WHERE i.RDB$RELATION_NAME = rf.RDB$RELATION_NAME AND s.RDB$FIELD_NAME = rf.RDB$FIELD_NAME)"
            " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
            " WHERE rf.RDB$RELATION_NAME = ? AND rf.RDB$FIELD_NAME = ?"),
            { table, column });
        if (c.next()) {
            const db::Row r = c.row();
            info.exists = true;
            // The catalogue may hold NULL here; it is treated like NONE.
            info.charsetId = r.value(0).isNull() ? 0 : r.value(0).toInt();
            info.chars = r.value(1).toInt();
            info.position = r.value(2).toInt();
            info.indexed = r.value(3).toInt() > 0;
        }
    } catch (const db::Error &e) {
        // Counted as a step of the run, so a catalogue that could not be read also keeps the
        // marker.
        m_total.add(e.isLostConnection() ? TSqlOutcome::Lost : TSqlOutcome::Failed);
        qCWarning(lcSchema).noquote() << "reading the column" << table + QLatin1Char('.') + column << "failed:"
                                      << e.message();
    }
    return info;
}

// Works from what the catalogue shows, not from what an earlier run is thought to have done, so it
// can pick up after a stop at any point. For CTI.CALLERSID the working copy is CALLERSID_NEW.
void TUpgradeRun::toByteColumn(const char *table, const char *column, int chars, const char *defaultClause)
{
    const QString t = QLatin1String(table);
    const QString c = QLatin1String(column);
    const QString spare = c + QStringLiteral("_NEW");
    const TColumnInfo now = columnInfo(t, c);
    const TColumnInfo left = columnInfo(t, spare);
    // After a lost connection both readings look like missing columns; the decisions below must
    // not be based on them.
    if (lost()) {
        return;
    }
    if (!now.exists) {
        // A run that ended between the drop and the rename left the copy.
        if (left.exists) {
            // The copy was filled before the old column was dropped, so it holds the values and
            // needs only its name.
            exec(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(t, spare, c));
        }
        return;
    }
    // With both columns there, the earlier run stopped before the drop. The old column still holds
    // the values, so the copy is discarded and made again.
    if (left.exists) {
        exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, spare));
    }
    if (now.charsetId == 0 || now.indexed) {
        // Already bytes, or held by an index the rebuild would have to drop:
        // only widened.
        if (now.charsetId != 0) {
            qCWarning(lcSchema).noquote() << t + QLatin1Char('.') + c << "keeps its character set: it is indexed";
        }
        // Only ever widened: a column that is already as long or longer keeps its length, so no
        // value is cut.
        if (now.chars < chars) {
            exec(QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE CHAR(%3)").arg(t, c).arg(chars));
        }
        return;
    }
    // ALTER ... TYPE keeps a column's character set, so the column is made
    // anew: the copy, the values, the old one dropped, the copy renamed and
    // put back in its place.
    if (!exec(QStringLiteral("ALTER TABLE %1 ADD %2 CHAR(%3) CHARACTER SET NONE%4")
                 .arg(t, spare)
                 .arg(chars)
                 .arg(QLatin1String(defaultClause)))
            .anyDone()) {
        return;
    }
    // If the values could not be copied, the old column is still untouched; dropping the copy
    // restores the table as it was.
    if (!exec(QStringLiteral("UPDATE %1 SET %2 = %3").arg(t, spare, c)).anyDone()) {
        exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, spare));
        return;
    }
    // The second statement runs only after the first: the name must be free before the copy can
    // take it. If the drop fails, both columns remain and the next run starts over with a new
    // copy.
    if (exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, c)).anyDone()
        && exec(QStringLiteral("ALTER TABLE %1 ALTER %2 TO %3").arg(t, spare, c)).anyDone()) {
        // POSITION counts from 1 while now.position counts the columns before: with four columns
        // to the left, the rebuilt one goes to POSITION 5. Without this it would stay at the end
        // of the table.
        exec(QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(t, c).arg(now.position + 1));
    }
}

void TUpgradeRun::fieldTitles()
{
    // 30 and 40 are the widths that runSteps gives the CONCERN1 and CONCERN2 columns before it
    // calls this method.
    if (exec(QStringLiteral("UPDATE ADDRINFO SET FSIZE = 30 WHERE FNAME = 'CONCERN1'")).anyDone()) {
        exec(QStringLiteral("UPDATE ADDRINFO SET FSIZE = 40 WHERE FNAME = 'CONCERN2'"));
    }
    // Renumbers only when one of the columns is new. Doing it on each run would overwrite the
    // order and the visibility that the rows have been given since.
    if (alter("ADDRINFO", { "ADD SORTNO     INTEGER  DEFAULT  1", "ADD ISSHOW     CHAR(1)  DEFAULT 'T'  " })
            .anyDone()) {
        renumberAddrInfo();
    }
    if (alter("ADDRINFO", { "ADD FTITLE  CHAR(40) DEFAULT ''", "ADD ISTITLE CHAR(1)  DEFAULT 'F' " })
            .anyDone()) {
        // Rows that were there before ISTITLE read NULL, not its default.
        for (const TBuiltinFieldTitle &t : kBuiltinFieldTitles) {
            // Rows whose ISTITLE is already 'T' keep their title. NULL has to be asked for
            // separately, because a comparison with 'F' is not true for it.
            exec(QStringLiteral("UPDATE ADDRINFO SET ftitle = ?, istitle= 'T' WHERE fname = ? AND "
                                "( istitle = 'F' OR istitle IS NULL )"),
                { QString::fromUtf8(t.title), QLatin1String(t.fieldName) });
        }
    }
}

// On a database that already has a table, its CREATE TABLE is an expected failure, so the existing
// rows are not touched.
void TUpgradeRun::newTables()
{
    exec(QStringLiteral(
        "CREATE TABLE SPECDAY ( \n"
        "OID CHAR(20) DEFAULT '' NOT NULL PRIMARY KEY, USERID CHAR(20) DEFAULT '', \n"
        "OFFICEID CHAR(20) DEFAULT '', SPECDATE CHAR(5) DEFAULT '', TITLE CHAR(40) DEFAULT '', \n"
        "BIGO CHAR(80) DEFAULT '', ISMOON CHAR(1) DEFAULT 'F', ISOFF CHAR(1) DEFAULT 'T' )"));
    const TSqlTally dailyDoc = exec(QStringLiteral(
        "CREATE TABLE DAILYDOC ( \n"
        "OID CHAR(20) DEFAULT '' NOT NULL PRIMARY KEY, USERID CHAR(20) DEFAULT '', USERNAME CHAR(40) DEFAULT "
        "'', \n"
        "OFFICEID CHAR(20) DEFAULT '', READONLY CHAR(1) DEFAULT 'F', TITLE CHAR(80) DEFAULT '', \n"
        "STATE CHAR(10) DEFAULT '', WORKDOC BLOB SUB_TYPE 1 SEGMENT SIZE 40, \n"
        "NEXTDOC BLOB SUB_TYPE 1 SEGMENT SIZE 40, CHKDOC BLOB SUB_TYPE 1 SEGMENT SIZE 40, \n"
        "WDATE CHAR(10) DEFAULT '', WTIME CHAR(8) DEFAULT '', EDATE CHAR(10) DEFAULT '', \n"
        "ETIME CHAR(8) DEFAULT '', CHKNAME CHAR(40) DEFAULT '', CHKDATE CHAR(10) DEFAULT '', \n"
        "CHKTIME CHAR(8) DEFAULT '' )"));
    // Only a table made by this run needs these; the index on STATE follows in runSteps, where it
    // also reaches an older DAILYDOC.
    if (dailyDoc.anyDone()) {
        exec(QStringLiteral("CREATE INDEX DAILYDOC_EDATE ON DAILYDOC (EDATE)"));
        exec(QStringLiteral("CREATE INDEX DAILYDOC_USERNAME ON DAILYDOC (USERNAME)"));
        exec(QStringLiteral("CREATE INDEX DAILYDOC_WDATE ON DAILYDOC (WDATE)"));
    }
    exec(QStringLiteral(
        "CREATE TABLE PHONELIST ( \n"
        "OID CHAR(20) DEFAULT '' NOT NULL PRIMARY KEY, USERID CHAR(20) DEFAULT '', \n"
        "OFFICEID CHAR(20) DEFAULT '', PHONENUM CHAR(20) DEFAULT '', STATUS INTEGER DEFAULT 1, \n"
        "TITLE CHAR(60) DEFAULT '', DOC CHAR(60) DEFAULT '', ACTIONPHONES CHAR(40) DEFAULT '*' )"));
}

// The generator of the record keys and the indexes of the base schema, so an
// older database gains the ones the caller lookup and the lists rely on (an
// index of the same name is kept).
void TUpgradeRun::baseObjects()
{
    // Reads the same script that describes the base schema, so an index added there reaches older
    // databases without a change here.
    const QStringList statements = SplitSqlStatements(ResourceScript(QStringLiteral("addrdb_schema.sql")));
    for (const QString &sql : statements) {
        // Folds line breaks and runs of blanks, so the comparison does not depend on the layout of
        // the script. It serves only the test; the statement runs in its original form. Other
        // statements, such as CREATE TABLE, are passed over.
        const QString head = sql.simplified().toUpper();
        if (head.startsWith(QLatin1String("CREATE SEQUENCE"))
            || head.startsWith(QLatin1String("CREATE INDEX"))
            || head.startsWith(QLatin1String("CREATE DESCENDING INDEX"))) {
            exec(sql);
            if (lost()) {
                return;
            }
        }
    }
}

void TUpgradeRun::runSteps()
{
    // Tables this run creates come first, so the owner columns, states and
    // indexes added to every table below reach them in the same run.
    newTables();
    alter("ITEMS", "ADD USERNAME   CHAR(20) DEFAULT ''");
    userInfoColumns();
    alter("*", "ADD SOSOCK CHAR(20) DEFAULT '' ");
    alter("*", "ADD DDID   CHAR(20) DEFAULT '' ");
    alter("*", "ADD DDNAME CHAR(20) DEFAULT '' ");
    // Tables without the column answer with an expected failure, so these four can be sent to all
    // tables. They widen OFFICE, BRANCH, CONCERN1 and CONCERN2 wherever they occur.
    alter("*", "ALTER OFFICE   TYPE CHAR(40) ");
    alter("*", "ALTER BRANCH   TYPE CHAR(30) ");
    alter("*", "ALTER CONCERN1 TYPE CHAR(30) ");
    alter("*", "ALTER CONCERN2 TYPE CHAR(40) ");
    // Must follow the ADD statements above: before them there would be no column to index.
    index("*", "SOSOCK");
    index("*", "DDNAME");
    // No query reads CALLIDX or PDATETIME: they get no index (see dropUnusedIndexes).
    alter("cti", "ADD CALLIDX INTEGER DEFAULT 0");
    alter("cti", "ADD PDATETIME CHAR(20) DEFAULT ''");
    alter("cti", "ADD PNAME CHAR(20) DEFAULT ''");
    alter("DAILY", "ADD STATE CHAR(10) DEFAULT ''");
    index("DAILY", "STATE");
    // A DAILYDOC made by newTables already has STATE, so there this is an expected failure and
    // only the index below is new.
    alter("DAILYDOC", "ADD STATE CHAR(10) DEFAULT ''");
    index("DAILYDOC", "STATE");
    // Checked after a group and not after each statement: what still runs in between on a lost
    // connection changes nothing.
    if (lost()) {
        return;
    }

    // Gives rows older than the column the empty text that new rows get by default, so a
    // comparison with '' finds them too.
    exec(QStringLiteral("UPDATE USERINFO SET RESIGN = '' \nWHERE RESIGN is NULL "));
    alter("FAMILY", "ADD JUMINNO  CHAR(14) DEFAULT '' ");
    callLogColumns();
    alter("ITEMS", "ADD EXT1NUM    INTEGER  DEFAULT 0");
    alter("ITEMS",
        { "ADD EXT1GUBUN CHAR(20) DEFAULT ''", "ADD EXT1TITLE CHAR(40) DEFAULT ''",
            "ADD EXT1DOC CHAR(80) DEFAULT ''" });
    if (lost()) {
        return;
    }
    // Comes after the CONCERN columns were widened, as it records their new widths in ADDRINFO.
    fieldTitles();
    alter("ADDR", "ADD IPIN CHAR(20) DEFAULT '' ");
    index("ADDR", "IPIN");
    alter("ADDR", "ADD CONCERNS BLOB SUB_TYPE 1 SEGMENT SIZE 40 ");
    alter("ADDR", "ADD CASHPOINT FLOAT DEFAULT 0 ");
    alter("ADDR", "ADD PICPATH CHAR(60) DEFAULT ''  ");
    alter("PIC",
        { "ADD MASK CHAR(10) DEFAULT ''", "ADD SKINV1 INTEGER DEFAULT 0", "ADD SKINV2 INTEGER DEFAULT 0",
            "ADD SKINV3 INTEGER DEFAULT 0", "ADD SKINV4 INTEGER DEFAULT 0", "ADD SKINV5 INTEGER DEFAULT 0" });
    alter("PIC", { "ADD EXTNAME CHAR(5)  DEFAULT ''", "ADD PASSWD  CHAR(20) DEFAULT ''   " });
    // The empty last argument means no DEFAULT clause, so the rebuilt PICNAME has none.
    toByteColumn("PIC", "PICNAME", 120, "");
    // Login passwords are kept as password hashes (up to 128 bytes).
    alter("USERINFO", "ALTER USERPWD TYPE CHAR(128) ");
    if (lost()) {
        return;
    }
    baseObjects();
    // Last, so that no step after it can bring the two indexes back.
    dropUnusedIndexes();
}

// Indexes of the call log that no query of the program uses, which earlier
// upgrades made: every call row paid for their upkeep at its commit.
void TUpgradeRun::dropUnusedIndexes()
{
    for (const char *name : { "IDX_CTI_CALLIDX", "IDX_CTI_PDATETIME" }) {
        bool there = false;
        try {
            // Asks the catalogue first, so DROP INDEX is sent only for an index that is there. The
            // result is valid when a row came back, whatever its value.
            there = m_db.isAttached()
                && m_db.selectValue(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                           { QLatin1String(name) })
                       .isValid();
        } catch (const db::Error &) {
            // A failed lookup is taken as no index: it leaves the tally alone, and the next run
            // asks again.
            there = false;
        }
        if (there) {
            exec(QStringLiteral("DROP INDEX ") + QLatin1String(name));
        }
    }
}

// The EXAM column of SMSEXAM, and the old texts copied into it.
void addSmsExamColumn(TUpgradeRun &run)
{
    // The copy is tied to the column being new. On a later call the ADD is an expected failure,
    // and texts changed in EXAM since then are not overwritten from DOC.
    if (run.alter("SMSEXAM", "ADD EXAM BLOB SUB_TYPE 1 SEGMENT SIZE 40").anyDone()) {
        // Without the blanks that pad the fixed-width column to 500 characters.
        run.exec(QStringLiteral("UPDATE SMSEXAM SET EXAM = TRIM(TRAILING FROM DOC) "));
    }
}

} // namespace

QString SqlsFolder(const QString &root)
{
    // Each level is matched on its own, so "System/sqls" is found as well as "system/Sqls".
    return childCaseBlind(childCaseBlind(root, QStringLiteral("system")), QStringLiteral("Sqls"));
}

bool RunOneTimeSql(db::Database &db, const TRestructureOptions &options)
{
    const QString path = childCaseBlind(SqlsFolder(options.root), QLatin1String(kOneTimeSqlFile));
    // Tested before connecting, so a start without a script does not open the database for it.
    if (!QFileInfo::exists(path)) {
        return false;
    }
    if (!connectDatabase(db, options)) {
        return false;
    }
    QFile file(path);
    // Stays Failed when the file cannot be opened, so an unreadable script goes the same way as
    // one whose statement failed.
    TSqlOutcome outcome = TSqlOutcome::Failed;
    if (file.open(QIODevice::ReadOnly)) {
        const QString sql = cp949::decode(file.readAll());
        // Closed before the file is renamed or removed below, which Windows may refuse while it is
        // open.
        file.close();
        outcome = RunUpgradeSql(db, sql);
    } else {
        qCWarning(lcSchema).noquote() << "cannot read" << path << file.errorString();
    }
    if (outcome == TSqlOutcome::Lost) {
        return true; // not run: the script stays for the next start
    }
    if (outcome == TSqlOutcome::Failed) {
        const QString failed = path + QStringLiteral(".failed");
        // QFile::rename does not overwrite, so the copy left by an earlier failure has to go
        // first.
        QFile::remove(failed);
        QFile::rename(path, failed);
    } else {
        QFile::remove(path);
    }
    return true;
}

bool RenumberAddrInfo(db::Database &db)
{
    // The keys are gathered first and the cursor ends with the try block, so the updates do not
    // change a table that is still being read.
    QStringList oids;
    try {
        // FDOC sorts as text, and its numbers are padded with a blank for that: ' 1)' comes before
        // '44)', where an unpadded '5)' would come after it.
        db::Cursor c = db.select(QStringLiteral("SELECT * FROM ADDRINFO ORDER BY fdoc"));
        const int oid = c.indexOf(QStringLiteral("OID"));
        while (c.next()) {
            oids << c.row().text(oid);
        }
    } catch (const db::Error &e) {
        qCWarning(lcSchema).noquote() << "reading ADDRINFO failed:" << e.message();
        return false;
    }
    for (int i = 0; i < oids.size(); ++i) {
        const TSqlOutcome outcome
            = RunUpgradeSql(db, QStringLiteral("UPDATE ADDRINFO SET sortno = ?, isshow = 'T' WHERE oid = ?"),
                { i + 1, oids.at(i) });
        // Anything but Done ends the walk, an expected failure included; rows numbered so far keep
        // their new SORTNO.
        if (outcome != TSqlOutcome::Done) {
            return false;
        }
    }
    return true;
}

bool RestructureDatabase(db::Database &db, const TRestructureOptions &options)
{
    const QString marker = QDir(options.root).filePath(options.markerName);
    // Checked before connecting, so an ordinary start costs one file lookup and counts as success.
    if (!QFileInfo::exists(marker)) {
        return true;
    }
    if (!connectDatabase(db, options)) {
        return false;
    }
    const QString checkFile = QDir(options.root).filePath(QLatin1String(kSmsExamCheckFile));
    TUpgradeRun run(db);

    // Handled before the other steps, and only when the column is missing.
    if (!HasColumn(db, QStringLiteral("SMSEXAM"), QStringLiteral("EXAM"))) {
        addSmsExamColumn(run);
    }
    // Cleared beforehand, so a check file found after runSteps was written while the steps ran;
    // only then is the column tried again.
    QFile::remove(checkFile);
    run.runSteps();
    if (!run.lost() && QFileInfo::exists(checkFile)) {
        addSmsExamColumn(run);
        QFile::remove(checkFile);
    }
    if (!run.lost()) {
        run.alter("ADDRMEMO", "ADD NAME    CHAR(20) DEFAULT ''");
        // Reaches only rows that still have no title of their own; those titled by fieldTitles are
        // already 'T'. The NAMECODE row follows only if this statement went through.
        const TSqlTally ipin = run.exec(QStringLiteral(
            "UPDATE ADDRINFO SET FDOC = '44)   고유 No.', ISTITLE = 'T', FTITLE = '고유 No.' \n"
            " WHERE ( ISTITLE = 'F' OR ISTITLE IS NULL ) AND FNAME = 'IPIN' "));
        if (ipin.anyDone()) {
            run.exec(QStringLiteral(
                "UPDATE ADDRINFO SET FDOC = ' 1)   관리 No.', ISTITLE = 'T', FTITLE = '관리 No.' \n"
                " WHERE ( ISTITLE = 'F' OR ISTITLE IS NULL ) AND FNAME = 'NAMECODE' "));
        }
    }
    // Stays true when the scripts are skipped after a lost connection, so the log then names only
    // the connection as the reason.
    bool scriptOk = true;
    if (!run.lost()) {
        // A script the office left waiting under its root, then the
        // program's own, which lies with the program wherever the root is.
        const QString script = childCaseBlind(SqlsFolder(options.root), QLatin1String(kSmsDataSqlFile));
        // No waiting script counts as success.
        scriptOk = !QFileInfo::exists(script) || RunSqlScript(db, script, options.debugLog);
        // The call stands left of && on purpose: the program's own script runs even if the
        // office's script failed, and either failure makes the result false.
        scriptOk = RunSqlScriptText(db, ResourceScript(QLatin1String(kSmsDataSqlFile)), options.debugLog)
            && scriptOk;
    }

    const TSqlTally &total = run.total();
    // The scripts do not go through the run, so their result has to be joined to the tally here.
    const bool ok = total.ok() && scriptOk;
    // Runs after success and failure alike, but not on the early returns above.
    if (options.disconnect) {
        options.disconnect();
    }
    if (ok) {
        QFile::remove(marker);
    } else {
        QStringList why;
        if (total.failed > 0) {
            why << QStringLiteral("%1 statements failed").arg(total.failed);
        }
        if (!scriptOk) {
            why << QStringLiteral("the message-table script failed");
        }
        if (total.lost) {
            why << QStringLiteral("the connection was lost");
        }
        qCWarning(lcSchema).noquote()
            << "schema upgrade incomplete (" + why.join(QStringLiteral(", ")) + "); the marker stays";
    }
    // Counts the statements of the run only; those of the message-table scripts are not in these
    // numbers.
    qCInfo(lcSchema).noquote() << "schema upgrade:" << total.done << "changes," << total.expected
                               << "skipped," << total.failed << "failed";
    return ok;
}
