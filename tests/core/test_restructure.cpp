/*
 * Tests the upgrade of an older database to the current layout, from cutting SQL scripts into
 * statements up to whole runs. The first two groups check text parsing alone. The rest run against
 * a scratch database for each configured target, with a scratch root folder that holds the marker
 * and the script files. A marker file asks for the upgrade and goes away only when it succeeds, so
 * the tests watch both the database and the files. Schemas are compared through FullSnapshot and
 * SnapshotDiff, where an empty difference means the layouts agree.
 */
#include "test_schema_support.h"

#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unRestructure.h"
#include "unSqlScript.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// ---- the script parser ------------------------------------------------------

struct ScriptCase {
    // Becomes the test's suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    // The script as read, one entry per line without line ends.
    QStringList lines;
    // What should be sent to the database: without the closing semicolon, lines trimmed outside
    // quotes and joined with a line feed.
    QStringList statements;
};

class ParseSqlScriptTest : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(ParseSqlScriptTest, CutsLinesAsTheScriptRunnerDoes)
{
    EXPECT_EQ(ParseSqlScriptLines(GetParam().lines), GetParam().statements);
}

// A comment sign cuts the rest of its line, semicolon included: "SELECT 4 / 2;" leaves "SELECT 4",
// which is still open and joins the next line. Inside quotes, even across lines, the signs and
// semicolons are plain text. Text left without a semicolon at the end, like "trailing text", is
// dropped. Two dashes are not a comment here and go to the database.
INSTANTIATE_TEST_SUITE_P(Cases, ParseSqlScriptTest,
    ::testing::Values(ScriptCase { "CommentLines",
                          { "\\ backslash comment;", "/ slash comment;", "# hash comment;",
                              "  SELECT 1 FROM RDB$DATABASE;" },
                          { "SELECT 1 FROM RDB$DATABASE" } },
        ScriptCase { "DashesAreSql", { "-- sent as SQL", "SELECT 1 FROM RDB$DATABASE;" },
            { "-- sent as SQL\nSELECT 1 FROM RDB$DATABASE" } },
        ScriptCase { "MultiLineRunsOnce", { "CREATE TABLE A (", "  X INTEGER", ");", "trailing text" },
            { "CREATE TABLE A (\nX INTEGER\n)" } },
        ScriptCase { "SlashCutsBeforeSemicolon", { "SELECT 4 / 2;", "FROM RDB$DATABASE;" },
            { "SELECT 4\nFROM RDB$DATABASE" } },
        ScriptCase { "HashCutsWhenNoSlash", { "SELECT 1 # note;", "FROM RDB$DATABASE; # done" },
            { "SELECT 1\nFROM RDB$DATABASE" } },
        ScriptCase { "QuotesKeepSlashHashSemicolon",
            { "INSERT INTO T VALUES ('a/b', '#1', 'x;y', '똠/햏'); / comment" },
            { "INSERT INTO T VALUES ('a/b', '#1', 'x;y', '똠/햏')" } },
        ScriptCase { "QuoteSpansLines", { "INSERT INTO T VALUES ('first;", "/ still text;", "end');" },
            { "INSERT INTO T VALUES ('first;\n/ still text;\nend')" } },
        ScriptCase { "DoubledQuote", { "INSERT INTO T VALUES ('it''s / fine');" },
            { "INSERT INTO T VALUES ('it''s / fine')" } },
        ScriptCase { "TwoOnOneLine", { "SELECT 1 FROM RDB$DATABASE; SELECT 2 FROM RDB$DATABASE;" },
            { "SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE" } },
        ScriptCase {
            "CloseParenLine", { "CREATE TABLE A (X INTEGER", ");" }, { "CREATE TABLE A (X INTEGER\n)" } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the defaults of added columns -------------------------------------------

TEST(AddedColumnDefaults, ReadsEachAddWithItsDefault)
{
    using D = TAddedDefault;
    // Each clause is paired with the columns to fill in existing rows. Names come back in upper
    // case and defaults as SQL text with their quotes, so 'T' keeps them and 1 has none. In the
    // MEMO1 case the blob is passed over and only TRUNKNUM is returned.
    const struct {
        const char *clause;
        QList<D> added;
    } cases[] = {
        { "ADD ISCID      CHAR(1)  DEFAULT 'T' ", { D { "ISCID", "'T'" } } },
        { "ADD SORTNO     INTEGER  DEFAULT  1, \nADD ISSHOW     CHAR(1)  DEFAULT 'T'  ",
            { D { "SORTNO", "1" }, D { "ISSHOW", "'T'" } } },
        { "ADD CASHPOINT FLOAT DEFAULT 0 ", { D { "CASHPOINT", "0" } } },
        { "add name char(20) default ''", { D { "NAME", "''" } } },
        // A comma inside a default or a type does not split the clause.
        { "ADD A NUMERIC(10,2) DEFAULT 1.5, ADD B CHAR(5) DEFAULT 'x,''y'", { D { "A", "1.5" }, D { "B", "'x,''y'" } } },
        // No default, a blob, a type change: nothing to fill.
        { "ADD CONCERNS BLOB SUB_TYPE 1 SEGMENT SIZE 40 ", {} },
        { "ADD MEMO1 BLOB SUB_TYPE 1 SEGMENT SIZE 40, ADD TRUNKNUM CHAR(18) DEFAULT ''", { D { "TRUNKNUM", "''" } } },
        { "ALTER OFFICE   TYPE CHAR(40) ", {} },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AddedColumnDefaults(QLatin1String(c.clause)), c.added) << c.clause;
    }
}

// ---- against a database -----------------------------------------------------

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The scratch root starts without system/Sqls, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test its own database and root folder. Tests first choose a layout, with createBase()
// for the current one or createOld() for the old one, and then call upgrade().
class RestructureTest : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<TScratchAddrDb>(GetParam(), QStringLiteral("restruct"));
        if (!m_scratch->ok()) {
            // A target that has to work fails the test when it cannot be set up; any other is
            // skipped, so a machine without that server still passes.
            if (m_scratch->mustWork()) {
                FAIL() << m_scratch->reason().toStdString();
            }
            GTEST_SKIP() << m_scratch->reason().toStdString();
        }
        // The upgrade looks for the marker and the scripts below this folder, which keeps it away
        // from real files.
        m_options.root = m_root.path();
    }

    db::Database &db() { return m_scratch->db(); }
    QString marker() const { return m_root.file(QLatin1String(kRestructMarker)); }
    void putMarker() const { m_root.write(QLatin1String(kRestructMarker), {}); }

    // Puts the marker down first, since without one RestructureDatabase returns true and does
    // nothing. Tests of what a failed run leaves behind call RestructureDatabase directly instead.
    bool upgrade()
    {
        putMarker();
        return RestructureDatabase(db(), m_options);
    }

    void createOld()
    {
        const QString script = ReadSourceFile(QStringLiteral("tests/core/data/addrdb_old.sql"));
        // An empty text means that the script was not found, and would otherwise give a database
        // without tables.
        ASSERT_FALSE(script.isEmpty());
        m_scratch->createFrom(script);
    }

    // Declared before the database, so it is destroyed after it and the folder outlives the
    // connection.
    ScratchRoot m_root;
    std::unique_ptr<TScratchAddrDb> m_scratch;
    TRestructureOptions m_options;
};

