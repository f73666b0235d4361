// The record form's tab row sets against the product's schema: family,
// memos, cash, calls and attachments — defaults and keys, filters and orders,
// sums, rights, and the files of recordings and attachments.
#include "customersupport.h"
#include "unCustomerTabs.h"
#include "unSubfunction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The two customers' keys differ only in the tail; kOther owns the rows that must not turn up in
// the tabs of kOid.
const QString kOid = QStringLiteral("240101:101010:000001");
const QString kOther = QStringLiteral("240101:101010:000002");
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 7, 2));

// Full rights unless a test takes them away. Tests of limited sight set accessMode on the returned
// copy.
TOwnerScope user(bool write = true, bool remove = true)
{
    TOwnerScope u;
    u.userId = QStringLiteral("kim");
    u.officeId = QStringLiteral("office1");
    u.name = QStringLiteral("김햏");
    u.team = QStringLiteral("영업");
    u.writeOk = write;
    u.deleteOk = remove;
    return u;
}

// The manager 이담당 is deliberately not the user 김햏, so a test can tell whether a default came from
// the customer or from the user. The first phone is too short to use and the second is the first
// usable one.
TTabCustomer customer(const QString &oid = kOid)
{
    TTabCustomer c;
    c.present = true;
    c.oid = oid;
    c.name = QStringLiteral("박똠");
    c.office = QStringLiteral("햏상사");
    c.ddname = QStringLiteral("이담당");
    c.sosock = QStringLiteral("관리");
    c.phones = { QStringLiteral("010"), QStringLiteral("02-123-4567"), QString(), QString() };
    return c;
}

QString Text(const db::RowSet &rows, const char *field)
{
    return rows.fieldText(QLatin1String(field)).trimmed();
}

// Returns void because ASSERT_TRUE needs it; a failure here ends only this helper and the calling
// test goes on. Opening for write truncates, so a second call on the same path replaces the
// content.
void WriteFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Holds two customers without any tab rows. The call and attachment fixtures build on it and call
// this SetUp() first, since it creates m_db.
class CustomerTabsDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("tabs"));
        if (!m_db->ok()) {
            return;
        }
        m_db->addCustomer(kOid, QStringLiteral("박똠"));
        m_db->addCustomer(kOther, QStringLiteral("최햏"));
    }
    TDbContext ctx(const TOwnerScope &u = user()) { return TDbContext { m_db->db(), u, true }; }
    // To be called before Load() or Append(), which depend on the customer and the clock. Calling
    // it again moves the same tab to another customer.
    template <class Tab> void prepare(Tab &tab, const TTabCustomer &c = customer())
    {
        tab.setCustomer(c);
        tab.setClock([] { return kNow; });
    }
    // Counts in the table itself and for one customer, whatever a tab currently lists.
    qint64 count(const QString &table, const QString &oid = kOid)
    {
        return m_db->db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ADDROID = ?").arg(table), { oid })
            .toLongLong();
    }

    std::unique_ptr<TCustomerDb> m_db;
};

TEST_P(CustomerTabsDb, FamilyMembersGetTheirOwnKeysAndDefaultsAndTheirPhoneGrouped)
{
    SKIP_WITHOUT_DB(*m_db);
    TFamilyTab tab(ctx(), 1, false);
    prepare(tab);
    tab.Load();
    EXPECT_TRUE(tab.rows().isEmpty());
    QStringList keys;
    for (const char *name : { "박일", "박이", "박삼" }) {
        ASSERT_TRUE(tab.Append());
        tab.rows().setField(QStringLiteral("NAME"), QString::fromUtf8(name));
        // Stands for leaving the phone box: the digits typed without hyphens are written to EXT1
        // as 010-9999-8888.
        tab.PhoneLeft(QStringLiteral("01099998888"));
        ASSERT_TRUE(tab.rows().post()) << tab.rows().lastFailure().toStdString();
        keys << Text(tab.rows(), "OID");
    }
    // Three members in one second: three keys.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 3);
    // Loaded again so that the checks below read what was stored and not what the edit buffer
    // still holds.
    tab.Load();
    ASSERT_EQ(tab.rows().rowCount(), 3);
    EXPECT_EQ(Text(tab.rows(), "ADDROID"), kOid);
    EXPECT_EQ(Text(tab.rows(), "BIRTHCHK"), QStringLiteral("+"));
    // The default manager is the user, not the customer's own 이담당.
    EXPECT_EQ(Text(tab.rows(), "DDNAME"), QStringLiteral("김햏"));
    EXPECT_EQ(Text(tab.rows(), "SOSOCK"), QStringLiteral("영업"));
    EXPECT_EQ(Text(tab.rows(), "EXT1"), QStringLiteral("010-9999-8888"));
    // Three members sharing a number: one recipient.
    EXPECT_EQ(tab.MobileNumbers(), QStringList { QStringLiteral("010-9999-8888") });

    // A resident number fills the birthday of a new member only.
    ASSERT_TRUE(tab.Append());
    // The first six digits are the birth date and the 1 after the hyphen places it in the 1900s,
    // so 850412-1 gives 1985-04-12.
    ASSERT_TRUE(tab.SetResidentNumber(ScrambleResidentNumber(QStringLiteral("850412-1234567"), 3)));
    EXPECT_EQ(Text(tab.rows(), "BIRTHDAY"), QStringLiteral("1985-04-12"));
    tab.rows().cancel();
    tab.rows().setCurrentRow(0);
    // The scrambled texts are made with different second arguments, 3 and 5, and the tab takes
    // both without being told which was used.
    ASSERT_TRUE(tab.SetResidentNumber(ScrambleResidentNumber(QStringLiteral("900101-2234567"), 5)));
    EXPECT_EQ(Text(tab.rows(), "BIRTHDAY"), QString());
    ASSERT_TRUE(tab.rows().post());
    // The birth date stays readable; the hyphen and the seven digits behind it become eight
    // asterisks.
    EXPECT_EQ(tab.JuminMask(0), QStringLiteral("900101********"));

    ASSERT_TRUE(tab.RemoveCurrent());
    EXPECT_EQ(count(QStringLiteral("FAMILY")), 2);

    // Without a customer the tab stays empty and adds nothing.
    TFamilyTab none(ctx(), 1, false);
    // setCustomer() was not called on this tab, so even with full rights there is nobody to add a
    // member to.
    none.Load();
    EXPECT_FALSE(none.Append());
}

