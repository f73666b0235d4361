// The repair tools on small fixtures: the rows of one day, the number
// reformat with its long values and failing tables, the demo customers.
#include "custtoolssupport.h"
#include "unDataRepair.h"
#include "unSubfunction.h"

namespace
{

class DataRepairDb : public CustToolsDb
{
protected:
    // Returns the keys sorted, so that lists taken before and after a deletion can be compared
    // directly.
    QStringList oids(const QString &table)
    {
        QStringList out;
        db::Cursor c = db().select(QStringLiteral("SELECT OID FROM ") + table + QStringLiteral(" ORDER BY OID"));
        while (c.next()) {
            out << c.row().text(0);
        }
        return out;
    }
    // Customers and calls around 2024-03-05, by key, registration, change
    // and call start.
    void fillDays()
    {
        // Each customer matches 2024-03-05 in two of the three ways and misses it in the third:
        // the first by EDATE, the second by key, the third by WDATE. Choosing the wrong column
        // therefore gives a different pair of rows.
        addCustomer("240305:101010:000001", "가", { { "WDATE", "2024-03-05" }, { "EDATE", "2024-03-09" }, { "DDNAME", "김똠" } });
        addCustomer("240306:101010:000002", "나", { { "WDATE", "2024-03-05" }, { "EDATE", "2024-03-05" }, { "DDNAME", "이햏" } });
        addCustomer("240305:111111:000003", "다", { { "WDATE", "2024-03-04" }, { "EDATE", "2024-03-05" }, { "DDNAME", "김똠" } });
        // The calls sit on the edges of the day: its first second, its last second, and midnight
        // of the next day, which no longer belongs to it. The first call has a key from another
        // day, and the third has the right key but the wrong start time.
        for (const auto &[oid, cstime] : { std::pair { "240301:000000:000001", "2024-03-05 00:00:00" },
                 std::pair { "240305:000000:000002", "2024-03-05 23:59:59" },
                 std::pair { "240305:000000:000003", "2024-03-06 00:00:00" } }) {
            db().execute(QStringLiteral("INSERT INTO CTI (OID, CSTIME) VALUES (?, ?)"), { oid, cstime });
        }
    }
};

} // namespace

TEST_P(DataRepairDb, RowsOfOneDayByTableAndDate)
{
    const QDate day(2024, 3, 5);
    struct Case {
        const char *table;
        TDayColumn by;
        // Keys the deletion must remove; the size of this list is also the expected count.
        QStringList gone;
    };
    // ADDR has a column for each choice, so its three answers differ. For CTI, Wdate and Edate
    // give the same rows, both going by the call start, while Oid goes by the date at the front of
    // the key (240305).
    const QList<Case> cases {
        { "ADDR", TDayColumn::Wdate, { "240305:101010:000001", "240306:101010:000002" } },
        { "ADDR", TDayColumn::Edate, { "240305:111111:000003", "240306:101010:000002" } },
        { "ADDR", TDayColumn::Oid, { "240305:101010:000001", "240305:111111:000003" } },
        { "CTI", TDayColumn::Wdate, { "240301:000000:000001", "240305:000000:000002" } },
        { "CTI", TDayColumn::Edate, { "240301:000000:000001", "240305:000000:000002" } },
        { "CTI", TDayColumn::Oid, { "240305:000000:000002", "240305:000000:000003" } },
    };
    for (const Case &c : cases) {
        // Each case deletes rows and fillDays() inserts the same keys again, so the fixture is set
        // up anew; rows left from the previous case would distort the lists.
        SetUp();
        fillDays();
        const QString table = QLatin1String(c.table);
        QStringList left = oids(table);
        // Counting comes before deleting and must announce the number of rows that the deletion
        // then reports.
        EXPECT_EQ(CountDayRows(db(), ctx.user, table, c.by, day), c.gone.size()) << c.table << int(c.by);
        const TDbWriteResult r = DeleteDayRows(db(), ctx.user, table, c.by, day);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.rows, c.gone.size());
        // Taking the expected keys out of the earlier list checks both sides at once: the right
        // rows are gone and no others are.
        for (const QString &g : c.gone) {
            left.removeAll(g);
        }
        EXPECT_EQ(oids(table), left) << c.table << int(c.by);
    }
}

