// The call statistics against a fixture of calls: every grouping agrees with
// a bare GROUP BY of the same rows, and the tables put each count where it
// belongs.
#include "calllogsupport.h"
#include "unCtiStatistics.h"

namespace
{

// Counts the same six calls in two ways. RunItemStatistics gives titles with counts and is held
// against bare(), a plain GROUP BY over the item's own expression; RunHmsStatistics turns a
// THmsFilter into a table with a label column, count columns and a totals row, held against
// numbers worked out by hand. SetUp fills the table before each test, and some tests add calls of
// their own, so a change to one fixture row shifts expected numbers in several places. Rows with
// times that cannot be read must show up in skipped and the note rather than in a column.
class CallStatsDb : public CallLogDb
{
protected:
    void SetUp() override
    {
        CallLogDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        struct C {
            const char *oid, *cstime, *cetime, *subal, *team, *agent, *state, *concern1;
        };
        // Each row holds an edge: call 1 starts at midnight, call 4 in the last second of the 31st
        // and ends in the next month, call 5 lies a year back and has a 1900 end, which marks it
        // unfinished. Calls 1 to 4 last 2, 3, 1 and 10 minutes.
        const QList<C> calls {
            { "1", "2024-03-05 00:00:00", "2024-03-05 00:02:00", "수신", "영업햏", "김똠", "문의", "거래처" },
            { "2", "2024-03-05 09:10:00", "2024-03-05 09:13:00", "수신", "영업햏", "김똠", "주문", "거래처" },
            { "3", "2024-03-05 09:50:00", "2024-03-05 09:51:00", "걸기", "영업햏", "이햏", "문의", "" },
            { "4", "2024-03-31 23:59:59", "2024-04-01 00:09:59", "일반", "기술팀", "박똠", "A/S", "VIP" },
            { "5", "2023-03-12 14:00:00", "1900-01-01 00:00:00", "수신", "기술팀", "박똠", "", "VIP" },
            // A damaged start time: its hour, day and month are no numbers.
            { "6", "2024-03-0x 1y:00:00", "", "수신", "영업햏", "김똠", "문의", "거래처" },
        };
        for (const C &c : calls) {
            // The trunk number has blanks around it: bare() trims its titles, so a count grouped
            // on this column has to trim as well.
            addCall(QLatin1String(c.oid), QLatin1String(c.cstime),
                { { "CETIME", c.cetime }, { "SUBAL", c.subal }, { "SOSOCK", c.team }, { "DDNAME", c.agent }, { "STATE", c.state },
                    { "CONCERN1", c.concern1 }, { "TRUNKNUM", " 02-555 " }, { "GUBUN", "통화" } });
        }
    }
    // COALESCE turns NULL into an empty text before the grouping, so both fall into one group. The
    // expression is pasted into the SQL, so it must be a column or expression from the code, not a
    // value.
    QList<TStatCount> bare(const QString &expression)
    {
        QList<TStatCount> out;
        db::Cursor c = db().select(QStringLiteral("SELECT COALESCE(") + expression
            + QStringLiteral(", ''), COUNT(*) FROM CTI GROUP BY 1 ORDER BY 1"));
        while (c.next()) {
            out.append({ c.row().text(0).trimmed(), c.row().int64(1) });
        }
        return out;
    }
};

// Calls with equal counts may come in another order from the two queries; sorting both by title
// leaves only the titles and counts to compare. The list is taken by value, so the caller's order
// survives for the checks that follow.
QList<TStatCount> byTitle(QList<TStatCount> v)
{
    std::sort(v.begin(), v.end(), [](const TStatCount &a, const TStatCount &b) { return a.title < b.title; });
    return v;
}

} // namespace