TEST_P(CustomerTabsDb, TheTabsRefuseWhatTheUsersRightsDoNotAllow)
{
    SKIP_WITHOUT_DB(*m_db);
    // Inserted directly, because the tabs under test would refuse a user without the write right,
    // and editing and deleting need a row to work on.
    m_db->db().execute(QStringLiteral("INSERT INTO FAMILY (OID, ADDROID, NAME) VALUES ('f1', ?, '박일')"), { kOid });
    m_db->db().execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE) VALUES ('m1', ?, '메모')"), { kOid });
    m_db->db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY) VALUES ('c1', ?, '2024-01-01')"), { kOid });
    struct Case {
        const char *label;
        bool write, remove;
        bool add, edit, del;
    };
    // The case that may delete comes last: the first two must still find f1 in order to show that
    // it is kept.
    const Case cases[] = {
        { "read only", false, false, false, false, false },
        { "write, no delete", true, false, true, true, false },
        { "delete, no write", false, true, false, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TFamilyTab family(ctx(user(c.write, c.remove)), 1, false);
        TMemoTab memo(ctx(user(c.write, c.remove)));
        TCashTab cash(ctx(user(c.write, c.remove)));
        prepare(family);
        prepare(memo);
        prepare(cash);
        family.Load();
        memo.Load({}, MemoTabOrder(1, true), true);
        cash.Load({});
        EXPECT_EQ(family.Append(), c.add);
        // Cancelled whether or not the append was allowed, so the later edit and delete start from
        // a row set that is not in edit.
        family.rows().cancel();
        EXPECT_EQ(memo.Append(false), c.add);
        memo.rows().cancel();
        EXPECT_EQ(cash.BeginEntry(true), c.add);
        cash.rows().cancel();
        EXPECT_EQ(memo.rows().edit(), c.edit);
        memo.rows().cancel();
        EXPECT_EQ(family.RemoveCurrent(), c.del);
        // A refusal for missing rights shows only in the return value; it leaves no error text
        // behind.
        EXPECT_TRUE(family.lastError().isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("FAMILY")), 0);
}

TEST_P(CustomerTabsDb, MemosAreFoundByTextKindAndStateInTheChosenOrder)
{
    SKIP_WITHOUT_DB(*m_db);
    // The appointment dates run in another order than the written dates, so the sort keys give
    // different sequences. 견적 stands in the title of m1 and in the text of m2, so a search has to
    // look in both columns.
    const char *rows[][6] = {
        // OID, TITLE, DOC, MMGUBUN, NEXTDATE, WDATE
        { "m1", "견적 요청", "에어컨 두 대", "상담", "2024-05-01", "2024-01-03" },
        { "m2", "방문", "설치 견적 확인", "방문", "2024-06-01", "2024-01-02" },
        { "m3", "전화", "다음 주 연락", "상담", "2024-04-01", "2024-01-01" },
    };
    for (const auto &r : rows) {
        m_db->db().execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, DOC, MMGUBUN, NEXTDATE, WDATE, "
                                          "WTIME, MMSTATE, EDATE, ETIME) VALUES (?, ?, ?, ?, ?, ?, ?, '10:00:00', '진행', ?, '10:00:00')"),
            { r[0], kOid, QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), r[4], r[5],
                r[5] });
    }
    struct Case {
        TMemoFilter filter;
        int sort;
        bool desc;
        QStringList keys;
        // The row selected after loading, or null where nothing is found. It is the last one in
        // time whichever way the list runs: the first row when descending, the last when
        // ascending.
        const char *current;
    };
    const Case cases[] = {
        { {}, 1, true, { "m1", "m2", "m3" }, "m1" },
        { {}, 1, false, { "m3", "m2", "m1" }, "m1" },
        { {}, 0, true, { "m2", "m1", "m3" }, "m2" },
        { { QStringLiteral("견적"), {}, {} }, 1, true, { "m1", "m2" }, "m1" },
        { { {}, QStringLiteral("상담"), {} }, 2, false, { "m3", "m1" }, "m1" },
        { { {}, {}, QStringLiteral("완료") }, 1, true, {}, nullptr },
    };
    TMemoTab tab(ctx());
    prepare(tab);
    for (const Case &c : cases) {
        SCOPED_TRACE(MemoTabOrder(c.sort, c.desc).toStdString() + " " + c.filter.text.toStdString());
        // The direction goes in twice: once inside the ORDER BY text and once as a flag, which
        // tells the tab at which end the latest note lies.
        tab.Load(c.filter, MemoTabOrder(c.sort, c.desc), c.desc);
        QStringList keys;
        for (int r = 0; r < tab.rows().rowCount(); ++r) {
            keys << tab.rows().key(r).trimmed();
        }
        EXPECT_EQ(keys, c.keys);
        if (c.current) {
            EXPECT_EQ(Text(tab.rows(), "OID"), QLatin1String(c.current));
        }
    }
    // A located note is selected once.
    tab.Load({}, MemoTabOrder(1, true), true, QStringLiteral("M2"));
    // The key was asked for as M2 and is stored as m2, so locating a note ignores case.
    EXPECT_EQ(Text(tab.rows(), "OID"), QStringLiteral("m2"));
}

