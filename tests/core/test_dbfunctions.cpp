/*
 * Runs the row-writing, counting, listing, reassigning and key-making helpers against real
 * Firebird tables. The DbFunctionsTest cases begin with three customers and a TDbContext that
 * joins the database to a user's scope. A case adjusts that scope, calls a helper, then reads the
 * tables back with plain SQL, so an expectation does not rest only on what the helper reports.
 * Steps within a case build on each other: later counts include rows that earlier calls moved or
 * deleted. The OidTest cases need a second connection instead, because their keys must differ
 * between writers.
 */
#include "fbfixture.h"
#include "printers.h"
#include "unDbFunctions.h"

#include <QSet>
#include <gtest/gtest.h>

namespace
{

// The tables the helpers touch, with only the columns they use.
void createTables(db::Database &db)
{
    // Most text columns default to '' so that an insert may leave them out and still hold blanks
    // instead of NULL, as user U3 does with RESIGN. DAILY and DAILYDOC are absent on purpose: the
    // reassignment case counts on them failing.
    const char *ddl[] = {
        "CREATE SEQUENCE GEN_OID",
        "CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20), NAME "
        "CHAR(20),"
        " CONCERN1 CHAR(30), CONCERN2 CHAR(40), DDID CHAR(20) DEFAULT '', DDNAME CHAR(20) DEFAULT '',"
        " SOSOCK CHAR(20) DEFAULT '')",
        "CREATE TABLE CASH (OID CHAR(20) NOT NULL PRIMARY KEY, ADDROID CHAR(20), USERID CHAR(20),"
        " DDID CHAR(20) DEFAULT '', DDNAME CHAR(20) DEFAULT '', SOSOCK CHAR(20) DEFAULT '')",
        "CREATE TABLE USERINFO (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), NAME CHAR(20),"
        " HPHONE CHAR(13), RESIGN CHAR(6) DEFAULT '', SOSOCK CHAR(20) DEFAULT '')",
        "CREATE TABLE ITEMS (OID CHAR(20) NOT NULL PRIMARY KEY, ITEMOID INTEGER, DOC CHAR(100), SORTNO "
        "INTEGER,"
        " DDNAME CHAR(20) DEFAULT '', SOSOCK CHAR(20) DEFAULT '')",
        "CREATE TABLE CTI (OID CHAR(20) NOT NULL PRIMARY KEY, STATE CHAR(10), DDNAME CHAR(20) DEFAULT '')",
        "CREATE TABLE CONCERN1 (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20),"
        " CONCERN1 CHAR(30))",
        "CREATE TABLE CONCERN2 (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20),"
        " CONCERN1 CHAR(30), CONCERN2 CHAR(40))",
    };
    for (const char *sql : ddl) {
        db.execute(QString::fromUtf8(sql));
    }
}

// USERID and OFFICEID are not set here and have no default, so they stay NULL. Ownership in these
// tests rests on DDNAME (the manager) and SOSOCK (the team).
void addCustomer(db::Database &db, const QString &oid, const QString &name, const QString &ddname,
    const QString &team, const QString &concern1 = {}, const QString &concern2 = {})
{
    db.execute(
        QStringLiteral(
            "INSERT INTO ADDR (OID, NAME, DDNAME, SOSOCK, CONCERN1, CONCERN2) VALUES (?, ?, ?, ?, ?, ?)"),
        { oid, name, ddname, team, concern1, concern2 });
}

// Gives the first column of each row in the order the query returns them, so a query that can
// yield several rows needs ORDER BY. The columns are CHAR and padded by the engine; expectations
// such as "A1" rely on text() dropping the trailing blanks. Padding inside a concatenation is not
// trailing, which is why those queries use TRIM.
QStringList column(db::Database &db, const QString &sql)
{
    QStringList out;
    db::Cursor c = db.select(sql);
    while (c.next()) {
        out << c.row().text(0);
    }
    return out;
}

// Three customers: two of 김똠 (team 영업1), one of 이햏 (team 영업2).
class DbFunctionsTest : public FbEmbeddedTest
{
protected:
    void SetUp() override
    {
        FbEmbeddedTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function. Without
        // this check the code below would go on to use a database that was not opened.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        createTables(db());
        addCustomer(db(), QStringLiteral("A1"), QStringLiteral("가"), QStringLiteral("김똠"),
            QStringLiteral("영업1"));
        addCustomer(db(), QStringLiteral("A2"), QStringLiteral("나"), QStringLiteral("김똠"),
            QStringLiteral("영업1"));
        addCustomer(db(), QStringLiteral("A3"), QStringLiteral("다"), QStringLiteral("이햏"),
            QStringLiteral("영업2"));
        ctx.db = db();
        // In own mode 김똠 reaches A1 and A2 but not A3, and most row counts below follow from that
        // split.
        ctx.user = TOwnerScope { QStringLiteral("kim"), QStringLiteral("OF1"), QStringLiteral("김똠"),
            QStringLiteral("영업1"), amOwn, true, true };
    }
    // Built anew for each test, so a case may change the mode, team or rights without restoring
    // them.
    TDbContext ctx;
};

} // namespace