TEST_P(CallStatsDb, EveryItemEqualsABareGroupBy)
{
    for (int item = 0; item < StatItems().size(); ++item) {
        // No conditions and a user who sees all calls, so the count covers the same rows as
        // bare(), the damaged call 6 included.
        const QList<TStatCount> got = RunItemStatistics(db(), item, {}, ctx.user);
        EXPECT_EQ(byTitle(got), byTitle(bare(QLatin1String(StatItems()[item].expression)))) << item;
        // Starts at 1 to compare neighbours: items marked byTitle must rise by title, the others
        // must fall by count, with ties allowed in both.
        for (int i = 1; i < got.size(); ++i) {
            if (StatItems()[item].byTitle) {
                EXPECT_LE(got[i - 1].title, got[i].title) << item;
            } else {
                EXPECT_GE(got[i - 1].count, got[i].count) << item;
            }
        }
    }
    // One past the last item gives an empty list, not an error.
    EXPECT_TRUE(RunItemStatistics(db(), int(StatItems().size()), {}, ctx.user).isEmpty());
    // The hour item, and today's period counting a call at exactly midnight.
    EXPECT_EQ(RunItemStatistics(db(), 8, DayConditions(QDate(2024, 3, 5)), ctx.user),
        QList<TStatCount>({ { "00", 1 }, { "09", 2 } }));
    // Calls 1, 2 and 3 again, all of 5 March and so in one month.
    EXPECT_EQ(RunItemStatistics(db(), 9, DayConditions(QDate(2024, 3, 5)), ctx.user), QList<TStatCount>({ { "2024-03", 3 } }));
    // A limited user counts only his own calls.
    EXPECT_EQ(RunItemStatistics(db(), 2, {}, TestUser(amOwn)), QList<TStatCount>({ { "김똠", 3 } }));
}

TEST_P(CallStatsDb, TablesByHourDayAndMonth)
{
    THmsFilter f;
    f.start = QDate(2023, 1, 1);
    // The end day counts in full: call 4 at 23:59:59 on this day is in the table.
    f.end = QDate(2024, 3, 31);

    THmsTable t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Hour, f, ctx.user);
    // The label, 24 hours and the row's sum, so hour h stands in column h + 1 and the sum in
    // column 25.
    ASSERT_EQ(t.header.size(), 26);
    EXPECT_EQ(t.header[1], QStringLiteral("0"));
    EXPECT_EQ(t.header[24], QStringLiteral("23"));
    ASSERT_EQ(t.rows.size(), 3); // 기술팀, 영업햏, totals
    EXPECT_EQ(t.rows[0][0], QStringLiteral("기술팀"));
    EXPECT_EQ(t.rows[0][15], QStringLiteral("1")); // 14 o'clock
    EXPECT_EQ(t.rows[0][24], QStringLiteral("1")); // 23 o'clock
    EXPECT_EQ(t.rows[0][25], QStringLiteral("2"));
    EXPECT_EQ(t.rows[1][1], QStringLiteral("1")); // midnight lands in the column headed 0
    // Calls 2 and 3 both start in the 9 o'clock hour, hence column 10.
    EXPECT_EQ(t.rows[1][10], QStringLiteral("2"));
    EXPECT_EQ(t.rows[1][25], QStringLiteral("3"));
    EXPECT_EQ(t.rows[2][0], QStringLiteral("합계"));
    EXPECT_EQ(t.rows[2][10], QStringLiteral("2"));
    // No call at 1 o'clock: a cell without calls is left empty rather than showing 0.
    EXPECT_EQ(t.rows[2][2], QString());
    EXPECT_EQ(t.rows[2][25], QStringLiteral("5"));
    // Call 6 lies in the period but its hour is no number, so it is in no column and the total is
    // 5, not 6.
    EXPECT_EQ(t.skipped, 1);
    EXPECT_FALSE(t.note().isEmpty());

    // Months merge years; the 31st has its column.
    t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Month, f, ctx.user);
    EXPECT_EQ(t.rows[0][3], QStringLiteral("2")); // 기술팀 in March of 2023 and 2024
    t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Day, f, ctx.user);
    // The label, 31 days and the sum: here the column index is the day itself, as it is the month
    // in the table by month.
    EXPECT_EQ(t.header.size(), 33);
    EXPECT_EQ(t.rows[0][31], QStringLiteral("1"));

    // Groups by team and agent together, with the label joined by a dot, so the second team splits
    // into two rows.
    f.byAgent = true;
    t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Day, f, ctx.user);
    EXPECT_EQ(t.header[0], QStringLiteral("소속.상담자"));
    QStringList labels;
    for (const QStringList &r : t.rows) {
        labels << r[0];
    }
    EXPECT_EQ(labels, QStringList({ "기술팀.박똠", "영업햏.김똠", "영업햏.이햏", "합계" }));

    t = RunHmsStatistics(db(), THmsForm::State, THmsSplit::Hour, f, ctx.user);
    labels.clear();
    for (const QStringList &r : t.rows) {
        labels << r[0];
    }
    // byAgent is still set, yet the rows of this form carry the type alone. The empty label is
    // call 5, which has no type, and it sorts first.
    EXPECT_EQ(labels, QStringList({ "", "A/S", "문의", "주문", "합계" }));

    // An end before the start: the header and a totals row of 0.
    f.end = QDate(2022, 1, 1);
    t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Hour, f, ctx.user);
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.rows[0].last(), QStringLiteral("0"));
}

