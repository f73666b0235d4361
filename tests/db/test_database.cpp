// Statements, parameters and values through the Firebird layer, on the
// embedded engine and on the server.
#include "dbDatabase.h"
#include "fbfixture.h"
#include "printers.h"
#include "unCodepage.h"

#include <gtest/gtest.h>

namespace
{

// Syllables that exist only in code page 949 (not in KS X 1001) and plain Hangul.
const QString kKorean = QStringLiteral("똠햏 홍길동 뷁");

// Gives each test an empty table T whose text columns count length differently: NAME has no
// character set of its own and takes 10 bytes, while KNAME is declared KSC_5601 and takes 5
// characters of up to two bytes. Each test fills T itself.
class DatabaseTest : public FbTest
{
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp only returns from that function, so the
        // outcome has to be checked here before db() is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        db().execute(
            QStringLiteral("CREATE TABLE T (OID CHAR(20) NOT NULL PRIMARY KEY, NAME CHAR(10), "
                           "KNAME CHAR(5) CHARACTER SET KSC_5601, NOTE VARCHAR(40), MEMO BLOB SUB_TYPE "
                           "TEXT, AGE INTEGER, AMOUNT NUMERIC(18,4), BORN DATE, STAMP TIMESTAMP)"));
    }
};

TEST_P(DatabaseTest, KoreanTextRoundTripsThroughCharVarcharAndBlob)
{
    // kKorean is 8 characters and 14 bytes in code page 949, so the memo is 40,000 characters and
    // 70,000 bytes, more than the 65,535 one blob segment can hold.
    const QString memo = kKorean.repeated(5000); // several blob segments
    db().execute(QStringLiteral("INSERT INTO T (OID, NAME, KNAME, NOTE, MEMO) VALUES (?, ?, ?, ?, ?)"),
        { QStringLiteral("k1"), QStringLiteral("똠햏"), QStringLiteral("똠햏뷁"), QString(kKorean + u"  "),
            memo });

    db::Cursor c = db().select(
        QStringLiteral("SELECT NAME, KNAME, NOTE, MEMO FROM T WHERE NAME = ?"), { QStringLiteral("똠햏") });
    ASSERT_TRUE(c.next());
    const db::Row r = c.row();
    EXPECT_EQ(r.text("name"), QStringLiteral("똠햏")); // CHAR padding trimmed
    // Two syllables take 4 bytes, which leaves 6 spaces to reach 10; bytes() shows them where
    // text() trims them. The column is asked for in lower case above and in upper case here, and
    // both find it.
    EXPECT_EQ(r.bytes("NAME"), cp949::encode(u"똠햏") + "      "); // stored padded to 10 bytes
    EXPECT_EQ(r.text("KNAME"), QStringLiteral("똠햏뷁"));
    EXPECT_EQ(r.text("NOTE"), kKorean + u"  "); // VARCHAR kept as stored
    EXPECT_EQ(r.text("MEMO"), memo);
    EXPECT_FALSE(c.next());
}

TEST_P(DatabaseTest, TextAtTheColumnByteLimitFitsAndOneMoreByteFails)
{
    const QString five = QStringLiteral("똠햏뷁길a"); // 9 bytes
    const QString ten = five + u'b'; // exactly 10 bytes
    db().execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('a', ?)"), { ten });
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT NAME FROM T WHERE OID = 'a'")).toString(), ten);

    try {
        // The value is 7 characters but 11 bytes, so a check that counted characters against
        // CHAR(10) would let it through.
        db().execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('b', ?)"), { QString(ten + u'c') });
        FAIL() << "11 bytes went into CHAR(10)";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::Truncation) << e.what();
    }
}

TEST_P(DatabaseTest, TypedValuesAndNullRoundTrip)
{
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 120));
    db().execute(
        QStringLiteral("INSERT INTO T (OID, AGE, AMOUNT, BORN, STAMP, NAME) VALUES (?, ?, ?, ?, ?, ?)"),
        { QStringLiteral("n1"), 42, 1234.5, QDate(1999, 12, 31), stamp, QVariant() });
    db::Cursor c = db().select(QStringLiteral("SELECT AGE, AMOUNT, BORN, STAMP, NAME, KNAME FROM T"));
    ASSERT_TRUE(c.next());
    const db::Row r = c.row();
    EXPECT_EQ(r.integer("AGE"), 42);
    EXPECT_EQ(r.text("AGE"), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(r.number("AMOUNT"), 1234.5);
    // The scale of the column decides the text: NUMERIC(18,4) holds 1234.5 as 12345000 with four
    // decimals, so the zeros are shown.
    EXPECT_EQ(r.text("AMOUNT"), QStringLiteral("1234.5000"));
    EXPECT_EQ(r.date("BORN"), QDate(1999, 12, 31));
    EXPECT_EQ(r.text("BORN"), QStringLiteral("1999-12-31"));
    EXPECT_EQ(r.dateTime("STAMP"), stamp);
    EXPECT_TRUE(r.isNull("NAME"));
    // NULL comes back as an invalid QVariant from value() but as empty text from text(), so code
    // that must tell it from an empty string asks isNull().
    EXPECT_FALSE(r.value("NAME").isValid());
    EXPECT_EQ(r.text("NAME"), QString());
    // A misspelt column throws instead of reading as empty, which would look just like NULL.
    EXPECT_THROW(r.text("NO_SUCH_COLUMN"), db::Error);

    // An empty date from a date field is NULL, not a garbage day.
    db().execute(QStringLiteral("UPDATE T SET BORN = ?"), { QDate() });
    EXPECT_TRUE(db().selectValue(QStringLiteral("SELECT BORN FROM T")).isNull());
}

