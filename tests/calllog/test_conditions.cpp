// The call log's searches: each control's piece of SQL and its bound values,
// and the same conditions run against a real call table.
#include "calllogsupport.h"
#include "unCtiLogQuery.h"

namespace
{

// Both ends belong to the period, so a call at either of these very seconds is inside it.
const QDateTime kStart(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2024, 3, 7), QTime(23, 59, 59));

TCtiLogSearch period()
{
    TCtiLogSearch s;
    s.start = kStart;
    s.end = kEnd;
    // The panel's choice for both directions: it adds no SUBAL condition, as the first case of the
    // table below shows.
    s.subal = QStringLiteral("전체");
    return s;
}

// The SQL text without blanks and brackets: how the joiner nests is not the
// point here; that an OR stays inside its part is shown against the table.
std::string Squeezed(QString text)
{
    // Only blanks and round brackets go, so words, operators and placeholders must still match in
    // order. "(A = ?) AND (B = ?)" and "A = ? AND B = ?" both become "A=?ANDB=?".
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('('));
    text.remove(QLatin1Char(')'));
    return text.toStdString();
}

// One control of the panel: set changes a fresh search, and the rest holds only what that change
// adds behind the period.
struct PanelCase {
    const char *what;
    std::function<void(TCtiLogSearch &)> set;
    QString text; // after the period
    QStringList values; // after the period's two
};

} // namespace

TEST(CallLogConditions, EachPanelControlAddsItsPiece)
{
    const QString p = QStringLiteral("(CSTIME >= ? AND CSTIME <= ?)");
    // Typed digits are searched in the hyphenated form the table holds: 01012345678 becomes
    // 010-1234-5678, and 0212345678 becomes 02-1234-5678 because its prefix has two digits. Names
    // and subjects match anywhere, relations only from the start, and state, direction and staff
    // must be equal.
    const QList<PanelCase> cases {
        { "nothing but the period", [](TCtiLogSearch &) {}, {}, {} },
        { "blanks add nothing", [](TCtiLogSearch &s) { s.name = QStringLiteral("   "); s.state = QStringLiteral(" "); s.tel = QStringLiteral("  "); }, {}, {} },
        { "direction", [](TCtiLogSearch &s) { s.subal = QStringLiteral("걸기"); }, QStringLiteral(" AND (SUBAL = ?)"), { QStringLiteral("걸기") } },
        { "state trimmed", [](TCtiLogSearch &s) { s.state = QStringLiteral(" 문의 "); }, QStringLiteral(" AND (STATE = ?)"), { QStringLiteral("문의") } },
        { "name or company in one bracket", [](TCtiLogSearch &s) { s.name = QStringLiteral("똠"); },
            QStringLiteral(" AND ((NAME LIKE ? OR OFFICE LIKE ?))"), { QStringLiteral("%똠%"), QStringLiteral("%똠%") } },
        { "digits become the stored form", [](TCtiLogSearch &s) { s.tel = QStringLiteral("01012345678"); },
            QStringLiteral(" AND (TELNO LIKE ?)"), { QStringLiteral("%010-1234-5678%") } },
        { "a landline", [](TCtiLogSearch &s) { s.tel = QStringLiteral("0212345678"); },
            QStringLiteral(" AND (TELNO LIKE ?)"), { QStringLiteral("%02-1234-5678%") } },
        { "staff", [](TCtiLogSearch &s) { s.damdang = QStringLiteral("김똠"); }, QStringLiteral(" AND (DDNAME = ?)"), { QStringLiteral("김똠") } },
        { "relations start with", [](TCtiLogSearch &s) { s.concern1 = QStringLiteral("거래"); s.concern2 = QStringLiteral("VIP"); },
            QStringLiteral(" AND (CONCERN1 LIKE ?) AND (CONCERN2 LIKE ?)"), { QStringLiteral("거래%"), QStringLiteral("VIP%") } },
        { "subject contains, after-sales equal", [](TCtiLogSearch &s) { s.asdoc = QStringLiteral("수리"); s.asstate = QStringLiteral("완료"); s.asddname = QStringLiteral("박햏"); },
            QStringLiteral(" AND (DOC LIKE ?) AND (ASSTATE = ?) AND (ASDDNAME = ?)"),
            { QStringLiteral("%수리%"), QStringLiteral("완료"), QStringLiteral("박햏") } },
    };
    for (const PanelCase &c : cases) {
        // Each case starts from the bare period, so nothing set by an earlier one carries over.
        TCtiLogSearch s = period();
        c.set(s);
        const SqlCondition got = BuildLogConditions(s, {});
        // Each part after the first comes wrapped by the joiner.
        const QString expected = c.text.isEmpty() ? QStringLiteral("CSTIME >= ? AND CSTIME <= ?") : p + c.text;
        EXPECT_EQ(Squeezed(got.text), Squeezed(expected)) << c.what;
        // The order counts: the period's two values come first, then the others in the order of
        // their placeholders. Two swapped values would leave the text unchanged and still search
        // the wrong columns.
        EXPECT_EQ(ParamTexts(got.params),
            QStringList({ QStringLiteral("2024-03-01 00:00:00"), QStringLiteral("2024-03-07 23:59:59") }) + c.values)
            << c.what;
    }
}