// Returns the title rows as joined text, ordered by FDOC so that two reads can be compared line by
// line.
QStringList fieldTitleRows(db::Database &db)
{
    QStringList rows;
    db::Cursor c
        = db.select(QStringLiteral("SELECT FNAME, FDOC, FSIZE, FTITLE, ISTITLE, SORTNO, ISSHOW FROM ADDRINFO"
                                   " ORDER BY FDOC"));
    while (c.next()) {
        QStringList fields;
        for (int i = 0; i < c.columnCount(); ++i) {
            fields << c.row().text(i);
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_P(RestructureTest, NewDatabaseIsLeftAsItIs)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    const QStringList before = FullSnapshot(db());
    const QStringList titles = fieldTitleRows(db());
    // A new database already has its 16 titles; the upgrade must neither add to them nor change
    // them.
    EXPECT_EQ(titles.size(), 16);
    EXPECT_TRUE(upgrade());
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_EQ(SnapshotDiff(before, FullSnapshot(db())), QStringList());
    EXPECT_EQ(fieldTitleRows(db()), titles);
    // The upgrade must not add a second user to the one a new database starts with.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM USERINFO")).toInt(), 1);
}

TEST_P(RestructureTest, CallLogIndexesNoQueryUsesAreDropped)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    // Taken before the two indexes are made, so an empty difference afterwards means that both are
    // gone and nothing else was touched.
    const QStringList wanted = FullSnapshot(db());
    // What earlier upgrades made.
    db().execute(QStringLiteral("CREATE INDEX IDX_CTI_CALLIDX ON CTI (CALLIDX)"));
    db().execute(QStringLiteral("CREATE INDEX IDX_CTI_PDATETIME ON CTI (PDATETIME)"));
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(SnapshotDiff(wanted, FullSnapshot(db())), QStringList());
    EXPECT_TRUE(upgrade()) << "a second run finds nothing to drop and fails nothing";
}

// One run brings an old layout to that of a new database, with the message
// table of the program's own script although the root holds none; a second
// run changes nothing.
TEST_P(RestructureTest, OldLayoutReachesTheBaseSchemaInOneRun)
{
    // A second database made from the current schema serves as the goal, so this test needs no
    // change when the schema and the upgrade grow together.
    TScratchAddrDb fresh(GetParam(), QStringLiteral("fresh"));
    ASSERT_TRUE(fresh.createBase().ok);
    const QStringList wanted = FullSnapshot(fresh.db());

    createOld();
    EXPECT_TRUE(upgrade());
    const QStringList reached = FullSnapshot(db());
    EXPECT_EQ(SnapshotDiff(wanted, reached), QStringList());

    // Compared with what the first run reached, so a step that is not repeatable shows up here.
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(SnapshotDiff(reached, FullSnapshot(db())), QStringList());
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_P(RestructureTest, OldRowsGetTitlesNumbersAndCopiedTexts)
{
    createOld();
    ASSERT_TRUE(upgrade());

    // ISTITLE was added with DEFAULT 'F', but the old rows read NULL: the
    // built-in titles must reach them all the same.
    db::Cursor c = db().select(
        QStringLiteral("SELECT FNAME, FTITLE, ISTITLE, SORTNO, ISSHOW, FDOC, FSIZE FROM ADDRINFO"
                       " ORDER BY SORTNO"));
    // One line per row, with the columns in the order of the SELECT above.
    QStringList rows;
    while (c.next()) {
        const db::Row r = c.row();
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                    .arg(r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6));
    }
    // SORTNO runs from 1 to 6 in the order of the number in FDOC: 1, 5, 6, 20, 33, 44. A field
    // with a built-in title gets it and ISTITLE 'T'; HPAGE has none, so its title stays empty with
    // 'F'.
    const QStringList expected = {
        QStringLiteral("NAMECODE|관리 No.|T|1|T| 1)   관리번호|10"),
        QStringLiteral("CONCERN1|관계|T|2|T| 5)   관계|30"),
        QStringLiteral("CONCERN2|관계2|T|3|T| 6)   관계2|40"),
        QStringLiteral("HPAGE||F|4|T|20)   홈페이지|60"), // not a built-in title
        QStringLiteral("EXTSTR3|...|T|5|T|33)   사용자 지정항목 (문자3)|60"),
        QStringLiteral("IPIN|고유 No.|T|6|T|44)   아이핀|20"),
    };
    EXPECT_EQ(rows, expected);

    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT EXAM FROM SMSEXAM")).toString(),
        QStringLiteral("똠햏님 생일 축하합니다"));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT COUNT(*) FROM USERINFO WHERE RESIGN IS NULL")).toInt(), 0);
    // The widened password column takes a libsodium hash string.
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(97, QLatin1Char('x'));
    // The value has 31 + 97 = 128 characters, the length libsodium reserves for such strings.
    // Reading it back whole shows that nothing was cut.
    db().execute(QStringLiteral("UPDATE USERINFO SET USERPWD = ? WHERE USERID = 'kim'"), { hash });
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT USERPWD FROM USERINFO WHERE USERID = 'kim'")).toString(),
        hash);

    // Every column the run added with a DEFAULT holds it in the old rows too.
    QStringList nulls;
    // The system tables list every column of a user table that has a default. The names are padded
    // there, hence TRIM, and the system flag may be NULL for user tables, hence COALESCE.
    db::Cursor added = db().select(QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf"
        " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND rf.RDB$DEFAULT_SOURCE IS NOT NULL"));
    int withDefault = 0;
    while (added.next()) {
        const QString table = added.row().text(0), column = added.row().text(1);
        ++withDefault;
        // Table and column names cannot be passed as parameters, so they are put into the text;
        // they come straight from the system tables.
        if (db().selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL").arg(table, column)).toInt()
            > 0) {
            nulls << table + QLatin1Char('.') + column;
        }
    }
    // If the query above found nothing, the list of NULL columns would be empty as well and the
    // next check would pass without testing anything.
    EXPECT_GT(withDefault, 100);
    EXPECT_EQ(nulls, QStringList());
    db::Cursor kim = db().select(QStringLiteral(
        "SELECT ISCID, ISMANAGER, ISSALES, ISAS, HIDDENSHOW, ISCTIADMIN, ACCESSMOD FROM USERINFO WHERE USERID = 'kim'"));
    ASSERT_TRUE(kim.next());
    QStringList flags;
    for (int i = 0; i < kim.columnCount(); ++i) {
        flags << kim.row().text(i);
    }
    // Not all flags default alike: the first four are on, HIDDENSHOW and ISCTIADMIN are off and
    // ACCESSMOD is 0.
    EXPECT_EQ(flags, QStringList({ "T", "T", "T", "T", "F", "F", "0" }));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT ASYEARS FROM CTI")).toInt(), 2);

    // A second run leaves titles that users changed alone.
    db().execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = '거래처' WHERE FNAME = 'CONCERN1'"));
    // The edited title differs from the built-in 관계, so a run that filled titles again would
    // overwrite it.
    ASSERT_TRUE(upgrade());
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT FTITLE FROM ADDRINFO WHERE FNAME = 'CONCERN1'")).toString(),
        QStringLiteral("거래처"));
}