// Two connections (two PCs) making keys in the same second get different keys.
class OidTest : public FbTest
{
};

TEST_P(OidTest, TwoWritersInTheSameSecondGetDifferentKeys)
{
    createTables(db());
    db::Database other = connectAgain();
    // Both connections get the same fixed time, so the date and time part of the keys is equal and
    // only the counter can tell them apart.
    const QDateTime second(QDate(2024, 3, 7), QTime(14, 5, 9));
    QSet<QString> keys;
    for (int i = 0; i < 20; ++i) {
        keys << NewOid(db(), second) << NewOid(other, second);
    }
    // A repeated key would be swallowed by the set and make it smaller than 20 rounds times 2
    // writers.
    EXPECT_EQ(keys.size(), 40);
    for (const QString &key : std::as_const(keys)) {
        EXPECT_EQ(key.size(), 20);
        // The prefix takes 14 characters, which leaves six digits of the twenty for the counter.
        EXPECT_TRUE(key.startsWith(QStringLiteral("240307:140509:"))) << key.toStdString();
    }
}

// The call log's reserved blocks beside single keys and another PC's blocks:
// a block running out mid-second takes the next, and no key repeats.
TEST_P(OidTest, ReservedBlocksNeverOverlapOtherWriters)
{
    createTables(db());
    db::Database other = connectAgain();
    const QDateTime second(QDate(2024, 3, 7), QTime(14, 5, 9));
    // The sizes 3 and 5 make the blocks run out at different rounds. Twenty keys need seven blocks
    // of 3, the last one partly used, and exactly four blocks of 5.
    TOidBlock mine(3);
    TOidBlock theirs(5);
    QSet<QString> keys;
    for (int i = 0; i < 20; ++i) {
        keys << mine.take(db(), second) << theirs.take(other, second) << NewOid(other, second);
    }
    EXPECT_EQ(keys.size(), 60);
}
INSTANTIATE_TEST_SUITE_P(Both, OidTest, VUDOVOR_FB_TARGETS);

// Six digits of date, six of time, six of counter and two colons fill the CHAR(20) key columns
// exactly. The counter is taken modulo 1000000, so 12345678 becomes 345678 and 1000000 starts
// again at 000000. Wrapping keeps the length fixed, at the price that numbers a million apart look
// alike within one second.
TEST(Oid, FormatKeepsTwentyCharactersAndWrapsTheCounter)
{
    const QDateTime t(QDate(2024, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(FormatOid(t, 3), QStringLiteral("240307:140509:000003"));
    EXPECT_EQ(FormatOid(t, 1000000), QStringLiteral("240307:140509:000000"));
    EXPECT_EQ(FormatOid(t, 12345678), QStringLiteral("240307:140509:345678"));
    // 999999 is the last counter before the wrap, and the year 2009 must keep its leading zero as
    // 09.
    EXPECT_EQ(FormatOid(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 59)), 999999),
        QStringLiteral("091231:235959:999999"));
}