// Unlike the panel search, this one has no period of its own, so an empty input gives an empty
// condition.
TEST(CallLogConditions, DetailedSearch)
{
    struct Case {
        const char *what;
        std::function<void(TCtiSeekInput &)> set;
        QString text;
        QStringList values;
    };
    // Names are trimmed and upper-cased to match the UPPER() on the column, so " abc " becomes
    // %ABC%, while the memo word keeps its trailing blank. A start date begins at 00:00:00 and an
    // end date runs to 23:59:59, which takes in the whole last day. A short date such as 24-03-05
    // or an impossible one such as 2024-13-45 is dropped without an error, and the other fields
    // still count.
    const QList<Case> cases {
        { "everything empty and 전체", [](TCtiSeekInput &i) { i.subal = QStringLiteral("전체"); }, {}, {} },
        { "names case-blind", [](TCtiSeekInput &i) { i.name = QStringLiteral(" abc "); },
            QStringLiteral("(UPPER(NAME) LIKE ? OR UPPER(OFFICE) LIKE ?)"), { QStringLiteral("%ABC%"), QStringLiteral("%ABC%") } },
        { "staff contains, case-blind", [](TCtiSeekInput &i) { i.userlist = QStringLiteral("kim"); },
            QStringLiteral("UPPER(DDNAME) LIKE ?"), { QStringLiteral("%KIM%") } },
        { "both dates, dots allowed", [](TCtiSeekInput &i) { i.dateStart = QStringLiteral("2024.03.05"); i.dateEnd = QStringLiteral("2024-03-06"); },
            QStringLiteral("(CSTIME >= ?) AND (CSTIME <= ?)"), { QStringLiteral("2024-03-05 00:00:00"), QStringLiteral("2024-03-06 23:59:59") } },
        { "an 8-character date is ignored", [](TCtiSeekInput &i) { i.dateStart = QStringLiteral("24-03-05"); }, {}, {} },
        { "only the end", [](TCtiSeekInput &i) { i.dateEnd = QStringLiteral("2024/03/06"); },
            QStringLiteral("CSTIME <= ?"), { QStringLiteral("2024-03-06 23:59:59") } },
        { "no date at all", [](TCtiSeekInput &i) { i.dateStart = QStringLiteral("2024-13-45"); }, {}, {} },
        { "memo in either memo", [](TCtiSeekInput &i) { i.memo = QStringLiteral("환불 "); },
            QStringLiteral("(MEMO1 LIKE ? OR MEMO2 LIKE ?)"), { QStringLiteral("%환불 %"), QStringLiteral("%환불 %") } },
        { "numbers", [](TCtiSeekInput &i) { i.tel = QStringLiteral("5678"); i.tel1 = QStringLiteral("02"); i.tel2 = QStringLiteral("101"); },
            QStringLiteral("((TELNO LIKE ?) AND (TRUNKNUM LIKE ?)) AND (CALLEE LIKE ?)"),
            { QStringLiteral("%5678%"), QStringLiteral("%02%"), QStringLiteral("%101%") } },
        { "kinds", [](TCtiSeekInput &i) { i.gubun = QStringLiteral("녹취"); i.subal = QStringLiteral("수신"); },
            QStringLiteral("(GUBUN = ?) AND (SUBAL = ?)"), { QStringLiteral("녹취"), QStringLiteral("수신") } },
    };
    for (const Case &c : cases) {
        TCtiSeekInput in;
        c.set(in);
        const SqlCondition got = BuildSeekConditions(in);
        EXPECT_EQ(Squeezed(got.text), Squeezed(c.text)) << c.what;
        EXPECT_EQ(ParamTexts(got.params), c.values) << c.what;
    }
}