TEST_P(CustomerTabsDb, ANewMemoKeepsAllItsCharactersAndItsStamps)
{
    SKIP_WITHOUT_DB(*m_db);
    TMemoTab tab(ctx());
    prepare(tab);
    tab.Load({}, MemoTabOrder(1, true), true);
    ASSERT_TRUE(tab.Append(false));
    // Filled to the limit with a syllable that takes two bytes in CP949; a limit counted in bytes
    // would keep only half of it.
    const QString doc = QString(kMemoDocChars, QChar(u'햏'));
    tab.rows().setField(QStringLiteral("DOC"), doc);
    ASSERT_TRUE(tab.rows().post()) << tab.rows().lastFailure().toStdString();
    EXPECT_EQ(Text(tab.rows(), "WDATE"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(Text(tab.rows(), "WTIME"), QStringLiteral("09:07:02"));
    EXPECT_EQ(Text(tab.rows(), "DDID"), QStringLiteral("kim"));
    EXPECT_EQ(Text(tab.rows(), "SOSOCK"), QStringLiteral("영업"));
    EXPECT_EQ(Text(tab.rows(), "NAME"), QStringLiteral("박똠"));
    // A day later, so the edit stamp must move to 2024-03-06 while the written stamp stays on the
    // 5th.
    tab.setClock([] { return kNow.addDays(1); });
    ASSERT_TRUE(tab.rows().edit());
    // Only the title changes here; the long text, which was not touched, must come through this
    // second post uncut.
    tab.rows().setField(QStringLiteral("TITLE"), QStringLiteral("고침"));
    ASSERT_TRUE(tab.rows().post());
    const QString stored = m_db->db()
                               .selectValue(QStringLiteral("SELECT DOC FROM ADDRMEMO WHERE ADDROID = ?"), { kOid })
                               .toString()
                               .trimmed();
    EXPECT_EQ(stored, doc);
    tab.Load({}, MemoTabOrder(1, true), true);
    EXPECT_EQ(Text(tab.rows(), "EDATE"), QStringLiteral("2024-03-06"));
    EXPECT_EQ(Text(tab.rows(), "WDATE"), QStringLiteral("2024-03-05"));
}

TEST(MemoOrders, TheTabKeepsTimesAscendingTheListReversesThem)
{
    // The two orders differ only when sorting by written or edited date in descending order. There
    // the list also turns the time round, while the tab keeps the times within a day ascending.
    struct Case {
        int sort;
        bool desc;
        const char *tab, *list;
    };
    const Case cases[] = {
        { 0, true, "ORDER BY nextdate desc, wdate, wtime", "ORDER BY nextdate desc, wdate, wtime" },
        { 0, false, "ORDER BY nextdate, wdate, wtime", "ORDER BY nextdate, wdate, wtime" },
        { 1, true, "ORDER BY wdate desc, wtime", "ORDER BY wdate desc, wtime desc" },
        { 1, false, "ORDER BY wdate, wtime", "ORDER BY wdate, wtime" },
        { 2, true, "ORDER BY edate desc, etime", "ORDER BY edate desc, etime desc" },
        { 2, false, "ORDER BY edate, etime", "ORDER BY edate, etime" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemoTabOrder(c.sort, c.desc), QLatin1String(c.tab));
        EXPECT_EQ(MemoListOrder(c.sort, c.desc), QLatin1String(c.list));
    }
}

TEST_P(CustomerTabsDb, CashFiltersAndSumsFollowOnlyWhatWasWritten)
{
    SKIP_WITHOUT_DB(*m_db);
    // Each entry has its amount on one side only, and the three amounts 50000, 10000 and 5000 can
    // be told apart in the sums.
    const char *rows[][6] = {
        // OID, INOUTDAY, INOUT, CASH, INMONEY, OUTMONEY
        { "c1", "2024-01-10", "수입", "현금", "50000", "0" },
        { "c2", "2024-01-11", "지출", "카드", "0", "10000" },
        { "c3", "2024-02-01", "수입", "이체", "5000", "0" },
    };
    for (const auto &r : rows) {
        m_db->db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASH, DOC, INMONEY, "
                                          "OUTMONEY) VALUES (?, ?, ?, ?, ?, '물품 대금', ?, ?)"),
            { r[0], kOid, r[1], QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), QString::fromLatin1(r[4]).toDouble(),
                QString::fromLatin1(r[5]).toDouble() });
    }
    // Another customer's entry on the same day as c1. If it slipped in, its 777 would show in the
    // income sum.
    m_db->db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, INMONEY) VALUES "
                                      "('x1', ?, '2024-01-10', '수입', 777)"),
        { kOther });
    struct Case {
        const char *label;
        TCashFilter filter;
        QStringList keys;
        double in, out;
    };
    // Zero stands for no bound on that side. Only the upper date is set here; the lower one keeps
    // its default, which lets all three entries through.
    auto f = [](double lo, double hi, bool in = true, bool out = true) {
        TCashFilter filter;
        filter.to = QDate(2024, 12, 31);
        filter.moneyStart = lo;
        filter.moneyEnd = hi;
        filter.income = in;
        filter.expense = out;
        return filter;
    };
    TCashFilter january = f(0, 0);
    january.to = QDate(2024, 1, 31);
    TCashFilter card = f(0, 0);
    card.payMode = QStringLiteral("카드");
    TCashFilter text = f(0, 0);
    text.doc = QStringLiteral("대금");
    // The amount compared is that of the entry's own side: with an upper bound of 10000, c1 is
    // left out although its OUTMONEY of 0 would fit. Bounds given the wrong way round are swapped,
    // and ticking neither kind means both.
    const Case cases[] = {
        { "all", f(0, 0), { "c1", "c2", "c3" }, 55000, 10000 },
        { "range either way", f(50000, 10000), { "c1", "c2" }, 50000, 10000 },
        { "upper only", f(0, 10000), { "c2", "c3" }, 5000, 10000 },
        { "lower only", f(10000, 0), { "c1", "c2" }, 50000, 10000 },
        { "expenses", f(0, 0, false, true), { "c2" }, 0, 10000 },
        { "neither ticked", f(0, 0, false, false), { "c1", "c2", "c3" }, 55000, 10000 },
        { "january", january, { "c1", "c2" }, 50000, 10000 },
        { "card", card, { "c2" }, 0, 10000 },
        { "text", text, { "c1", "c2", "c3" }, 55000, 10000 },
    };
    TCashTab tab(ctx());
    prepare(tab);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        tab.Load(c.filter);
        QStringList keys;
        for (int r = 0; r < tab.rows().rowCount(); ++r) {
            keys << tab.rows().key(r).trimmed();
        }
        EXPECT_EQ(keys, c.keys);
        // Exact comparison of doubles is fine here, since whole amounts of this size are
        // represented exactly.
        EXPECT_EQ(tab.sums().in, c.in);
        EXPECT_EQ(tab.sums().out, c.out);
    }

    tab.Load(f(0, 0, true, false)); // incomes only
    int signals = 0;
    // Attached after the load, so only the entries and the removal that follow are counted.
    tab.sumsChanged = [&] { ++signals; };
    ASSERT_TRUE(tab.BeginEntry(true));
    EXPECT_EQ(Text(tab.rows(), "NAME"), QStringLiteral("박똠"));
    EXPECT_EQ(Text(tab.rows(), "INOUTDAY"), QStringLiteral("2024-03-05"));
    tab.rows().setField(QStringLiteral("INMONEY"), 30000.0);
    ASSERT_TRUE(tab.rows().post());
    // 50000 and 5000 were listed already; the new 30000 makes 85000 without another load.
    EXPECT_EQ(tab.sums().in, 85000);
    // An expense posted while only incomes are listed leaves the sums alone.
    ASSERT_TRUE(tab.BeginEntry(false));
    tab.rows().setField(QStringLiteral("OUTMONEY"), 4000.0);
    ASSERT_TRUE(tab.rows().post());
    // The filter in force when the list was loaded decides what counts: the 4000 is in the table
    // but not in either sum.
    EXPECT_EQ(tab.sums().in, 85000);
    EXPECT_EQ(tab.sums().out, 0);
    // A post that fails (its key is taken) leaves the sums as they were.
    ASSERT_TRUE(tab.BeginEntry(true));
    // Overwrites the generated key with that of c1, so the insert breaks on the duplicate. The
    // million typed below would show at once if the sums were changed before the write succeeded.
    tab.rows().setField(QStringLiteral("OID"), QStringLiteral("c1"));
    tab.rows().setField(QStringLiteral("INMONEY"), 1000000.0);
    EXPECT_FALSE(tab.rows().post());
    EXPECT_EQ(tab.sums().in, 85000);
    tab.rows().cancel();
    // Row 0 is c1, the earliest entry, so its 50000 comes off again: 85000 becomes 35000.
    tab.rows().setCurrentRow(0);
    ASSERT_TRUE(tab.RemoveCurrent());
    EXPECT_EQ(tab.sums().in, 35000);
    // A lower bound, so an extra notice that changes no sum is allowed.
    EXPECT_GE(signals, 3);
}