TEST_P(DataRepairDb, DayRowsWithinRightsAndFilter)
{
    fillDays();
    const QDate day(2024, 3, 5);
    // Works on a copy, so ctx.user keeps its right to delete for the calls below.
    TOwnerScope noDelete = ctx.user;
    noDelete.deleteOk = false;
    EXPECT_EQ(DeleteDayRows(db(), noDelete, "ADDR", TDayColumn::Wdate, day).status, TDbWriteResult::Status::Denied);
    // USERINFO is refused even to a user who may delete, so the table name itself is checked.
    EXPECT_EQ(DeleteDayRows(db(), ctx.user, "USERINFO", TDayColumn::Wdate, day).status, TDbWriteResult::Status::Denied);
    // A refusal must come before anything is deleted: all three customers are still there.
    EXPECT_EQ(oids("ADDR").size(), 3);
    // A limited user counts and deletes only his own rows.
    EXPECT_EQ(CountDayRows(db(), ToolsUser(amOwn), "ADDR", TDayColumn::Wdate, day), 1);
    // Two customers have this WDATE, but only the first belongs to 김똠. The second stays because of
    // its owner, the third because of its date, although it is his.
    ASSERT_TRUE(DeleteDayRows(db(), ToolsUser(amOwn), "ADDR", TDayColumn::Wdate, day).ok());
    EXPECT_EQ(oids("ADDR"), QStringList({ "240305:111111:000003", "240306:101010:000002" }));
}

TEST_P(DataRepairDb, ReformatRewritesEveryNumberColumnAndKeepsWhatDoesNotFit)
{
    addCustomer("a1", "가", { { "HPHONE", "010)1234-0001" }, { "TEL1", "02) 123-4567" }, { "FAX2", "031)555-1234" } });
    addCustomer("a2", "나"); // no numbers: nothing to write
    // A value longer than the working form stays; the other columns of the
    // row still change.
    addCustomer("a3", "다", { { "TEL2", "02)123-4567 내선 1234 (야간)" }, { "TEL3", "0505)12345-67890" }, { "TEL1", "02)555-1234" } });
    db().execute(QStringLiteral("INSERT INTO FAMILY (OID, ADDROID, EXT1) VALUES ('f1', 'a1', '010)9999-0000')"));
    db().execute(QStringLiteral("INSERT INTO CTI (OID, CSTIME, TELNO, CALLER, CALLEE, TRUNKNUM) VALUES ('c1', '2024-03-05 10:00:00', '02)123-4567', '', '', '')"));
    QStringList log;
    // The 1 selects the number form and is the same value given to FormatPhone() in the checks
    // below.
    const TReformatResult r = ReformatPhoneNumbers(db(), ctx.user, 1, nullptr, [&](const QString &l) { log << l; });
    ASSERT_TRUE(r.ok()) << r.summary().toStdString();
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), FormatPhone("010)1234-0001", 1));
    // Pins the result as a literal; comparing with FormatPhone() alone would still pass if the
    // formatter itself changed.
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), "010-1234-0001");
    EXPECT_EQ(value("ADDR", "a1", "TEL1"), FormatPhone("02) 123-4567", 1));
    EXPECT_EQ(value("ADDR", "a1", "FAX2"), FormatPhone("031)555-1234", 1));
    EXPECT_EQ(value("ADDR", "a3", "TEL2"), "02)123-4567 내선 1234 (야간)");
    EXPECT_EQ(value("ADDR", "a3", "TEL3"), FormatPhone("0505)12345-67890", 1));
    EXPECT_EQ(value("ADDR", "a3", "TEL1"), FormatPhone("02)555-1234", 1));
    EXPECT_EQ(value("FAMILY", "f1", "EXT1"), FormatPhone("010)9999-0000", 1));
    EXPECT_EQ(value("CTI", "c1", "TELNO"), FormatPhone("02)123-4567", 1));
    // One entry per table, in the order they are worked through: ADDR comes first, and the
    // failing-table test relies on FAMILY being second.
    ASSERT_EQ(r.tables.size(), 3);
    EXPECT_EQ(r.tables[0].rows, 3);
    // Counts rows, not values: a1 has three numbers rewritten and a3 two, yet together they count
    // as 2. Customer a2 is read but has nothing to write.
    EXPECT_EQ(r.tables[0].changed, 2);
    // At least the long TEL2 of a3 was left as it stood.
    EXPECT_GE(r.tables[0].kept, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("[ADDR] 1 번째: [ 010)1234-0001 -> 010-1234-0001 ]변환됨")))
        << log.join('\n').toStdString();
    // Run again: the stored form is stable, nothing more changes.
    EXPECT_EQ(ReformatPhoneNumbers(db(), ctx.user, 1).tables[0].changed, 0);
}