TEST(CallLogConditions, OpeningPeriodIsAtMostAWeekBack)
{
    const QDate today(2024, 3, 10);
    struct Case {
        QString remembered;
        QDateTime start;
    };
    // Seven days before 10 March is 3 March. A remembered date before that is moved up to it, 8
    // March is later and stays, and 3 March itself is the boundary. An empty or unreadable date
    // falls back to the same 3 March.
    const QList<Case> cases {
        { QStringLiteral("2024-01-01"), QDateTime(QDate(2024, 3, 3), QTime(0, 0)) },
        { QStringLiteral("2024-03-08"), QDateTime(QDate(2024, 3, 8), QTime(0, 0)) },
        { QStringLiteral("2024-03-03"), QDateTime(QDate(2024, 3, 3), QTime(0, 0)) },
        { QString(), QDateTime(QDate(2024, 3, 3), QTime(0, 0)) },
        { QStringLiteral("garbage"), QDateTime(QDate(2024, 3, 3), QTime(0, 0)) },
    };
    for (const Case &c : cases) {
        const TLogPeriod p = InitialLogPeriod(c.remembered, today);
        EXPECT_EQ(p.start, c.start) << c.remembered.toStdString();
        // The end does not depend on the remembered date; it is the last second of today.
        EXPECT_EQ(p.end, QDateTime(today, QTime(23, 59, 59)));
    }
}

TEST(CallLogRows, TalkTimeAndKeyTimes)
{
    const QString s = QStringLiteral("2024-03-05 10:00:00");
    // The text has minutes and seconds only: a call of 1:02:03 shows 02:03 and its hour is
    // dropped.
    EXPECT_EQ(TalkTimeText(QStringLiteral("통화"), s, QStringLiteral("2024-03-05 11:02:03")), QStringLiteral("02:03"));
    EXPECT_EQ(TalkTimeText(QStringLiteral("통화"), s, QStringLiteral("2024-03-05 10:00:59")), QStringLiteral("00:59"));
    // A call of another kind shows the blank pattern even though both times are valid.
    EXPECT_EQ(TalkTimeText(QStringLiteral("부재"), s, QStringLiteral("2024-03-05 10:05:00")), QStringLiteral("  :  "));
    EXPECT_EQ(TalkTimeText(QStringLiteral("통화"), s, QString()), QStringLiteral("  :  "));
    // 30 February does not exist, so the start cannot be read and the text stays blank, as it does
    // for a missing end.
    EXPECT_EQ(TalkTimeText(QStringLiteral("통화"), QStringLiteral("2024-02-30 10:00:00"), s), QStringLiteral("  :  "));
    // The length as a fraction of a day: 12 hours of 24 give 0.5. A call that was not answered
    // counts as 0.
    EXPECT_DOUBLE_EQ(TalkTimeDays(QStringLiteral("통화"), s, QStringLiteral("2024-03-05 22:00:00")), 0.5);
    EXPECT_DOUBLE_EQ(TalkTimeDays(QStringLiteral("부재"), s, QStringLiteral("2024-03-05 22:00:00")), 0.0);

    // The first two groups of the key are date and time, with the century put in front: "20" and
    // 240305 give 2024-03-05, and 142233 gives 14:22:33. The last group plays no part in the
    // result.
    EXPECT_EQ(OidToDateTime(QStringLiteral("240305:142233:000017"), QStringLiteral("20")), QStringLiteral("2024-03-05 14:22:33"));
    EXPECT_EQ(OidToDateTime(QStringLiteral("990101:000000:000001"), QStringLiteral("19")), QStringLiteral("1999-01-01 00:00:00"));
    // A key without this shape gives an empty text, not a made-up time.
    EXPECT_EQ(OidToDateTime(QStringLiteral("hand-made-key"), QStringLiteral("20")), QString());
    EXPECT_EQ(OidToDateTime(QString(), QStringLiteral("20")), QString());
}