// Adds a recording folder inside a temporary directory and a second member of staff. Files placed
// beside the folder count as outside it, yet are still removed together with the directory.
class CallTabsDb : public CustomerTabsDb
{
protected:
    void SetUp() override
    {
        CustomerTabsDb::SetUp();
        // The base SetUp() can return without a usable database, and that does not stop this one,
        // so it has to be checked again before the insert.
        if (!m_db->ok()) {
            return;
        }
        m_folder = QDir(m_dir.path()).filePath(QStringLiteral("rec"));
        QDir().mkpath(m_folder);
        m_db->db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES ('u1', 'lee', "
                                          "'이상담', '지원')"));
    }
    // By default the call belongs to the user and to kOid; the last two arguments place it with
    // another member of staff or another customer.
    void addCall(const char *oid, const char *subal, const char *cstime, const QString &recfile,
        const char *ddname = "김햏", const QString &addroid = kOid)
    {
        m_db->db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, SUBAL, CSTIME, RECFILE, DDNAME) VALUES (?, "
                                          "?, ?, ?, ?, ?)"),
            { oid, addroid, QString::fromUtf8(subal), cstime, recfile, QString::fromUtf8(ddname) });
    }
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_P(CallTabsDb, ConsultationsTakeTheFirstUsableNumberAndKeepWhatTheLinkWrote)
{
    SKIP_WITHOUT_DB(*m_db);
    TCallTab calls(ctx(), 1, m_folder, {});
    prepare(calls);
    calls.Load({});
    ASSERT_TRUE(calls.Append());
    EXPECT_EQ(Text(calls.rows(), "SUBAL"), QStringLiteral("일반"));
    // The three-digit exchange is padded to four places with a blank, so the space inside the
    // number is expected. Text() trims only the ends.
    EXPECT_EQ(Text(calls.rows(), "TELNO"), QStringLiteral("02- 123-4567")); // HPHONE too short
    EXPECT_EQ(Text(calls.rows(), "CSTIME"), QStringLiteral("2024-03-05 09:07:02"));
    calls.rows().setField(QStringLiteral("ASMONEY"), 50000);
    calls.rows().setField(QStringLiteral("ASINMONEY"), 20000);
    // 50000 less the 20000 paid. The balance follows as the fields are set, before any post.
    EXPECT_EQ(calls.rows().field(QStringLiteral("ASMISOOMONEY")).toInt(), 30000);
    calls.rows().setField(QStringLiteral("MEMO1"), QStringLiteral("기존 내용"));
    calls.rows().setField(QStringLiteral("DOC"), QStringLiteral("수리 요청"));
    // The first choice put 수리 요청 on a line above the existing note. This second one is already
    // part of MEMO1, so it is not added again.
    calls.rows().setField(QStringLiteral("DOC"), QStringLiteral("기존 내용"));
    EXPECT_EQ(calls.rows().fieldText(QStringLiteral("MEMO1")), QStringLiteral("수리 요청\r\n기존 내용"));
    // As in the customer row, the name alone brings the id and team with it from USERINFO, here
    // lee and 지원.
    calls.rows().setField(QStringLiteral("DDNAME"), QStringLiteral("이상담"));
    EXPECT_EQ(Text(calls.rows(), "DDID"), QStringLiteral("lee"));
    EXPECT_EQ(Text(calls.rows(), "SOSOCK"), QStringLiteral("지원"));
    ASSERT_TRUE(calls.rows().post()) << calls.rows().lastFailure().toStdString();

    // The link finishes the recording while the user edits the row.
    ASSERT_TRUE(calls.rows().edit());
    // The row in edit still holds the empty RECFILE it was loaded with. The post may write only
    // the changed columns, or it would wipe out what the update below stores in between.
    calls.rows().setField(QStringLiteral("MEMO2"), QStringLiteral("처리 완료"));
    // Needs no WHERE, as the table holds just the one call posted above.
    m_db->db().execute(QStringLiteral("UPDATE CTI SET RECFILE = 'a.wav', RETIME = '2024-03-05 09:10:00'"));
    ASSERT_TRUE(calls.rows().post());
    const QVariant kept = m_db->db().selectValue(QStringLiteral("SELECT RECFILE FROM CTI"));
    EXPECT_EQ(kept.toString().trimmed(), QStringLiteral("a.wav"));
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT MEMO2 FROM CTI")).toString(), QStringLiteral("처리 완료"));

    // With no number of 7 characters the number stays empty.
    TTabCustomer bare = customer();
    // The same tab with another customer, whose only number has three characters.
    bare.phones = { QStringLiteral("123"), QString(), QString(), QString() };
    prepare(calls, bare);
    ASSERT_TRUE(calls.Append());
    EXPECT_EQ(Text(calls.rows(), "TELNO"), QString());
}