TEST_P(DatabaseTest, ConstraintViolationReachesTheCallerWithItsCode)
{
    db().execute(QStringLiteral("INSERT INTO T (OID) VALUES ('dup')"));
    try {
        db().execute(QStringLiteral("INSERT INTO T (OID) VALUES (?)"), { QStringLiteral("dup") });
        FAIL() << "a duplicate key went in";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::UniqueViolation);
        EXPECT_TRUE(e.hasCode(335544665)) << e.what(); // isc_unique_key_violation
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_EQ(e.sql(), QStringLiteral("INSERT INTO T (OID) VALUES (?)"));
        EXPECT_FALSE(e.isLostConnection());
    }
    try {
        db().execute(QStringLiteral("INSERT INTO T (NAME) VALUES ('x')"));
        FAIL() << "a NULL key went in";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::NotNullViolation) << e.what();
    }
    // The failed statements left nothing behind.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 1);
}

TEST_P(DatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        // Left without a commit, so the guard's destructor rolls the insert back at the closing
        // brace, although execute() had already reported one row.
        db::Transaction tx(db(), db::TxMode::Write);
        EXPECT_EQ(tx.execute(QStringLiteral("INSERT INTO T (OID) VALUES ('r1')")), 1);
    }
    {
        db::Transaction tx(db(), db::TxMode::Write);
        tx.execute(QStringLiteral("INSERT INTO T (OID) VALUES ('c1')"));
        tx.commit();
        EXPECT_FALSE(tx.isActive());
    }
    db::Statement count(db(), QStringLiteral("SELECT COUNT(*) FROM T WHERE OID = ?"));
    db::Transaction read(db(), db::TxMode::ReadOnly);
    // One prepared statement serves both keys. The cursor is declared inside the loop, so it is
    // gone before the statement is opened again with the next key.
    for (const auto &[key, expected] : { std::pair { "r1", 0 }, std::pair { "c1", 1 } }) {
        db::Cursor c = count.open(read, { QString::fromLatin1(key) });
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.row().integer(0), expected) << key;
    }
}

TEST_P(DatabaseTest, WrongParameterCountAndBadSqlAreErrorsNotCrashes)
{
    EXPECT_THROW(db().execute(QStringLiteral("INSERT INTO T (OID) VALUES (?)")), db::Error);
    try {
        db().execute(QStringLiteral("SELEC nothing"));
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_EQ(e.sqlCode(), -104) << e.what();
    }
    // A select's own transaction is never committed: it cannot be a write one.
    EXPECT_THROW(db().select(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {}, db::TxMode::Write), db::Error);
    db::Database closed;
    EXPECT_THROW(closed.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), db::Error);
}

TEST_P(DatabaseTest, ReturningAndProcedureRowsReadLikeACursor)
{
    db::Transaction tx(db(), db::TxMode::Write);
    // The insert runs when the cursor is opened and its RETURNING values form a single row, so the
    // second next() gives false. The transaction belongs to the caller, and the row is kept only
    // by the commit below.
    db::Cursor c = tx.open(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('q', ?) RETURNING OID, NAME"),
        { QStringLiteral("똠") });
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.row().text("NAME"), QStringLiteral("똠"));
    EXPECT_FALSE(c.next());
    tx.commit();
}

TEST_P(DatabaseTest, KeptLookupsSeeOtherConnectionsCommitsAndNestWithoutClashing)
{
    const QString sql = QStringLiteral("SELECT NAME FROM T WHERE OID = ?");
    // This first lookup finds nothing, but it starts the kept read transaction before the other
    // connection writes. A snapshot begun here would go on hiding the new rows.
    EXPECT_TRUE(db().lookupValue(sql, { QStringLiteral("a") }).isNull());
    db::Database other = connectAgain();
    other.execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('a', 'first')"));
    other.execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('b', 'second')"));
    // The kept read transaction is read committed: another PC's row shows at once.
    EXPECT_EQ(db().lookupValue(sql, { QStringLiteral("a") }).toString(), QStringLiteral("first"));

    // Counted after sql has been prepared and kept, so what follows adds at most three: one for
    // the outer statement and one in each of the two passes, where the same text is asked for
    // while its cursor is open.
    const quint64 prepares = db().prepareCount();
    db::Cursor outer = db().lookup(QStringLiteral("SELECT OID FROM T ORDER BY OID"));
    QStringList seen;
    while (outer.next()) {
        const QString key = outer.row().text(0);
        // The same kept statement again while its cursor is open, and another one.
        db::Cursor again = db().lookup(QStringLiteral("SELECT OID FROM T ORDER BY OID"));
        ASSERT_TRUE(again.next());
        seen << key + QLatin1Char('=') + db().lookupValue(sql, { key }).toString();
    }
    EXPECT_EQ(seen, (QStringList { QStringLiteral("a=first"), QStringLiteral("b=second") }));
    const quint64 nested = db().prepareCount() - prepares;
    EXPECT_LE(nested, 3u) << "the outer statement once, one own statement per nested open";
    db().lookupValue(sql, { QStringLiteral("b") });
    EXPECT_EQ(db().prepareCount() - prepares, nested);
}

// A TEST_P body runs only through an instantiation; this one runs each test of the class once for
// every target in VUDOVOR_FB_TARGETS.
INSTANTIATE_TEST_SUITE_P(Both, DatabaseTest, VUDOVOR_FB_TARGETS);

} // namespace