// ---- against the table --------------------------------------------------------------

TEST_P(CallLogDb, PanelConditionsFindTheRightRows)
{
    // Row a can match only through NAME and row b only through OFFICE, so finding both needs each
    // half of the OR.
    addCall("a", "2024-03-02 09:00:00", { { "NAME", "홍길똠" }, { "TELNO", "010-1234-5678" }, { "DDNAME", "김똠" } });
    addCall("b", "2024-03-03 09:00:00", { { "OFFICE", "똠햏상사" }, { "TELNO", "02-555-1234" }, { "DDNAME", "박햏" } });
    // Matches the name but lies outside the period: the OR must not lift it in.
    addCall("c", "2024-02-01 09:00:00", { { "NAME", "홍길똠" }, { "DDNAME", "김똠" } });

    TCtiLogSearch s = period();
    s.name = QStringLiteral("똠");
    EXPECT_EQ(oidsWhere(BuildLogConditions(s, {}), TestUser()), QStringList({ "a", "b" }));

    s = period();
    s.tel = QStringLiteral("01012345678");
    EXPECT_EQ(oidsWhere(BuildLogConditions(s, {}), TestUser()), QStringList({ "a" }));

    // A user limited to his own calls never sees another's, whatever he types.
    s = period();
    s.damdang = QStringLiteral("박햏");
    // Row b has this staff name, but the access filter is joined with AND, so asking for a
    // colleague narrows the user's own calls to none.
    EXPECT_EQ(oidsWhere(BuildLogConditions(s, {}), TestUser(amOwn)), QStringList());
    s = period();
    // The quotes and the OR travel inside a bound value, so they are looked for as plain text and
    // no name contains them.
    s.name = QStringLiteral("똠') OR ('1'='1");
    EXPECT_EQ(oidsWhere(BuildLogConditions(s, {}), TestUser(amOwn)), QStringList());
    // The counter-check: the same user does see his own call, so the empty lists above come from
    // the conditions. Row c is his too but lies outside the period.
    EXPECT_EQ(oidsWhere(BuildLogConditions(period(), {}), TestUser(amOwn)), QStringList({ "a" }));
}

TEST_P(CallLogDb, MemoWordFoundInEitherMemo)
{
    addCall("a", "2024-03-02 09:00:00", { { "MEMO1", "환불 요청" } });
    addCall("b", "2024-03-02 09:00:00", { { "MEMO2", "부분 환불 완료" } });
    addCall("c", "2024-03-02 09:00:00", { { "MEMO1", "문의" } });
    // No dates are set, so the memo word alone decides. Row c has a memo without the word and must
    // stay out.
    TCtiSeekInput in;
    in.memo = QStringLiteral("환불");
    EXPECT_EQ(oidsWhere(BuildSeekConditions(in), TestUser()), QStringList({ "a", "b" }));
}

// Runs every TEST_P of the fixture once for each listed target; SetUp gets the target from
// GetParam().
INSTANTIATE_TEST_SUITE_P(Both, CallLogDb, VUDOVOR_FB_TARGETS);