TEST_P(CallTabsDb, KindFilterOrderAndLocatedCall)
{
    SKIP_WITHOUT_DB(*m_db);
    addCall("k1", "수신", "2024-01-01 10:00:00", {});
    addCall("k2", "걸기", "2024-01-02 10:00:00", {});
    addCall("k3", "수신", "2024-01-03 10:00:00", {});
    TCallTab calls(ctx(), 1, m_folder, {});
    prepare(calls);
    struct Case {
        const char *subal;
        bool desc;
        QStringList keys;
        const char *current;
    };
    // 전체 is the choice for all kinds and filters nothing. The latest call, k3, is selected in
    // either direction, so in the ascending case the current row is the last one.
    const Case cases[] = {
        { "전체", true, { "k3", "k2", "k1" }, "k3" },
        { "전체", false, { "k1", "k2", "k3" }, "k3" },
        { "수신", true, { "k3", "k1" }, "k3" },
        { "일반", true, {}, nullptr },
    };
    for (const Case &c : cases) {
        TCallFilter filter;
        filter.subal = QString::fromUtf8(c.subal);
        filter.desc = c.desc;
        calls.Load(filter);
        QStringList keys;
        for (int r = 0; r < calls.rows().rowCount(); ++r) {
            keys << calls.rows().key(r).trimmed();
        }
        EXPECT_EQ(keys, c.keys) << c.subal;
        if (c.current) {
            EXPECT_EQ(Text(calls.rows(), "OID"), QLatin1String(c.current));
        }
    }
    // Asked for in upper case and found as k2, in place of the latest call that would otherwise be
    // selected.
    calls.Load({}, QStringLiteral("K2"));
    EXPECT_EQ(Text(calls.rows(), "OID"), QStringLiteral("k2"));
    // Without a customer nothing is listed.
    prepare(calls, TTabCustomer {});
    // The three calls are still in the table; an empty customer must not be taken as a search
    // without a customer condition.
    calls.Load({});
    EXPECT_TRUE(calls.rows().isEmpty());
}

