// Staff reassignment on a fixture of customers, cash, diary and schedule
// rows: what passes to the new member, what stays, and what is refused.
#include "custtoolssupport.h"
#include "unStaffReassign.h"

namespace
{

// Runs ReassignStaff and ReassignListed against a database and reads the tables back by the name
// in DDNAME. SetUp gives each customer n a cash row c&lt;n&gt; with the same name and team, so a
// hand-over of customers can be checked in CASH with the same list of keys. Only 김똠 and 이햏 have a
// USERINFO row; the refusal tests rely on a name that has none. The tests change rows in place, so
// a test that needs the starting state twice calls SetUp again.
class ReassignDb : public CustToolsDb
{
protected:
    void SetUp() override
    {
        CustToolsDb::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        for (const auto &[oid, id, name, team] : { std::tuple { "u1", "kim", "김똠", "영업햏" },
                 std::tuple { "u2", "lee", "이햏", "기술팀" } }) {
            db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES (?, ?, ?, ?)"),
                { QString::fromUtf8(oid), QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(team) });
        }
        // Customers 1-3 in 김똠's charge (3 in another team), 4 in 박똠's.
        const QList<std::tuple<const char *, const char *, const char *>> customers { { "1", "김똠", "영업햏" },
            { "2", "김똠", "영업햏" }, { "3", "김똠", "총무팀" }, { "4", "박똠", "영업햏" } };
        for (const auto &[oid, dd, team] : customers) {
            addCustomer(QLatin1String(oid), QStringLiteral("고객") + QLatin1String(oid),
                { { "DDNAME", QString::fromUtf8(dd) }, { "SOSOCK", QString::fromUtf8(team) } });
            db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, DDNAME, SOSOCK) VALUES (?, ?, ?, ?)"),
                { QString(QStringLiteral("c") + QLatin1String(oid)), QString::fromUtf8(oid), QString::fromUtf8(dd), QString::fromUtf8(team) });
        }
        // One row in each of these tables, so that handing over all of 김똠's work adds up to 3 + 3
        // + 1 + 1 rows.
        db().execute(QStringLiteral("INSERT INTO DAILY (OID, DDNAME, SOSOCK) VALUES ('d1', ?, ?)"), { QStringLiteral("김똠"), QStringLiteral("영업햏") });
        db().execute(QStringLiteral("INSERT INTO DAILYDOC (OID, DDNAME, SOSOCK) VALUES ('w1', ?, ?)"), { QStringLiteral("김똠"), QStringLiteral("영업햏") });
    }
    // The table name is joined into the statement, so pass a literal; the member's name is bound.
    // Sorting by OID lets callers compare whole lists, and a member without rows gives an empty
    // list.
    QStringList inCharge(const QString &table, const QString &name)
    {
        QStringList out;
        db::Cursor c = db().select(QStringLiteral("SELECT OID FROM ") + table + QStringLiteral(" WHERE DDNAME = ? ORDER BY OID"), { name });
        while (c.next()) {
            out << c.row().text(0);
        }
        return out;
    }
};

} // namespace