// AND binds tighter than OR in SQL. A filter put in front without brackets, DDNAME = '김똠' AND NAME
// = '가' OR NAME = '다', would let A3 through, so the caller's condition has to be held together as
// one term.
TEST_F(DbFunctionsTest, UpdateRowsKeepsToTheUsersRowsEvenWithAnOrCondition)
{
    // "NAME = '가' OR NAME = '다'" names a row of 이햏; the filter must hold it back.
    const TDbWriteResult r = UpdateRows(ctx, QStringLiteral("ADDR"),
        SqlCondition { QStringLiteral("SET CONCERN1 = ?"), { QStringLiteral("VIP") } },
        SqlCondition {
            QStringLiteral("NAME = ? OR NAME = ?"), { QStringLiteral("가"), QStringLiteral("다") } });
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The condition names A1 and A3, and the owner filter leaves A1.
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT OID FROM ADDR WHERE CONCERN1 = 'VIP'")),
        QStringList { QStringLiteral("A1") });

    // Mode 0 changes every row the condition names; the text form of a condition works too.
    ctx.user.accessMode = amAll;
    // Now A1 and A3 both count. The call also shows that a lower-case table name is accepted and
    // that fromText copes with a leading WHERE.
    EXPECT_EQ(
        UpdateRows(ctx, QStringLiteral("addr"), SqlCondition { QStringLiteral("SET CONCERN2 = 'x'"), {} },
            SqlCondition::fromText(QStringLiteral("WHERE NAME = '가' OR NAME = '다'")))
            .rows,
        2);
}

// The call table (any case) and tables without owners are updated for whoever asks.
TEST_F(DbFunctionsTest, UpdateRowsLeavesCallAndOwnerlessTablesUnfiltered)
{
    // Both rows carry 이햏 while the user is 김똠 in own mode. With the owner filter applied, each
    // update below would find 0 rows instead of 1.
    db().execute(QStringLiteral("INSERT INTO CTI (OID, DDNAME) VALUES ('C1', '이햏')"));
    db().execute(
        QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, DOC, DDNAME) VALUES ('I1', 12, 'a', '이햏')"));
    const SqlCondition byKey { QStringLiteral("OID = ?"), { QStringLiteral("C1") } };
    for (const char *table : { "cti", "CTI", "Cti" }) {
        EXPECT_EQ(UpdateRows(ctx, QString::fromLatin1(table),
                      SqlCondition { QStringLiteral("SET STATE = ?"), { QString::fromLatin1(table) } }, byKey)
                      .rows,
            1)
            << table;
    }
    // An empty condition means the whole table. ITEMS has a DDNAME column here, filled with
    // another name, so the presence of that column is not what switches the filter on.
    EXPECT_EQ(
        UpdateRows(ctx, QStringLiteral("ITEMS"), SqlCondition { QStringLiteral("SET DOC = 'b'"), {} }, {})
            .rows,
        1);
    // The counterpart: ADDR is filtered, so naming A3 outright still changes nothing.
    EXPECT_EQ(UpdateRows(ctx, QStringLiteral("ADDR"), SqlCondition { QStringLiteral("SET NAME = 'b'"), {} },
                  SqlCondition { QStringLiteral("OID = 'A3'"), {} })
                  .rows,
        0);
}