// Columns of device bytes that an older database holds as Korean text are
// made anew as bytes, wider, with their values and in their place.
TEST_P(RestructureTest, TextColumnsBecomeByteColumnsWithTheirValues)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    const QStringList wanted = FullSnapshot(db());
    // Counts the columns that stand before the given one. A rank is compared and not the raw
    // position number, which can have gaps once columns were dropped.
    const auto position = [this](const char *table, const char *column) {
        return db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS o JOIN RDB$RELATION_FIELDS rf"
                                        " ON rf.RDB$RELATION_NAME = o.RDB$RELATION_NAME"
                                        " AND o.RDB$FIELD_POSITION < rf.RDB$FIELD_POSITION"
                                        " WHERE rf.RDB$RELATION_NAME = ? AND rf.RDB$FIELD_NAME = ?"),
                { QLatin1String(table), QLatin1String(column) })
            .toInt();
    };
    // Puts the four columns back to the older text form. Dropping and adding moves them to the end
    // of the table.
    for (const char *column : { "CALLERSID", "CALLEESID", "CALLERCHANNEL", "CALLEECHANNEL" }) {
        db().execute(QStringLiteral("ALTER TABLE CTI DROP %1").arg(QLatin1String(column)));
        db().execute(QStringLiteral("ALTER TABLE CTI ADD %1 CHAR(40) DEFAULT ''").arg(QLatin1String(column)));
    }
    db().execute(QStringLiteral("ALTER TABLE PIC DROP PICNAME"));
    db().execute(QStringLiteral("ALTER TABLE PIC ADD PICNAME CHAR(60)"));
    db().execute(QStringLiteral("INSERT INTO CTI (OID, CALLERSID, CALLERCHANNEL) VALUES (?, ?, ?)"),
        { QStringLiteral("240101:000000:000001"), QStringLiteral("SIP/0212345678-0000a1"),
            QStringLiteral("SIP/trunk-01") });
    db().execute(QStringLiteral("INSERT INTO PIC (OID, PICNAME) VALUES (?, ?)"),
        { QStringLiteral("240101:000000:000002"), QStringLiteral("photo_0001.jpg") });
    // Makes sure that the steps above really produced a different layout; otherwise the upgrade
    // would have nothing to prove.
    ASSERT_NE(SnapshotDiff(wanted, FullSnapshot(db())), QStringList());
    // Taken after the columns were remade, since the upgrade has to keep the place they have now.
    const int callerPos = position("CTI", "CALLERSID");
    const int picPos = position("PIC", "PICNAME");

    EXPECT_TRUE(upgrade());
    EXPECT_EQ(SnapshotDiff(wanted, FullSnapshot(db())), QStringList());
    EXPECT_EQ(position("CTI", "CALLERSID"), callerPos);
    EXPECT_EQ(position("PIC", "PICNAME"), picPos);
    db::Cursor c = db().select(QStringLiteral("SELECT CALLERSID, CALLERCHANNEL, CALLEESID FROM CTI"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.row().text(0), QStringLiteral("SIP/0212345678-0000a1"));
    EXPECT_EQ(c.row().text(1), QStringLiteral("SIP/trunk-01"));
    // This column was given no value in the insert, so it must come through the change still
    // empty.
    EXPECT_EQ(c.row().text(2), QString());
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT PICNAME FROM PIC")).toString(), QStringLiteral("photo_0001.jpg"));

    // A run that ended between the drop and the rename is finished by the next.
    db().execute(QStringLiteral("ALTER TABLE PIC ALTER PICNAME TO PICNAME_NEW"));
    EXPECT_TRUE(upgrade());
    EXPECT_EQ(SnapshotDiff(wanted, FullSnapshot(db())), QStringList());
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT PICNAME FROM PIC")).toString(), QStringLiteral("photo_0001.jpg"));
}