TEST_P(CallStatsDb, CallKindsAndPicksNarrowTheCount)
{
    struct Case {
        const char *what;
        std::function<void(THmsFilter &)> set;
        qint64 total;
    };
    // The readable calls are three received, one sent and one general, so each total can be added
    // up: without the sent one, 4 remain. Call 6 would fit the agent and the type picks but is
    // skipped there as well, so both give 2.
    const QList<Case> cases {
        { "all three kinds", [](THmsFilter &) {}, 5 },
        { "none ticked counts all", [](THmsFilter &f) { f.receive = f.send = f.etc = false; }, 5 },
        { "only 발신 is 걸기", [](THmsFilter &f) { f.receive = f.etc = false; }, 1 },
        { "receive and general", [](THmsFilter &f) { f.send = false; }, 4 },
        { "one team", [](THmsFilter &f) { f.team = QStringLiteral("기술팀"); }, 2 },
        { "one agent", [](THmsFilter &f) { f.agent = QStringLiteral("김똠"); }, 2 },
        { "one type", [](THmsFilter &f) { f.state = QStringLiteral("문의"); }, 2 },
    };
    for (const Case &c : cases) {
        // A new filter for each case, so one case's narrowing does not carry over to the next.
        THmsFilter f;
        f.start = QDate(2023, 1, 1);
        f.end = QDate(2024, 3, 31);
        c.set(f);
        const THmsTable t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Hour, f, ctx.user);
        // The last cell of the last row is the grand total.
        EXPECT_EQ(t.rows.last().last().toLongLong(), c.total) << c.what;
    }
}

TEST_P(CallStatsDb, TalkTimesLeaveOutUnfinishedCalls)
{
    THmsFilter f;
    f.start = QDate(2023, 1, 1);
    f.end = QDate(2024, 3, 31);
    // Hour is passed but has no effect on the columns of this form: one row per team with calls,
    // minutes and average.
    THmsTable t = RunHmsStatistics(db(), THmsForm::Time, THmsSplit::Hour, f, ctx.user);
    ASSERT_EQ(t.header, QStringList({ "소속팀", "통화건수", "총 통화(분)", "평균 통회(분)" }));
    ASSERT_EQ(t.rows.size(), 3);
    // The team has two calls, but call 5 has the 1900 end and is left out of the count as well as
    // the minutes.
    EXPECT_EQ(t.rows[0], QStringList({ "기술팀", "1", "10", "10.00" }));
    EXPECT_EQ(t.rows[1], QStringList({ "영업햏", "3", "6", "2.00" }));
    // The average is taken from the sums, 16 minutes over 4 calls, and not from the team averages,
    // which would give 6.00.
    EXPECT_EQ(t.rows[2], QStringList({ "합계", "4", "16", "4.00" }));

    f.byAgent = true;
    t = RunHmsStatistics(db(), THmsForm::Time, THmsSplit::Hour, f, ctx.user);
    // Calls 1 and 2 of this agent: 2 and 3 minutes make 5, over 2 calls 2.50.
    EXPECT_EQ(t.rows[1], QStringList({ "영업햏.김똠", "2", "5", "2.50" }));
}