TEST_F(DbFunctionsTest, UpdateFieldValueBindsTheValueAndFilters)
{
    // In team mode the rows are chosen by SOSOCK and not by the manager's name. Only A3 is in 영업2,
    // so the empty condition below changes one row although the user is still 김똠.
    ctx.user.accessMode = amTeam;
    ctx.user.team = QStringLiteral("영업2");
    // Pasted into the statement, the quote would end the literal and the rest would set NAME as
    // well. Bound as a parameter, the whole text lands in CONCERN1 and the names stay as they
    // were.
    const QString hostile = QStringLiteral("x', NAME = 'hacked");
    const TDbWriteResult r
        = UpdateFieldValue(ctx, QStringLiteral("ADDR"), {}, hostile, QStringLiteral("CONCERN1"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(
        column(db(), QStringLiteral("SELECT CONCERN1 FROM ADDR WHERE OID = 'A3'")), QStringList { hostile });
    EXPECT_EQ(column(db(), QStringLiteral("SELECT NAME FROM ADDR ORDER BY OID")),
        (QStringList { QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다") }));
    // A column name that is not a plain identifier never reaches the engine.
    EXPECT_FALSE(
        UpdateFieldValue(ctx, QStringLiteral("ADDR"), {}, 1, QStringLiteral("NAME = NAME, OID")).ok());
}

TEST_F(DbFunctionsTest, DeleteRowsNeedsTheRightAndKeepsToTheUsersRows)
{
    // The right is checked apart from the row filter. With it, an empty condition would delete A1
    // and A2; without it the answer is Denied, and the counts show that neither DeleteRows nor
    // ClearTable removed a row.
    ctx.user.deleteOk = false;
    TDbWriteResult r = DeleteRows(ctx, QStringLiteral("ADDR"), {});
    EXPECT_EQ(r.status, TDbWriteResult::Status::Denied);
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR")), 3);
    EXPECT_EQ(ClearTable(ctx, QStringLiteral("ADDR")).status, TDbWriteResult::Status::Denied);
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR")), 3);

    ctx.user.deleteOk = true;
    // The condition matches A1 and A3, and the filter then holds back A3, so one row goes. The
    // lower-case "where" is accepted like the upper-case one.
    r = DeleteRows(ctx, QStringLiteral("ADDR"), SqlCondition::fromText(QStringLiteral("where NAME <> '나'")));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT OID FROM ADDR ORDER BY OID")),
        (QStringList { QStringLiteral("A2"), QStringLiteral("A3") }));
}

// CountRows takes the database and not the context, so no owner filter applies. Its 0 can mean an
// empty result or a failed query, and a caller cannot tell which.
TEST_F(DbFunctionsTest, CountRowsAnswersZeroOnFailure)
{
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR"),
                  SqlCondition { QStringLiteral("DDNAME = ?"), { QStringLiteral("김똠") } }),
        2);
    EXPECT_EQ(CountRows(db(), QStringLiteral("NO_SUCH_TABLE")), 0);
    // The text is not a plain table name and gives 0; the count after it shows that ADDR is still
    // there.
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR; DROP TABLE ADDR")), 0);
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR")), 3);
}

TEST_F(DbFunctionsTest, WriteOnALostConnectionSaysNothingWasSaved)
{
    // Copies of a Database share one connection, so detaching this copy also cuts off ctx.db.
    db::Database gone = ctx.db;
    gone.detach();
    const TDbWriteResult r
        = UpdateRows(ctx, QStringLiteral("ADDR"), SqlCondition { QStringLiteral("SET NAME = 'x'"), {} }, {});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.contains(QStringLiteral("저장되지 않았습니다"))) << r.message.toStdString();
}

TEST_F(DbFunctionsTest, ListsByAccessMode)
{
    // 김똠 has resigned (퇴사), 이햏 has a blank RESIGN, and 박 gets the blank from the column default.
    // The lists below differ by who of these three is skipped.
    db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, HPHONE, RESIGN, SOSOCK) VALUES "
                                "('U1', 'kim', '김똠', '010-1234-5678', '퇴사', '영업1')"));
    db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, RESIGN, SOSOCK) VALUES ('U2', "
                                "'lee', '이햏', '', '영업2')"));
    db().execute(QStringLiteral(
        "INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES ('U3', 'park', '박', '영업1')"));
    // The optional last argument becomes the first entry of the list. An empty QString still adds
    // a blank entry, while leaving the argument out adds none.
    QStringList items;
    // Mode 1 lists the user himself even when he has resigned.
    FillManagerList(ctx, items, QString());
    EXPECT_EQ(items, (QStringList { QString(), QStringLiteral("김똠") }));
    // Team 영업1 holds 김똠 and 박. Unlike own mode, team mode skips the resigned 김똠.
    ctx.user.accessMode = amTeam;
    FillManagerList(ctx, items);
    EXPECT_EQ(items, QStringList { QStringLiteral("박") });
    ctx.user.accessMode = amAll;
    FillManagerList(ctx, items, QStringLiteral("전체"));
    EXPECT_EQ(items, (QStringList { QStringLiteral("전체"), QStringLiteral("박"), QStringLiteral("이햏") }));
    // With resigned members kept, all three appear. The size is 3 and not more because each call
    // replaces the previous content of the list.
    ctx.skipResigned = false;
    FillManagerList(ctx, items);
    EXPECT_EQ(items.size(), 3);

    EXPECT_EQ(UserPhoneByName(db(), QStringLiteral("김똠")), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(UserPhoneByName(db(), QStringLiteral("없는사람")), QString());

    // The rows are inserted against their SORTNO order, so the expected 영업1 before 영업2 shows the
    // sorting. Rows with ITEMOID 12 supply the teams; the row with 11 must not appear.
    db().execute(
        QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO) VALUES ('I1', 12, '영업2', 2)"));
    db().execute(
        QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO) VALUES ('I2', 12, '영업1', 1)"));
    db().execute(
        QStringLiteral("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO) VALUES ('I3', 11, '기타', 1)"));
    // Own mode offers only the blank entry, team mode adds the user's own team, and an unknown
    // mode such as 5 gives an empty list without even the blank.
    const std::pair<int, QStringList> teams[] = {
        { amAll, { QString(), QStringLiteral("영업1"), QStringLiteral("영업2") } },
        { amOwn, { QString() } },
        { amTeam, { QString(), QStringLiteral("영업1") } },
        { 5, {} },
    };
    for (const auto &[mode, expected] : teams) {
        ctx.user.accessMode = mode;
        FillTeamList(ctx, items);
        EXPECT_EQ(items, expected) << "mode " << mode;
    }

    ctx.user.accessMode = amOwn;
    // The flag turns the owner filter on: A1 and A2 share 영업1, which is listed once. With the flag
    // off, A3's team appears too, even in own mode.
    FillDistinctValues(ctx, QStringLiteral("ADDR"), QStringLiteral("SOSOCK"), items, true);
    EXPECT_EQ(items, QStringList { QStringLiteral("영업1") });
    FillDistinctValues(ctx, QStringLiteral("ADDR"), QStringLiteral("SOSOCK"), items, false, QString());
    EXPECT_EQ(items, (QStringList { QString(), QStringLiteral("영업1"), QStringLiteral("영업2") }));
    // A failing statement reaches the caller and leaves only the first item.
    EXPECT_THROW(FillDistinctValues(
                     ctx, QStringLiteral("NO_SUCH"), QStringLiteral("X"), items, false, QStringLiteral("-")),
        db::Error);
    EXPECT_EQ(items, QStringList { QStringLiteral("-") });
}