TEST_P(RestructureTest, UnexpectedFailureKeepsMarkerAndScript)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    const QString script = m_root.file(QStringLiteral("system/Sqls/_sql_smsdata.sql"));
    // The statement before the broken one and the one after it are both valid, so the test can
    // tell a run that stops from one that goes on. The slash inside the quoted text must survive
    // the parser.
    writeFile(script,
        cp949::encode(
            QStringLiteral("/ the second statement is broken\n"
                           "CREATE INDEX IDX_ADDR_NAME ON ADDR (NAME);\n"
                           "CREATE TABL BROKEN (X INTEGER);\n"
                           "INSERT INTO ITEMS (OID, DOC) VALUES ('240101:000000:000009', '똠/햏');\n")));
    // One broken statement makes the whole run count as failed.
    EXPECT_FALSE(upgrade());
    EXPECT_TRUE(QFileInfo::exists(marker()));
    EXPECT_FALSE(QFileInfo::exists(script));
    // The script is renamed, so the next start does not run it again but its text can still be
    // looked at.
    EXPECT_TRUE(QFileInfo::exists(script + QStringLiteral(".failed")));
    // The statements after the broken one still ran.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT DOC FROM ITEMS")).toString(), QStringLiteral("똠/햏"));

    // Without the script the next start completes and removes the marker.
    EXPECT_TRUE(RestructureDatabase(db(), m_options));
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_P(RestructureTest, NoConnectionKeepsMarkerAndScripts)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    // With the connection closed and connect answering false below, neither function can reach a
    // database.
    db().detach();
    writeFile(m_root.file(QStringLiteral("system/Sqls/_sql_smsdata.sql")), "SELECT 1 FROM RDB$DATABASE;\n");
    writeFile(m_root.file(QStringLiteral("system/Sqls/__sql_onetime.sql")), "SELECT 1 FROM RDB$DATABASE");
    m_options.connect = [] { return false; };
    EXPECT_FALSE(upgrade());
    // False here means that no script was run, so the file has to stay for a later start.
    EXPECT_FALSE(RunOneTimeSql(db(), m_options));
    EXPECT_TRUE(QFileInfo::exists(marker()));
    // Both scripts keep their names: only one that was really tried is deleted or renamed.
    EXPECT_TRUE(QFileInfo::exists(m_root.file(QStringLiteral("system/Sqls/_sql_smsdata.sql"))));
    EXPECT_TRUE(QFileInfo::exists(m_root.file(QStringLiteral("system/Sqls/__sql_onetime.sql"))));

    // Without a marker nothing is asked of the database.
    QFile::remove(marker());
    // Returns true although there is still no connection, because the marker is looked at first.
    EXPECT_TRUE(RestructureDatabase(db(), m_options));
}