TEST_P(CallTabsDb, DeletingCallsRemovesOnlyTheRecordingsOfRowsDeletedInsideTheFolder)
{
    SKIP_WITHOUT_DB(*m_db);
    // One level above the recording folder, so d2 can point to it with a relative path and d3 with
    // an absolute one.
    const QString outside = QDir(m_dir.path()).filePath(QStringLiteral("outside.wav"));
    WriteFile(outside);
    for (const char *name : { "mine.wav", "team.wav", "other.wav" }) {
        WriteFile(QDir(m_folder).filePath(QLatin1String(name)));
    }
    // Only d1 names a file inside the folder that may go. d2 and d3 lose their rows but not their
    // file, and d4 and d5 keep both because the rows are not the user's to delete here.
    addCall("d1", "수신", "2024-01-01 10:00:00", QStringLiteral("mine.wav"));
    addCall("d2", "수신", "2024-01-02 10:00:00", QStringLiteral("../outside.wav"));
    addCall("d3", "수신", "2024-01-03 10:00:00", outside);
    addCall("d4", "수신", "2024-01-04 10:00:00", QStringLiteral("team.wav"), "박다른");
    addCall("d5", "수신", "2024-01-05 10:00:00", QStringLiteral("other.wav"), "김햏", kOther);

    TOwnerScope own = user();
    // Limits the deletion to calls under the user's own name; d4 is under 박다른.
    own.accessMode = amOwn;
    TCallTab calls(ctx(own), 1, m_folder, {});
    prepare(calls);
    calls.Load({});
    const TDbWriteResult done = calls.DeleteCalls(TCallTab::DeleteScope::AllFound, {}, true);
    ASSERT_TRUE(done.ok()) << done.message.toStdString();
    EXPECT_EQ(done.rows, 3); // d4 belongs to another member of staff, d5 to another customer
    EXPECT_FALSE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("mine.wav"))));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("team.wav"))));
    EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("other.wav"))));
    // The remaining row is d4: the tab still lists a colleague's call although the deletion passed
    // over it.
    EXPECT_EQ(calls.rows().rowCount(), 1);

    // Marked rows of another customer are never reached; no delete right, nothing at all.
    EXPECT_EQ(calls.DeleteCalls(TCallTab::DeleteScope::Marked, { QStringLiteral("d5") }, true).rows, 0);
    // May write but not delete. Its current row is d4, which the user could otherwise have tried
    // to remove.
    TCallTab reader(ctx(user(true, false)), 1, m_folder, {});
    prepare(reader);
    reader.Load({});
    EXPECT_FALSE(reader.DeleteCalls(TCallTab::DeleteScope::Current, {}, true).ok());
    EXPECT_EQ(count(QStringLiteral("CTI")), 1);
    // The tab gives the resolved path, so the expected one is resolved too; the temporary
    // directory may itself lie behind a symbolic link.
    EXPECT_EQ(reader.RecordingFileOfRow(), QFileInfo(QDir(m_folder).filePath(QStringLiteral("team.wav"))).canonicalFilePath());
}

// Pictures and documents get separate folders, both created up front, because a missing folder
// makes adding fail, as the last part of the first test shows.
class PicTabsDb : public CustomerTabsDb
{
protected:
    void SetUp() override
    {
        CustomerTabsDb::SetUp();
        m_photo = QDir(m_dir.path()).filePath(QStringLiteral("photo"));
        m_doc = QDir(m_dir.path()).filePath(QStringLiteral("doc"));
        QDir().mkpath(m_photo);
        QDir().mkpath(m_doc);
    }
    QTemporaryDir m_dir;
    QString m_photo, m_doc;
};