TEST_P(DataRepairDb, ReformatRefusalsAndAFailingTable)
{
    addCustomer("a1", "가", { { "HPHONE", "010)1234-0001" }, { "DDNAME", "김똠" } });
    addCustomer("a2", "나", { { "HPHONE", "010)1234-0002" }, { "DDNAME", "이햏" } });
    TOwnerScope reader = ctx.user;
    reader.writeOk = false;
    TReformatResult r = ReformatPhoneNumbers(db(), reader, 1);
    // Without the write right the run is refused as a whole: it reports denied, is not complete,
    // and leaves the numbers untouched.
    EXPECT_TRUE(r.denied);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), "010)1234-0001");

    // A limited user rewrites his own rows only, so the run is not complete.
    r = ReformatPhoneNumbers(db(), ToolsUser(amOwn), 1);
    EXPECT_TRUE(r.ok());
    // ok() and complete say different things. Nothing failed here, but the row of 이햏 was left out,
    // so a caller must look at both before reporting that everything was converted.
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), "010-1234-0001");
    EXPECT_EQ(value("ADDR", "a2", "HPHONE"), "010)1234-0002");

    // A table missing a number column fails and is reported; the others still run.
    db().execute(QStringLiteral("ALTER TABLE FAMILY DROP EXT1"));
    r = ReformatPhoneNumbers(db(), ctx.user, 1);
    // The column is put back right after the run and before the checks, because a failing ASSERT
    // below would leave the test with the table still altered.
    db().execute(QStringLiteral("ALTER TABLE FAMILY ADD EXT1 CHAR(40)"));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.tables.size(), 3);
    EXPECT_FALSE(r.tables[1].ok);
    // The table after the failed one was still processed, so one error does not end the run.
    EXPECT_TRUE(r.tables[2].ok);
    EXPECT_TRUE(r.summary().contains(QStringLiteral("[FAMILY]")));
    // This number was skipped in the limited run above and is converted now, although another
    // table failed in the same run.
    EXPECT_EQ(value("ADDR", "a2", "HPHONE"), "010-1234-0002");
}

TEST_P(DataRepairDb, DemoCustomersNumberedFromOne)
{
    // Both values arrive as text, as typed: the middle block of the mobile number and the number
    // of customers.
    TDemoResult r = AppendDemoCustomers(db(), ctx.user, QStringLiteral("1234"), QStringLiteral("3"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.inserted, 3);
    QStringList rows;
    db::Cursor c = db().select(QStringLiteral("SELECT NAME, HPHONE FROM ADDR ORDER BY NAME"));
    while (c.next()) {
        rows << c.row().text(0) + QLatin1Char(' ') + c.row().text(1);
    }
    // The running number fills the last four digits of both name and mobile number, padded with
    // zeros, so sorting by name gives the order of numbering.
    EXPECT_EQ(rows, QStringList({ "이름0001 010)1234-0001", "이름0002 010)1234-0002", "이름0003 010)1234-0003" }));
    // An empty, non-numeric or zero count is not an error: the call succeeds and inserts nothing.
    for (const char *count : { "", "abc", "0" }) {
        r = AppendDemoCustomers(db(), ctx.user, QStringLiteral("1234"), QLatin1String(count));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.inserted, 0);
    }
    // An error part-way keeps the rows inserted before it.
    r = AppendDemoCustomers(db(), ctx.user, QString(40, QLatin1Char('9')), QStringLiteral("2"));
    // A middle block of 40 digits makes the insert fail; the failure comes back as ok being false
    // with a text, not as an exception.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    // The three customers of the first call are still there, and the failed call added none.
    EXPECT_EQ(oids("ADDR").size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Both, DataRepairDb, VUDOVOR_FB_TARGETS);