// A NULL and an empty value are one group, wherever they sort: in the item
// counts and in the team tables, alone or with the agent.
TEST_P(CallStatsDb, NullAndEmptyValuesFormOneGroup)
{
    addCall("7", "2024-03-06 10:00:00", { { "SUBAL", "수신" }, { "DDNAME", "김똠" } }); // no team, relation or type
    // Stores empty texts where call 7 leaves the columns NULL; together with call 3 that makes
    // three without a relation.
    addCall("8", "2024-03-06 11:00:00",
        { { "SUBAL", "수신" }, { "SOSOCK", "" }, { "DDNAME", "김똠" }, { "STATE", "" }, { "CONCERN1", "" } });
    EXPECT_EQ(RunItemStatistics(db(), 0, {}, ctx.user),
        QList<TStatCount>({ { "", 3 }, { "거래처", 3 }, { "VIP", 2 } }));
    // Compared by title, since groups with equal counts have no order that both sides must share.
    EXPECT_EQ(byTitle(RunItemStatistics(db(), 7, {}, ctx.user)), byTitle(bare(QStringLiteral("STATE"))));

    THmsFilter f;
    // A period of one day takes in calls 7 and 8 alone.
    f.start = QDate(2024, 3, 6);
    f.end = QDate(2024, 3, 6);
    f.byAgent = true;
    const THmsTable t = RunHmsStatistics(db(), THmsForm::Agent, THmsSplit::Hour, f, ctx.user);
    ASSERT_EQ(t.rows.size(), 2);
    // An empty team still gets the dot, so the label begins with it; the calls at 10 and 11 stand
    // in columns 11 and 12.
    EXPECT_EQ(t.rows[0][0], QStringLiteral(".김똠"));
    EXPECT_EQ(t.rows[0][11], QStringLiteral("1"));
    EXPECT_EQ(t.rows[0][12], QStringLiteral("1"));
    EXPECT_EQ(t.rows[0].last(), QStringLiteral("2"));
}

// A time of the stored shape that is no time (30 February) does not stop the
// talk-time count: the count is made row by row, the same for the other
// rows, and the broken row is counted in the note.
TEST_P(CallStatsDb, TalkTimesSurviveATimeOfTheRightShapeThatIsNone)
{
    THmsFilter f;
    f.start = QDate(2023, 1, 1);
    f.end = QDate(2024, 3, 31);
    const THmsTable clean = RunHmsStatistics(db(), THmsForm::Time, THmsSplit::Hour, f, ctx.user);
    // Calls 5 and 6 have no usable end and are left out without a note, so the note checked below
    // comes from call 9 alone.
    EXPECT_TRUE(clean.note().isEmpty());
    addCall("9", "2024-03-02 10:00:00", { { "CETIME", "2024-02-30 10:05:00" }, { "SOSOCK", "영업햏" }, { "DDNAME", "김똠" } });
    const THmsTable broken = RunHmsStatistics(db(), THmsForm::Time, THmsSplit::Hour, f, ctx.user);
    // Call 9 must add neither to the calls nor to the minutes of its team.
    EXPECT_EQ(broken.rows, clean.rows);
    EXPECT_EQ(broken.skipped, 1);
    EXPECT_FALSE(broken.note().isEmpty());
    f.byAgent = true;
    const THmsTable byAgent = RunHmsStatistics(db(), THmsForm::Time, THmsSplit::Hour, f, ctx.user);
    EXPECT_EQ(byAgent.rows[1], QStringList({ "영업햏.김똠", "2", "5", "2.50" }));

    // The row-by-row minutes are the engine's: seconds are not looked at.
    const QList<std::tuple<const char *, const char *, qint64>> spans { { "2024-03-05 09:10:59", "2024-03-05 09:11:00", 1 },
        { "2024-03-05 09:10:00", "2024-03-05 09:10:59", 0 }, { "2024-03-31 23:59:59", "2024-04-01 00:09:59", 10 } };
    for (const auto &[a, b, minutes] : spans) {
        // Minutes are the minute marks passed, not the seconds divided: 09:10:59 to 09:11:00 is 1,
        // while 59 seconds inside one minute are 0.
        EXPECT_EQ(TalkMinutes(ParseCtiTime(QLatin1String(a)), ParseCtiTime(QLatin1String(b))), minutes) << a;
        // Asks the database for the same span; RDB$DATABASE is Firebird's one-row system table,
        // used here to select a bare expression.
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT DATEDIFF(MINUTE, CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP)) "
                                                  "FROM RDB$DATABASE"),
                          { QLatin1String(a), QLatin1String(b) })
                      .toLongLong(),
            minutes)
            << a;
    }
}

// Each target must give the same counts, including the row order and the minutes.
INSTANTIATE_TEST_SUITE_P(Both, CallStatsDb, VUDOVOR_FB_TARGETS);