TEST_P(PicTabsDb, DocumentsOfTheSameNameForTwoCustomersBothSurvive)
{
    SKIP_WITHOUT_DB(*m_db);
    // Both customers attach this one path. Its content is rewritten in between, so the bytes show
    // whose copy is whose.
    const QString source = QDir(m_dir.path()).filePath(QStringLiteral("견적서.pdf"));
    WriteFile(source, "first");
    TPicTab a(ctx(), m_photo, m_doc);
    prepare(a);
    a.Load();
    ASSERT_TRUE(a.AddDocument({ source, QStringLiteral("견적서"), QStringLiteral("비밀1"), true }))
        << a.lastError().toStdString();
    WriteFile(source, "second");
    TPicTab b(ctx(), m_photo, m_doc);
    prepare(b, customer(kOther));
    b.Load();
    ASSERT_TRUE(b.AddDocument({ source, QStringLiteral("견적서"), {}, true }));
    // Asked for only after b has added its document, so an overwritten copy of a would be noticed
    // here.
    const QString fileA = a.CurrentFile();
    const QString fileB = b.CurrentFile();
    ASSERT_FALSE(fileA.isEmpty());
    ASSERT_NE(fileA, fileB);
    QFile fa(fileA);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), QByteArray("first"));
    EXPECT_EQ(Text(a.rows(), "EXTNAME"), QStringLiteral(".PDF"));
    // Here the default is the customer's manager and not the user, unlike in the family tab.
    EXPECT_EQ(Text(a.rows(), "DDNAME"), QStringLiteral("이담당"));
    // The password is kept protected and checked.
    const QString stored = Text(a.rows(), "PASSWD");
    EXPECT_NE(stored, QStringLiteral("비밀1"));
    EXPECT_TRUE(DocPasswordMatches(stored, QStringLiteral("비밀1")));
    EXPECT_FALSE(DocPasswordMatches(stored, QStringLiteral("비밀2")));
    // A password stored in plain form is still accepted, with its padding blanks ignored.
    EXPECT_TRUE(DocPasswordMatches(QStringLiteral("plain   "), QStringLiteral("plain")));

    // A link is stored as typed and copies nothing.
    ASSERT_TRUE(a.AddDocument({ QStringLiteral("https://example.com/카탈로그"), QStringLiteral("카탈로그"), {}, true }));
    // For a link the column holds URL in place of a file extension.
    EXPECT_EQ(Text(a.rows(), "EXTNAME"), QStringLiteral("URL"));
    // Two pictures of one second get two files.
    const QString picture = QDir(m_dir.path()).filePath(QStringLiteral("p.jpg"));
    // The clock stands still and the name given below is the same for both pictures, so both get
    // the same stem and the second must find another file name.
    WriteFile(picture);
    ASSERT_TRUE(a.AddPicture(picture, QStringLiteral("박똠")));
    ASSERT_TRUE(a.AddPicture(picture, QStringLiteral("박똠")));
    EXPECT_EQ(QDir(m_photo).entryList(QDir::Files).size(), 2);
    // The document, the link and the two pictures of kOid; the document of b is counted under
    // kOther.
    EXPECT_EQ(count(QStringLiteral("PIC")), 4);

    // Removing the row first, then its file.
    ASSERT_TRUE(a.RemoveAttachment(true));
    // The picture added last is the current row, so its copy goes and the other stays.
    EXPECT_EQ(QDir(m_photo).entryList(QDir::Files).size(), 1);
    // A missing document folder: the Korean message, no row, no file.
    TPicTab broken(ctx(), m_photo, QDir(m_dir.path()).filePath(QStringLiteral("gone")));
    prepare(broken);
    broken.Load();
    EXPECT_FALSE(broken.AddDocument({ source, QStringLiteral("x"), {}, true }));
    EXPECT_TRUE(broken.lastError().startsWith(QStringLiteral("원본자료를 문서 저장 폴더로 복사")));
    // One less than before because of the removed picture; the failed document has added nothing.
    EXPECT_EQ(count(QStringLiteral("PIC")), 3);
}

TEST_P(PicTabsDb, StoredNamesNeverReachOutsideTheirFolders)
{
    SKIP_WITHOUT_DB(*m_db);
    const QString outside = QDir(m_dir.path()).filePath(QStringLiteral("secret.jpg"));
    WriteFile(outside);
    // Really present, as is the file outside, so the results below depend on where a name leads
    // and not on whether a file is there.
    WriteFile(QDir(m_photo).filePath(QStringLiteral("inside.jpg")));
    TPicTab tab(ctx(), m_photo, m_doc);
    const struct {
        QString picname;
        bool found;
    } cases[] = {
        { QStringLiteral("inside.jpg"), true },
        { QStringLiteral("../secret.jpg"), false },
        { outside, false },
        { QStringLiteral("..\\secret.jpg"), false },
        { QDir(m_photo).filePath(QStringLiteral("inside.jpg")), true },
        { QStringLiteral("http://example.com/a.jpg"), false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(!tab.ResolveFile(c.picname).isEmpty(), c.found) << c.picname.toStdString();
    }
    // Written straight into the table, as a row whose stored name leads out of the photo folder.
    m_db->db().execute(QStringLiteral("INSERT INTO PIC (OID, ADDROID, USERID, PICNAME) VALUES ('p1', ?, 'kim', "
                                      "'../secret.jpg')"),
        { kOid });
    prepare(tab);
    tab.Load();
    // The removal succeeds although the file cannot be resolved: the row goes and the file outside
    // is left alone.
    ASSERT_TRUE(tab.RemoveAttachment(true));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(count(QStringLiteral("PIC")), 0);
    // A row another user deleted meanwhile is reported.
    m_db->db().execute(QStringLiteral("INSERT INTO PIC (OID, ADDROID, PICNAME) VALUES ('p2', ?, 'inside.jpg')"), { kOid });
    tab.Load();
    // Deletes the row behind the tab's back. The tab still shows it, but its own delete then hits
    // nothing, and so the file must stay as well.
    m_db->db().execute(QStringLiteral("DELETE FROM PIC"));
    EXPECT_FALSE(tab.RemoveAttachment(true));
    EXPECT_FALSE(tab.lastError().isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(m_photo).filePath(QStringLiteral("inside.jpg"))));
}

