/*
 * Checks the cutting of schema scripts into statements and the databases the schema code makes
 * from them. The splitting cases work on plain strings. The SchemaTest cases run against a
 * Firebird target passed as parameter: each builds its own scratch database, stops early when
 * there is none to be had, and reads the result back by query or through the snapshot functions,
 * whose text lines the expectations match literally or by pattern. The EnsureDatabase cases work
 * in a temporary root folder instead, where the one that succeeds has to attach, detach and drop
 * the database by itself.
 */
#include "test_schema_support.h"

#include "printers.h"
#include "scratchroot.h"
#include "unSchema.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{

// One script and the exact list it must be cut into. `name` becomes the suffix of the test's name,
// so it has to be unique among the cases and made of letters and digits.
struct SplitCase {
    const char *name;
    QString script;
    QStringList statements;
};

class SplitSqlStatementsTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitSqlStatementsTest, CutsAtSemicolonsOutsideQuotes)
{
    EXPECT_EQ(SplitSqlStatements(GetParam().script), GetParam().statements);
}

// Statements come back without their semicolon and without the line breaks around them, so the
// second one of TwoStatements starts at CREATE. In DoubledQuote the '' does not end the literal,
// which keeps the semicolon after it from cutting. A line starting with dashes is dropped, even
// when indented or holding semicolons, unless it lies inside a literal. Text after the last
// semicolon still counts as a statement, but a trailing line break does not.
INSTANTIATE_TEST_SUITE_P(Cases, SplitSqlStatementsTest,
    ::testing::Values(
        SplitCase { "TwoStatements",
            QStringLiteral("CREATE TABLE A (X INTEGER);\nCREATE INDEX I ON A (X);\n"),
            { QStringLiteral("CREATE TABLE A (X INTEGER)"), QStringLiteral("CREATE INDEX I ON A (X)") } },
        SplitCase { "MultiLine", QStringLiteral("CREATE TABLE A (\n  X INTEGER,\n  Y CHAR(2)\n);"),
            { QStringLiteral("CREATE TABLE A (\n  X INTEGER,\n  Y CHAR(2)\n)") } },
        SplitCase { "SemicolonInText", QStringLiteral("INSERT INTO A VALUES ('a;b', '똠;햏');"),
            { QStringLiteral("INSERT INTO A VALUES ('a;b', '똠;햏')") } },
        SplitCase { "DoubledQuote", QStringLiteral("INSERT INTO A VALUES ('it''s; fine');\nSELECT 1;"),
            { QStringLiteral("INSERT INTO A VALUES ('it''s; fine')"), QStringLiteral("SELECT 1") } },
        SplitCase { "CommentLines", QStringLiteral("-- a; comment\nSELECT 1;\n  -- another;\n"),
            { QStringLiteral("SELECT 1") } },
        SplitCase { "DashesInsideText", QStringLiteral("INSERT INTO A VALUES ('\n-- not a comment;\n');"),
            { QStringLiteral("INSERT INTO A VALUES ('\n-- not a comment;\n')") } },
        SplitCase { "NoTerminator", QStringLiteral("SELECT 1;\nSELECT 2"),
            { QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2") } },
        SplitCase { "CrLf", QStringLiteral("SELECT 1;\r\n-- x\r\nSELECT 2;\r\n"),
            { QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2") } }),
    [](const auto &info) { return std::string(info.param.name); });

// Compared as a whole list with a query result ordered by name, so a new table has to be entered
// at its sorted place. An entry here also demands the key, the owner columns and their indexes
// that the loop below looks for.
const QStringList kTables = {
    "ADDR",
    "ADDRINFO",
    "ADDRMEMO",
    "BANKCARD",
    "BROWSE",
    "CASH",
    "CASHITEM",
    "CONCERN1",
    "CONCERN2",
    "CTI",
    "DAILY",
    "DAILYDOC",
    "DAILYMM",
    "FAMILY",
    "ITEMS",
    "JONCHING",
    "PHONELIST",
    "PIC",
    "SMSDATA",
    "SMSEXAM",
    "SPEC",
    "SPECDAY",
    "USERFLD",
    "USERINFO",
};

// Holds no state; the parameter says whether the database is embedded or on the server.
class SchemaTest : public ::testing::TestWithParam<FbTarget>
{
};

// Tables and generators are compared as complete lists, so an extra one fails. Columns and indexes
// are searched for, so additional ones pass unnoticed.
TEST_P(SchemaTest, NewDatabaseHasEveryTableKeyOwnerColumnAndLookupIndex)
{
    TScratchAddrDb scratch(GetParam(), QStringLiteral("schema"));
    // This returns from the test when there is no scratch database, so it must come before the
    // first use of it.
    SKIP_OR_FAIL_WITHOUT(scratch);
    const TSchemaResult result = scratch.createBase();
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    db::Database &db = scratch.db();

    // The system flag of a user table may be NULL or 0, hence the COALESCE. RDB$RELATIONS lists
    // views too, so a user view would turn up here as well.
    QStringList tables;
    db::Cursor c = db.select(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"
        " ORDER BY 1"));
    while (c.next()) {
        tables << c.row().text(0);
    }
    EXPECT_EQ(tables, kTables);

    const QStringList columns = ColumnSnapshot(db);
    const QStringList indexes = IndexSnapshot(db);
    for (const QString &t : kTables) {
        SCOPED_TRACE(t.toStdString());
        // `<key>` replaces the name the engine gave the index, which holds as long as the primary
        // key is declared without a constraint name.
        EXPECT_TRUE(indexes.contains(QStringLiteral("%1 <key>(OID) unique=1 desc=0").arg(t)));
        // Type 14 is CHAR. `len` counts bytes and `chars` characters, so a CHAR(20) shows 40 bytes
        // in two-byte KSC_5601 and 20 in a single-byte character set; both are accepted for the
        // key.
        EXPECT_TRUE(columns
                        .filter(QRegularExpression(
                            QStringLiteral("^%1\\.OID type=14 len=(20|40) chars=20 .*notnull=1").arg(t)))
                        .size()
            == 1);
        // The default is the last field of the line, so the `$` demands exactly an empty string.
        // ColumnSnapshot has already put the text in upper case and evened out its spaces.
        for (const char *owner : { "SOSOCK", "DDID", "DDNAME" }) {
            EXPECT_EQ(columns
                          .filter(QRegularExpression(
                              QStringLiteral("^%1\\.%2 type=14 len=40 chars=20 .*DEFAULT ''$").arg(t, owner)))
                          .size(),
                1)
                << owner;
        }
        // arg() replaces both occurrences of %1, so for CASH this looks for "CASH
        // IDX_CASH_SOSOCK(SOSOCK)".
        EXPECT_TRUE(indexes.contains(QStringLiteral("%1 IDX_%1_SOSOCK(SOSOCK) unique=0 desc=0").arg(t)));
        EXPECT_TRUE(indexes.contains(QStringLiteral("%1 IDX_%1_DDNAME(DDNAME) unique=0 desc=0").arg(t)));
    }
    // The caller lookup compares these five columns; the call log lists newest first.
    for (const char *col :
        { "HPHONE", "TEL1", "TEL2", "TEL3", "FAX2", "NAME", "OFFICE", "WDATE", "EDATE", "SELEC" }) {
        EXPECT_TRUE(indexes.contains(QStringLiteral("ADDR IDX_ADDR_%1(%1) unique=0 desc=0").arg(col))) << col;
    }
    for (const char *child : { "FAMILY", "ADDRMEMO", "PIC", "CASH", "CTI", "SMSDATA" }) {
        EXPECT_TRUE(indexes.contains(QStringLiteral("%1 IDX_%1_ADDROID(ADDROID) unique=0 desc=0").arg(child)))
            << child;
    }
    EXPECT_TRUE(indexes.contains(QStringLiteral("CTI IDX_CTI_CSTIME_DESC(CSTIME) unique=0 desc=1")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("CTI IDX_CTI_TELNO(TELNO) unique=0 desc=0")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("ITEMS IDX_ITEMS_ITEMOID(ITEMOID,SORTNO) unique=0 desc=0")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("USERINFO IDX_USERINFO_NAME(NAME) unique=0 desc=0")));
    EXPECT_EQ(GeneratorSnapshot(db), QStringList { QStringLiteral("GEN_OID") });

    // Byte columns and the password hash column.
    EXPECT_EQ(
        columns.filter(QRegularExpression(QStringLiteral("^CTI\\.CALLERSID type=14 len=70 chars=70 cs=0 ")))
            .size(),
        1);
    // Character set 0 is NONE, with one byte to a character, which is why `len` equals `chars`
    // here.
    EXPECT_EQ(
        columns.filter(QRegularExpression(QStringLiteral("^PIC\\.PICNAME type=14 len=120 chars=120 cs=0 ")))
            .size(),
        1);
    EXPECT_EQ(
        columns
            .filter(QRegularExpression(QStringLiteral("^BANKCARD\\.TONGPWD type=14 len=10 chars=10 cs=0 ")))
            .size(),
        1);
    // 256 bytes for 128 characters: this column keeps a two-byte character set, unlike the three
    // before it.
    EXPECT_EQ(
        columns.filter(QRegularExpression(QStringLiteral("^USERINFO\\.USERPWD type=14 len=256 chars=128 ")))
            .size(),
        1);
}

TEST_P(SchemaTest, BuiltInAdministratorAndKoreanTextRoundTrip)
{
    TScratchAddrDb scratch(GetParam(), QStringLiteral("admin"));
    SKIP_OR_FAIL_WITHOUT(scratch);
    ASSERT_TRUE(scratch.createBase().ok);
    db::Database &db = scratch.db();

    // Without a WHERE clause, the failing second next() below also proves that a new database has
    // just one user.
    db::Cursor c
        = db.select(QStringLiteral("SELECT USERID, USERPWD, NAME, DUTY, ACCESSMOD, SHARE, ISCID, RESIGN"
                                   " FROM USERINFO"));
    ASSERT_TRUE(c.next());
    const db::Row r = c.row();
    EXPECT_EQ(r.text(0), QStringLiteral("admin"));
    EXPECT_EQ(r.text(1), QStringLiteral("kestrulo"));
    EXPECT_EQ(r.text(2), QStringLiteral("뭉게솔"));
    EXPECT_NE(r.text(3), QStringLiteral("F"));
    EXPECT_EQ(r.text(4), QStringLiteral("0"));
    EXPECT_EQ(r.text(5).size(), 25);
    EXPECT_EQ(r.text(6), QStringLiteral("T")); // the column default fills what the row leaves out
    // QString() equals any empty string, so this does not tell NULL from empty text.
    EXPECT_EQ(r.text(7), QString());
    EXPECT_FALSE(c.next());
    c.close();

    // A KSC_5601 CHAR(20) holds twenty Korean syllables, code-page-only ones included.
    const QString name = QStringLiteral("똠햏똠햏똠햏똠햏똠햏똠햏똠햏똠햏똠햏똠햏");
    db.execute(QStringLiteral("INSERT INTO ADDR (OID, NAME) VALUES (?, ?)"),
        { QStringLiteral("240101:000000:000001"), name });
    // The name fills the column completely, so CHAR padding plays no part, and a lost or replaced
    // syllable would show.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT NAME FROM ADDR")).toString(), name);
    // The record key generator counts.
    const qint64 first
        = db.selectValue(QStringLiteral("SELECT GEN_ID(GEN_OID, 1) FROM RDB$DATABASE")).toLongLong();
    // GEN_ID with step 1 advances the generator and returns the new value. Comparing with `first`
    // keeps the test independent of where the count started.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT GEN_ID(GEN_OID, 1) FROM RDB$DATABASE")).toLongLong(),
        first + 1);
}

TEST_P(SchemaTest, MissingKeyGeneratorIsCreatedOnce)
{
    TScratchAddrDb scratch(GetParam(), QStringLiteral("generator"));
    SKIP_OR_FAIL_WITHOUT(scratch);
    // Made from a script of its own rather than by createBase(), so that the database starts
    // without the generator.
    scratch.createFrom(QStringLiteral("CREATE TABLE ITEMS (OID CHAR(20) NOT NULL PRIMARY KEY);"));
    EXPECT_TRUE(EnsureOidGenerator(scratch.db()));
    EXPECT_EQ(GeneratorSnapshot(scratch.db()), QStringList { QStringLiteral("GEN_OID") });
    // Moves the new generator from 0 to 5. Step 0 below reads it without moving it; a generator
    // made anew would give 0.
    scratch.db().selectValue(QStringLiteral("SELECT GEN_ID(GEN_OID, 5) FROM RDB$DATABASE"));
    EXPECT_TRUE(EnsureOidGenerator(scratch.db())); // an existing one keeps its value
    EXPECT_EQ(
        scratch.db().selectValue(QStringLiteral("SELECT GEN_ID(GEN_OID, 0) FROM RDB$DATABASE")).toInt(), 5);
}

INSTANTIATE_TEST_SUITE_P(Both, SchemaTest, VUDOVOR_FB_TARGETS);

TEST(EnsureDatabaseTest, CreatesOnceUnderTheRootAndKeepsAnExistingFile)
{
    ScratchRoot root;
    const QString path = AddrDbPath(root.path());
    EXPECT_EQ(path, root.file(QStringLiteral("Database/addrdb.fdb")));

    const TSchemaResult first = EnsureDatabase(root.path());
    ASSERT_TRUE(first.ok) << first.detail.toStdString();
    EXPECT_TRUE(first.created);
    ASSERT_TRUE(QFileInfo::exists(path));

    // Just the path is set; the other parameters keep their defaults.
    db::ConnectParams params;
    params.database = path;
    db::Database db;
    db.attach(params);
    db.execute(
        QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, DOC) VALUES ('240101:000000:000001', 1, '상담')"));
    // Lets go of the file so that the second EnsureDatabase call finds it as a later program start
    // would.
    db.detach();

    const TSchemaResult second = EnsureDatabase(root.path());
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.created);
    db.attach(params);
    // The row added above is still there; a database made afresh would not hold it.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toInt(), 1);
    // Dropping needs an attachment, so this comes while the database is still attached.
    db.drop();
}

TEST(EnsureDatabaseTest, UnwritableRootIsReportedInKorean)
{
    ScratchRoot root;
    // A plain file in the folder's place makes the creation fail for any account, which withdrawn
    // write permission would not do for an administrator.
    root.write(QStringLiteral("Database"), "a file where the folder should be");
    const TSchemaResult result = EnsureDatabase(root.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("데이터베이스"))) << result.message.toStdString();
}

} // namespace