TEST_P(RestructureTest, OneTimeScriptRunsOnceAndAFailureIsKept)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    const QString path = m_root.file(QStringLiteral("system/Sqls/__sql_onetime.sql"));
    EXPECT_FALSE(RunOneTimeSql(db(), m_options)); // no script

    // The text has no closing semicolon and still runs, whereas ParseSqlScriptLines drops such a
    // tail.
    writeFile(path,
        cp949::encode(
            QStringLiteral("INSERT INTO JONCHING (OID, ITEM) VALUES ('240101:000000:000001', '귀하')")));
    // True means that a script was found and run, not that it worked: the broken one below gives
    // true as well.
    EXPECT_TRUE(RunOneTimeSql(db(), m_options));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT ITEM FROM JONCHING")).toString(), QStringLiteral("귀하"));

    // An incomplete statement, which the database refuses. The file is then kept under the name
    // .failed and not deleted.
    writeFile(path, "UPDATE NOWHERE SET X = ");
    EXPECT_TRUE(RunOneTimeSql(db(), m_options));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".failed")));
}

TEST_P(RestructureTest, HelpersProbeAndWalkEveryTable)
{
    ASSERT_TRUE(m_scratch->createBase().ok);
    EXPECT_TRUE(HasColumn(db(), QStringLiteral("SMSEXAM"), QStringLiteral("EXAM")));
    EXPECT_FALSE(HasColumn(db(), QStringLiteral("SMSEXAM"), QStringLiteral("exam"))); // exact case
    EXPECT_FALSE(HasColumn(db(), QStringLiteral("NOSUCHTABLE"), QStringLiteral("OID")));
    // A table name that is more than a plain name simply matches nothing; ADDR is still there for
    // the steps below.
    EXPECT_FALSE(HasColumn(db(), QStringLiteral("ADDR; DROP TABLE ADDR"), QStringLiteral("OID")));

    const int tables = UserTables(db()).size();
    // This number has to follow the base schema whenever a table is added or removed.
    EXPECT_EQ(tables, 24);
    // "*" stands for every user table, so the column is added 24 times.
    TSqlTally t = AlterAllTables(db(), QStringLiteral("*"), QStringLiteral("ADD SPARE1 CHAR(4) DEFAULT ''"));
    EXPECT_EQ(t.done, tables);
    t = AlterAllTables(db(), QStringLiteral("*"), QStringLiteral("ADD SPARE1 CHAR(4) DEFAULT ''"));
    // Adding a column that already exists is counted as expected and not as failed, which is what
    // lets an upgrade be repeated. The tally stays ok() with 24 such refusals.
    EXPECT_EQ(t.expected, tables);
    EXPECT_TRUE(t.ok());
    t = IndexAllTables(db(), QStringLiteral("ADDR"), QStringLiteral("SPARE1"));
    // With a table name in place of "*" only that table is touched. The index is named from both
    // parts, IDX_ADDR_SPARE1.
    EXPECT_EQ(t.done, 1);
    EXPECT_TRUE(
        db().selectValue(
                QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDX_ADDR_SPARE1'"))
            .toInt()
        == 1);
    t = AlterAllTables(db(), QStringLiteral("*"), QStringLiteral("ALTER NOSUCH TYPE CHAR(40) "));
    // Changing a column that a table does not have is expected too, as a clause for all tables
    // will not fit each one.
    EXPECT_EQ(t.expected, tables);
    // An older database may lack a whole table: nothing to add to it.
    t = AlterAllTables(db(), QStringLiteral("NOSUCHTABLE"), QStringLiteral("ADD SPARE1 CHAR(4) DEFAULT ''"));
    EXPECT_EQ(t.expected, 1);
    EXPECT_EQ(RunUpgradeSql(db(), QStringLiteral("UPDATE NOSUCHTABLE SET X = 1")), TSqlOutcome::Expected);
    t = AlterAllTables(db(), QStringLiteral("ADDR"), QStringLiteral("ADD BROKEN CHAR(-1)"));
    // An invalid length is a mistake in the clause itself, not a difference between database
    // versions, so it counts as failed.
    EXPECT_EQ(t.failed, 1);
    // Reports bad SQL through its result; no exception reaches the caller.
    EXPECT_FALSE(ExecSql(db(), QStringLiteral("SELECT FROM")));
    EXPECT_TRUE(ExecSql(db(), QStringLiteral("UPDATE ADDR SET SPARE1 = 'x'")));
}

// Runs every fixture test once per target in the list; SetUp decides whether a target that is not
// available is skipped or fails.
INSTANTIATE_TEST_SUITE_P(Both, RestructureTest, VUDOVOR_FB_TARGETS);

} // namespace