TEST_F(DbFunctionsTest, ReassignManagerMovesRowsToTheNewMember)
{
    // The new manager is given by name only; the id lee and team 영업2 expected in ADDR are looked
    // up from this row.
    db().execute(QStringLiteral(
        "INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES ('U2', 'lee', '이햏', '영업2')"));
    db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, DDNAME) VALUES ('C1', 'A1', '김똠')"));
    // CASH is there, DAILY and DAILYDOC are not: those fail, ADDR and CASH change.
    TDbWriteResult r = ReassignManager(ctx, QStringLiteral("김똠"), QStringLiteral("이햏"), true);
    // A1 and A2 in ADDR plus C1 in CASH make 3. The result is not ok because other tables failed,
    // yet these changes stay, so rows has to be read apart from ok().
    EXPECT_EQ(r.rows, 3);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(
        column(db(), QStringLiteral("SELECT TRIM(DDID) || '/' || TRIM(SOSOCK) FROM ADDR WHERE OID = 'A1'")),
        QStringList { QStringLiteral("lee/영업2") });
    EXPECT_EQ(CountRows(db(), QStringLiteral("CASH"),
                  SqlCondition { QStringLiteral("DDNAME = ?"), { QStringLiteral("이햏") } }),
        1);
    // An unknown new member stops the move before any row changes. The count of 3 is A1 and A2
    // from the first move plus A3, which was 이햏's from the start.
    EXPECT_FALSE(ReassignManager(ctx, QStringLiteral("이햏"), QStringLiteral("없는사람"), false).ok());
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDR"),
                  SqlCondition { QStringLiteral("DDNAME = ?"), { QStringLiteral("이햏") } }),
        3);

    // Here the caller passes id, name and team, so no USERINFO row for kim is needed. A1 belongs
    // to 이햏 by now and the user is 김똠 in own mode, yet both rows change: the owner filter does not
    // apply. The two rows are A1 itself and the CASH row whose ADDROID is A1.
    r = ReassignRecord(
        ctx, QStringLiteral("A1"), QStringLiteral("kim"), QStringLiteral("김똠"), QStringLiteral("영업1"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(
        column(db(),
            QStringLiteral("SELECT TRIM(USERID) || TRIM(DDID) || TRIM(DDNAME) || TRIM(SOSOCK) FROM CASH")),
        QStringList { QStringLiteral("kimkim김똠영업1") });
}

TEST_F(DbFunctionsTest, RebuildConcernTables)
{
    db().execute(QStringLiteral("UPDATE ADDR SET CONCERN1 = '친구', CONCERN2 = '학교' WHERE OID = 'A1'"));
    db().execute(QStringLiteral("UPDATE ADDR SET CONCERN1 = '친구', CONCERN2 = '동네' WHERE OID = 'A2'"));
    db().execute(QStringLiteral("UPDATE ADDR SET CONCERN1 = '거래처', CONCERN2 = '' WHERE OID = 'A3'"));
    // A leftover category that no customer uses; the rebuild has to remove it.
    db().execute(QStringLiteral("INSERT INTO CONCERN1 (OID, CONCERN1) VALUES ('old', '옛것')"));
    TDbWriteResult r = RebuildConcernTables(ctx);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // 친구 occurs at two customers but gives one row. Sorting by OID also shows that the keys were
    // handed out in the order of the values.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT CONCERN1 FROM CONCERN1 ORDER BY OID")),
        (QStringList { QStringLiteral("거래처"), QStringLiteral("친구") }));
    // CONCERN2 holds the distinct pairs, so 친구 appears twice with different second parts, and a
    // blank second part is kept as a pair of its own.
    EXPECT_EQ(
        column(db(),
            QStringLiteral("SELECT TRIM(CONCERN1) || '/' || TRIM(CONCERN2) FROM CONCERN2 ORDER BY OID")),
        (QStringList {
            QStringLiteral("거래처/"), QStringLiteral("친구/동네"), QStringLiteral("친구/학교") }));
    // Each row is stamped with the id and office of the user who ran the rebuild, taken from the
    // context.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT DISTINCT TRIM(USERID) || TRIM(OFFICEID) FROM CONCERN2")),
        QStringList { QStringLiteral("kimOF1") });

    // No customers: both tables end empty.
    db().execute(QStringLiteral("DELETE FROM ADDR"));
    ASSERT_TRUE(RebuildConcernTables(ctx).ok());
    EXPECT_EQ(CountRows(db(), QStringLiteral("CONCERN1")) + CountRows(db(), QStringLiteral("CONCERN2")), 0);
}

TEST_F(DbFunctionsTest, FailedRebuildKeepsTheOldCategories)
{
    db().execute(QStringLiteral("INSERT INTO CONCERN1 (OID, CONCERN1) VALUES ('old', '옛것')"));
    // The rebuild cannot finish without CONCERN2. The old CONCERN1 row must survive, so emptying
    // and refilling the two tables has to take effect together or not at all.
    db().execute(QStringLiteral("DROP TABLE CONCERN2"));
    EXPECT_FALSE(RebuildConcernTables(ctx).ok());
    EXPECT_EQ(column(db(), QStringLiteral("SELECT CONCERN1 FROM CONCERN1")),
        QStringList { QStringLiteral("옛것") });
}