TEST_P(ReassignDb, MemberToMemberOverEveryTableWithinTheFilter)
{
    TDbWriteResult r = ReassignStaff(db(), ctx.user, QStringLiteral("김똠"), QStringLiteral("이햏"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The count runs over all four tables, so the cash, DAILY and DAILYDOC rows are in it: 8 in
    // all.
    EXPECT_EQ(r.rows, 3 + 3 + 1 + 1);
    EXPECT_EQ(inCharge("ADDR", "이햏"), QStringList({ "1", "2", "3" }));
    EXPECT_EQ(inCharge("CASH", "이햏"), QStringList({ "c1", "c2", "c3" }));
    EXPECT_EQ(inCharge("DAILY", "이햏"), QStringList({ "d1" }));
    EXPECT_EQ(inCharge("DAILYDOC", "이햏"), QStringList({ "w1" }));
    // The id and the team come from the new member's USERINFO row, not from the old row.
    EXPECT_EQ(value("ADDR", "1", "DDID"), "lee");
    EXPECT_EQ(value("ADDR", "1", "SOSOCK"), "기술팀");

    // A team-limited user hands over only his team's rows: customer 3 stays.
    r = ReassignStaff(db(), ToolsUser(amTeam, "x", "기술팀"), QStringLiteral("이햏"), QStringLiteral("김똠"));
    ASSERT_TRUE(r.ok());
    // The first hand-over gave all three customers 이햏's team, 기술팀, so customer 3 is within this
    // scope too, although it began in 총무팀.
    EXPECT_EQ(inCharge("ADDR", "김똠"), QStringList({ "1", "2", "3" }));
    r = ReassignStaff(db(), ToolsUser(amTeam, "x", "영업햏"), QStringLiteral("김똠"), QStringLiteral("이햏"));
    ASSERT_TRUE(r.ok());
    // Going back to 김똠 put the rows in his team, 영업햏, which is why this scope now reaches all of
    // them.
    EXPECT_EQ(inCharge("ADDR", "김똠"), QStringList());
}

TEST_P(ReassignDb, RefusalsChangeNothing)
{
    // A copy, so that the other cases keep a user who may write.
    TOwnerScope reader = ctx.user;
    reader.writeOk = false;
    struct Case {
        TOwnerScope user;
        const char *from, *to;
    };
    // No old name, no new name, a new name without a USERINFO row, and a user without the right to
    // write.
    for (const Case &c : { Case { ctx.user, "", "이햏" }, Case { ctx.user, "김똠", "" },
             Case { ctx.user, "김똠", "없는사람" }, Case { reader, "김똠", "이햏" } }) {
        const TDbWriteResult r = ReassignStaff(db(), c.user, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(r.status, TDbWriteResult::Status::Denied) << c.from << c.to;
        EXPECT_FALSE(r.message.isEmpty());
    }
    EXPECT_EQ(ReassignListed(db(), ctx.user, { true, { "1" }, {} }, QStringLiteral("없는사람")).status,
        TDbWriteResult::Status::Denied);
    // Looked at once after all five refusals: a row moved by any of them would be missing here.
    EXPECT_EQ(inCharge("ADDR", "김똠"), QStringList({ "1", "2", "3" }));
    EXPECT_EQ(inCharge("CASH", "김똠"), QStringList({ "c1", "c2", "c3" }));
}

TEST_P(ReassignDb, ListedRowsByConditionOrExactlyTheLoadedKeys)
{
    // Once ADDR is updated this condition no longer matches the customers handed over, so their
    // cash rows cannot be found by asking it again afterwards.
    const SqlCondition byKim { QStringLiteral("DDNAME = ?"), { QStringLiteral("김똠") } };
    struct Case {
        const char *what;
        TListTarget target;
        QStringList handed;
    };
    const QList<Case> cases {
        // An unlimited listing: every row of its condition, cash rows too,
        // although the condition names the member being replaced.
        { "condition", { false, {}, byKim }, { "1", "2", "3" } },
        // A limited listing of the same condition: only the loaded rows.
        { "keys", { true, { "2", "4" }, byKim }, { "2", "4" } },
    };
    for (const Case &c : cases) {
        // Puts the rows back in 김똠's charge; otherwise the second case would also find customers 1
        // and 3 with 이햏.
        SetUp();
        const TDbWriteResult r = ReassignListed(db(), ctx.user, c.target, QStringLiteral("이햏"));
        ASSERT_TRUE(r.ok()) << c.what;
        // Here the count is of customers only; the cash rows that move along are not in it.
        EXPECT_EQ(r.rows, c.handed.size()) << c.what;
        // In the "keys" case customer 4 belongs to 박똠 and does not meet the condition, yet passes:
        // with the limited flag set the keys alone decide.
        EXPECT_EQ(inCharge("ADDR", "이햏"), c.handed) << c.what;
        QStringList cash;
        for (const QString &k : c.handed) {
            cash << QStringLiteral("c") + k;
        }
        EXPECT_EQ(inCharge("CASH", "이햏"), cash) << c.what;
        EXPECT_EQ(value("ADDR", c.handed.first(), "USERID"), "lee") << c.what;
    }
    // More keys than one IN list holds.
    SetUp();
    // The two real keys stand first and last among 1202, so handling only the first or only the
    // last part of the list would lose one of them.
    QStringList many { "1" };
    for (int i = 0; i < 1200; ++i) {
        many << QStringLiteral("none%1").arg(i);
    }
    many << "3";
    const TDbWriteResult r = ReassignListed(db(), ToolsUser(amOwn), { true, many, {} }, QStringLiteral("이햏"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(inCharge("ADDR", "이햏"), QStringList({ "1", "3" }));
}

TEST_P(ReassignDb, ACancelledHandOverRollsBack)
{
    TJobControl control;
    control.cancel();
    const TDbWriteResult r = ReassignStaff(db(), ctx.user, QStringLiteral("김똠"), QStringLiteral("이햏"), &control);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(inCharge("ADDR", "김똠"), QStringList({ "1", "2", "3" }));
    // Cancelled after the first table was updated: nothing of it stays either.
    int reports = 0;
    // The callback refers to the control it is built into; that works because it is called only
    // once the hand-over reports, after construction.
    TJobControl late([&](qint64, qint64, const QString &) {
        if (++reports == 2) {
            late.cancel();
        }
    });
    EXPECT_FALSE(ReassignStaff(db(), ctx.user, QStringLiteral("김똠"), QStringLiteral("이햏"), &late).ok());
    EXPECT_EQ(inCharge("ADDR", "김똠"), QStringList({ "1", "2", "3" }));
}

// Runs each TEST_P above once for every target in the list.
INSTANTIATE_TEST_SUITE_P(Both, ReassignDb, VUDOVOR_FB_TARGETS);