TEST(Attachments, PhotoStemsRunnableFilesAndLinks)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 7, 2));
    // The name takes ten CP949 bytes: one syllable is two bytes and gets eight blanks. The five
    // syllables below are cut to four, eight bytes, and get two.
    EXPECT_EQ(PhotoStem(QStringLiteral("햏"), when), QStringLiteral("햏        20240305_090702"));
    EXPECT_EQ(PhotoStem(QStringLiteral("가나다라마"), when), QStringLiteral("가나다라  20240305_090702"));
    // Windows and Unix kinds are both covered whatever the platform, and a.BAT shows that case
    // does not matter.
    for (const char *name : { "setup.exe", "run.sh", "a.BAT", "x.desktop", "y.py" }) {
        EXPECT_TRUE(IsRunnableFile(QLatin1String(name))) << name;
    }
    for (const char *name : { "a.pdf", "b.hwp", "c.jpg", "d.xlsx" }) {
        EXPECT_FALSE(IsRunnableFile(QLatin1String(name))) << name;
    }
    EXPECT_TRUE(IsWebLink(QStringLiteral("https://example.com/a")));
    // Having a scheme is not enough; the file and javascript forms are turned down.
    EXPECT_FALSE(IsWebLink(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(IsWebLink(QStringLiteral("javascript:alert(1)")));
}

TEST_P(CustomerTabsDb, TheMemoListFindsWhatTheUserMaySeeAndKeepsTheTeamOfItsNotes)
{
    SKIP_WITHOUT_DB(*m_db);
    // n2 belongs to another team and another customer, n3 to no customer at all, and n4 lies one
    // day before the year searched, so each search below leaves out different notes.
    const char *rows[][6] = {
        // OID, ADDROID, WDATE, SOSOCK, TITLE, NEXTDATE
        { "n1", "240101:101010:000001", "2024-03-01", "영업", "견적", "2024-03-10" },
        { "n2", "240101:101010:000002", "2024-03-02", "관리", "견적 재요청", "" },
        { "n3", "", "2024-03-03", "영업", "메모", "" },
        { "n4", "240101:101010:000001", "2023-12-31", "영업", "지난해", "" },
    };
    for (const auto &r : rows) {
        m_db->db().execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, WDATE, WTIME, SOSOCK, TITLE, NEXTDATE) "
                                          "VALUES (?, ?, ?, '10:00:00', ?, ?, ?)"),
            { r[0], r[1], r[2], QString::fromUtf8(r[3]), QString::fromUtf8(r[4]), r[5] });
    }
    TOwnerScope team = user();
    // Restricts what is found to notes whose SOSOCK is the user's team, 영업.
    team.accessMode = amTeam;
    struct Case {
        const char *label;
        TOwnerScope who;
        TMemoListSearch search;
        QStringList keys;
    };
    // Only the two dates are set; the searches below are copies of this one with a single further
    // condition each.
    const TMemoListSearch year { QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {}, {}, {}, {} };
    TMemoListSearch text = year;
    text.text = QStringLiteral("견적");
    TMemoListSearch picked = year;
    picked.customerOid = kOther;
    TMemoListSearch next = year;
    next.nextDate = QStringLiteral("2024-03-10");
    const Case cases[] = {
        { "everyone", user(), year, { "n1", "n2", "n3" } },
        { "team", team, year, { "n1", "n3" } },
        { "text", user(), text, { "n1", "n2" } },
        { "customer", user(), picked, { "n2" } },
        { "appointment", user(), next, { "n1" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new list for each case, because the user is fixed when the list is made.
        TMemoList list(ctx(c.who));
        list.Search(c.search, MemoListOrder(1, false), false);
        QStringList keys;
        for (int r = 0; r < list.rows().rowCount(); ++r) {
            keys << list.rows().key(r).trimmed();
        }
        EXPECT_EQ(keys, c.keys);
    }
    // A note made in the list by a team-limited user is found by him again.
    TMemoList list(ctx(team));
    list.setClock([] { return kNow; });
    list.Search(year, MemoListOrder(1, false), false);
    // In ascending order the latest note, n3, is selected, and its ADDROID is empty.
    EXPECT_EQ(list.CurrentCustomer().found, false); // n3 has no customer
    ASSERT_TRUE(list.Append(false));
    EXPECT_FALSE(Text(list.rows(), "OID").isEmpty());
    // Called while the new note is still in edit, so the post below writes the customer along with
    // the title.
    EXPECT_TRUE(list.LinkCustomer(kOid, QStringLiteral("박똠")));
    list.rows().setField(QStringLiteral("TITLE"), QStringLiteral("새 메모"));
    ASSERT_TRUE(list.rows().post()) << list.rows().lastFailure().toStdString();
    // The note carries the user's team. Without it the team search that follows would not find the
    // note its own author has just written.
    EXPECT_EQ(Text(list.rows(), "SOSOCK"), QStringLiteral("영업"));
    EXPECT_EQ(Text(list.rows(), "DDID"), QStringLiteral("kim"));
    EXPECT_EQ(list.CurrentCustomer().name, QStringLiteral("박똠"));
    list.Search(year, MemoListOrder(1, false), false);
    // n1, n3 and the new note, whose date of 2024-03-05 falls inside the year. n2 stays hidden.
    EXPECT_EQ(list.rows().rowCount(), 3);
}

// Tests are bound to the fixture they name, so each of the three classes needs its own line. The
// derived fixtures do not run the base's tests a second time.
INSTANTIATE_TEST_SUITE_P(Targets, CustomerTabsDb, VUDOVOR_FB_TARGETS);
INSTANTIATE_TEST_SUITE_P(Targets, CallTabsDb, VUDOVOR_FB_TARGETS);
INSTANTIATE_TEST_SUITE_P(Targets, PicTabsDb, VUDOVOR_FB_TARGETS);

} // namespace
