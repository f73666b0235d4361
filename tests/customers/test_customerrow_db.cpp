// The customer row's rules on the editor's own row set against the product's
// schema: new-row defaults, cleaning before a post, the name check, the call
// tie after a post for a caller and the manager change.
#include "customersupport.h"
#include "unCodepage.h"
#include "unCustomerRow.h"

#include <gtest/gtest.h>

namespace
{

// The identity the rules stamp on new rows: NewRowDefaults expects this office, user id, name and
// team back from the appended row, so a change here has to be followed there.
TOwnerScope writer()
{
    TOwnerScope u;
    u.userId = QStringLiteral("kim");
    u.officeId = QStringLiteral("office1");
    // 햏 exists in CP949 but not in the older KS X 1001 set, so a name that passed through the
    // narrower charset would not compare equal.
    u.name = QStringLiteral("김햏");
    u.team = QStringLiteral("영업");
    u.writeOk = true;
    u.deleteOk = true;
    return u;
}

// Month, day, hour, minute and second are all single digits, so a key or date built without zero
// padding would differ from 240305:090807.
const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 8, 7));

// Keeps just the two arguments of the call linker that the tests compare.
struct LinkCall {
    QString oid;
    QStringList numbers;
};

// The rules see later changes to m_carry, which the call tie test relies on. Members are destroyed
// in reverse order, so the row set goes first, then the rules and the carry, and the database
// last.
class CustomerRowDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("custrow"));
        // Leaving early keeps m_rows inactive and m_rules null; READY() must therefore come first
        // in each test of this fixture.
        if (!m_db->ok()) {
            return;
        }
        // Two members of staff: kim is the user of writer(), park is the one the manager change
        // looks up by name.
        m_db->db().execute(
            QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES (?, ?, ?, ?)"),
            { "u1", "kim", "김햏", "영업" });
        m_db->db().execute(
            QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES (?, ?, ?, ?)"),
            { "u2", "park", "박똠", "관리" });
        TDbContext ctx { m_db->db(), writer(), true };
        m_rules = std::make_unique<TCustomerRowRules>(ctx, TCustomerRowSettings {}, m_carry);
        // Set before the first append, because the default dates and the time part of the key are
        // read from this clock.
        m_rules->setClock([] { return kNow; });
        // Stands in for the real call tie: it records the request and writes nothing to the
        // database. It captures the fixture, which outlives m_rules.
        m_rules->setCallLinker([this](const QString &oid, const QString &, const QString &,
                                   const QStringList &numbers, const QString &, const QString &) {
            m_links.push_back({ oid, numbers });
            return qint64(1);
        });
        m_rows.setTable(QStringLiteral("ADDR"));
        m_rules->installOwn(m_rows);
        // No customer has this key, so the set opens with the columns of ADDR but no rows, ready
        // for append().
        open(QStringLiteral("new_data"));
    }
    void open(const QString &oid)
    {
        m_rows.setQuery(m_db->db(), QStringLiteral("SELECT * FROM ADDR WHERE OID = ?"), { oid });
    }
    // Reads past the row set, so a test sees what was really written. The column name is put into
    // the text because SQL cannot bind identifiers; trimming drops column padding, and NULL reads
    // as an empty string.
    QString stored(const QString &oid, const QString &column)
    {
        return m_db->db()
            .selectValue(QStringLiteral("SELECT %1 FROM ADDR WHERE OID = ?").arg(column), { oid })
            .toString()
            .trimmed();
    }

    std::unique_ptr<TCustomerDb> m_db;
    TNewCustomerCarry m_carry;
    std::unique_ptr<TCustomerRowRules> m_rules;
    db::RowSet m_rows;
    std::vector<LinkCall> m_links;
};

// A macro and not a function, since a failing ASSERT_TRUE returns only from the function it stands
// in and here it has to end the test body.
#define READY()                                                                                              \
    SKIP_WITHOUT_DB(*m_db);                                                                                  \
    ASSERT_TRUE(m_rows.state() != db::RowSet::State::Inactive)

TEST_P(CustomerRowDb, NewRowDefaults)
{
    READY();
    ASSERT_TRUE(m_rows.append());
    const std::vector<std::pair<const char *, QString>> expected {
        { "OFFICEID", "office1" },
        { "USERID", "kim" },
        { "DDNAME", "김햏" },
        { "DDID", "kim" },
        { "SOSOCK", "영업" },
        { "WDATE", "2024-03-05" },
        { "EDATE", "2024-03-05" },
        { "PRN_ADR", "집" },
        { "JONCHING", "귀하" },
        { "SEX", "+" },
        { "BIRTHCHK", "+" },
        { "MARRDCHK", "+" },
        { "MARRYCHK", "F" },
        { "CONCERN1", "" },
        { "CONCERN2", "" },
    };
    for (const auto &[column, value] : expected) {
        // Compared before any post: the defaults are in the row as soon as append() returns.
        EXPECT_EQ(m_rows.fieldText(QLatin1String(column)).trimmed(), value) << column;
    }
    // Only the date and time part is fixed by the clock; the tail differs from row to row, so it
    // is left out of the comparison.
    EXPECT_TRUE(m_rows.fieldText(QStringLiteral("OID")).startsWith(QStringLiteral("240305:090807:")));
}

TEST_P(CustomerRowDb, RowsBegunWhileTheConnectionIsDownTakeTheirKeysWhenPosted)
{
    READY();
    QStringList keys;
    // Two rounds, because a single row could not show that keys made at post time differ from each
    // other.
    for (const char *name : { "가", "나" }) {
        m_db->killConnection();
        // Beginning a row has to work without a connection; only the key is left open, and post()
        // fills it in once the connection is back.
        ASSERT_TRUE(m_rows.append());
        EXPECT_EQ(m_rows.fieldText(QStringLiteral("OID")), QString()) << "no key without the generator";
        m_rows.setField(QStringLiteral("NAME"), QString::fromUtf8(name));
        m_db->db().reconnect();
        ASSERT_TRUE(m_rows.post()) << m_rows.lastFailure().toStdString();
        keys << m_rows.fieldText(QStringLiteral("OID"));
        EXPECT_TRUE(keys.last().startsWith(QStringLiteral("240305:090807:"))) << keys.last().toStdString();
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(stored(keys[1], QStringLiteral("NAME")), QStringLiteral("나"));

    // Posted while still down: the post fails as a lost connection and keeps the edit.
    m_db->killConnection();
    ASSERT_TRUE(m_rows.append());
    m_rows.setField(QStringLiteral("NAME"), QStringLiteral("다"));
    // The failure must be recognisable as a lost connection, and the row must stay in edit so that
    // the typed name is not lost. The second post below then succeeds without anything being typed
    // again.
    EXPECT_FALSE(m_rows.post());
    ASSERT_TRUE(m_rows.lastWriteError());
    EXPECT_TRUE(m_rows.lastWriteError()->isLostConnection());
    EXPECT_TRUE(m_rows.isEditing());
    m_db->db().reconnect();
    EXPECT_TRUE(m_rows.post()) << m_rows.lastFailure().toStdString();
}

TEST_P(CustomerRowDb, TwoNewRowsInOneSecondGetDifferentKeys)
{
    READY();
    QStringList keys;
    // The clock stands still, so both keys share 240305:090807 and only their tails can tell them
    // apart.
    for (const char *name : { "가", "나" }) {
        ASSERT_TRUE(m_rows.append());
        keys << m_rows.fieldText(QStringLiteral("OID"));
        m_rows.setField(QStringLiteral("NAME"), QString::fromUtf8(name));
        ASSERT_TRUE(m_rows.post()) << m_rows.lastFailure().toStdString();
    }
    EXPECT_NE(keys[0], keys[1]);
}

TEST_P(CustomerRowDb, BeforePostCleansTheRow)
{
    READY();
    const QString korean20 = QString(20, QChar(0xB620)); // 똠 x 20: 40 bytes
    // All cases go into one row and one post, so they can affect each other: MARRYCHK is typed as
    // F after MARRYDAY, and the T read back can only come from the cleaning at post.
    struct Case {
        const char *column;
        QString typed;
        QString stored;
    } cases[] = {
        // 41 bytes whose 40th is the first half of a syllable: 39 bytes kept.
        { "NAME", QStringLiteral("A") + korean20, QStringLiteral("A") + QString(19, QChar(0xB620)) },
        { "OFFICE", QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x')) },
        { "HPHONE", QStringLiteral("01012345678"), QStringLiteral("010-1234-5678") },
        { "TEL2", QStringLiteral("0212345678"), QStringLiteral("02-1234-5678") },
        { "BIRTHDAY", QStringLiteral("2021-02-30"), QString() },
        { "EXT1", QStringLiteral("20240229"), QStringLiteral("2024-02-29") },
        { "MARRYDAY", QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29") },
        { "MARRYCHK", QStringLiteral("F"), QStringLiteral("T") }, // a valid anniversary ticks it
    };
    ASSERT_TRUE(m_rows.append());
    const QString oid = m_rows.fieldText(QStringLiteral("OID"));
    for (const Case &c : cases) {
        m_rows.setField(QLatin1String(c.column), c.typed);
    }
    ASSERT_TRUE(m_rows.post()) << m_rows.lastFailure().toStdString();
    for (const Case &c : cases) {
        EXPECT_EQ(stored(oid, QLatin1String(c.column)), c.stored) << c.column;
    }
    // One byte for the A and 19 syllables of two bytes make 39. A 40th byte would be half a
    // syllable.
    EXPECT_EQ(cp949::byteLength(stored(oid, QStringLiteral("NAME"))), 39);
}

TEST_P(CustomerRowDb, ALongLatinNameIsCutToTheColumn)
{
    READY();
    ASSERT_TRUE(m_rows.append());
    const QString oid = m_rows.fieldText(QStringLiteral("OID"));
    // Thirty Latin letters are only 30 bytes, fewer than the 39 the Korean name keeps, yet 20
    // remain: the column's limit counts characters as well.
    m_rows.setField(QStringLiteral("NAME"), QString(30, QLatin1Char('N')));
    ASSERT_TRUE(m_rows.post()) << m_rows.lastFailure().toStdString();
    EXPECT_EQ(stored(oid, QStringLiteral("NAME")), QString(20, QLatin1Char('N')));
}

TEST_P(CustomerRowDb, ClearedAnniversaryUnticksMarried)
{
    READY();
    m_db->addCustomer(QStringLiteral("240101:000000:000001"), QStringLiteral("이"),
        { { "MARRYDAY", "2001-05-05" }, { "MARRYCHK", "T" } });
    open(QStringLiteral("240101:000000:000001"));
    ASSERT_TRUE(m_rows.edit());
    // Only the date is touched; the tick stored as T must follow it to F during the post.
    m_rows.setField(QStringLiteral("MARRYDAY"), QString());
    ASSERT_TRUE(m_rows.post());
    EXPECT_EQ(
        stored(QStringLiteral("240101:000000:000001"), QStringLiteral("MARRYCHK")), QStringLiteral("F"));
}

TEST_P(CustomerRowDb, NameOrCompanyIsNeededForEveryPost)
{
    READY();
    ASSERT_TRUE(m_rows.append());
    EXPECT_FALSE(m_rows.post());
    // A refused post leaves the row in insert, so the user can complete it. The company name alone
    // is then enough.
    EXPECT_EQ(m_rows.state(), db::RowSet::State::Insert);
    EXPECT_EQ(m_rules->lastRefusal(), QString::fromUtf16(kMsgNameOrOffice));
    m_rows.setField(QStringLiteral("OFFICE"), QStringLiteral("똠상사"));
    EXPECT_TRUE(m_rows.post());
}

TEST_P(CustomerRowDb, CallsAreTiedOnlyForACallerNumber)
{
    READY();
    struct Case {
        // The number carried over from the call. The posted row is the same in each round, so this
        // value alone decides whether calls are tied: ten digits do, six or none do not.
        const char *telno;
        bool linked;
    } cases[] = { { "0212345678", true }, { "123456", false }, { "", false } };
    for (const Case &c : cases) {
        m_links.clear();
        m_carry.clearCallLink();
        m_carry.telno = QLatin1String(c.telno);
        ASSERT_TRUE(m_rows.append());
        m_rows.setField(QStringLiteral("NAME"), QStringLiteral("햏"));
        m_rows.setField(QStringLiteral("TEL2"), QStringLiteral("0212345678"));
        ASSERT_TRUE(m_rows.post());
        // An assertion that stops the test, because m_links[0] is read next.
        ASSERT_EQ(m_links.size(), c.linked ? 1u : 0u) << c.telno;
        if (c.linked) {
            EXPECT_EQ(m_links[0].oid, m_rows.fieldText(QStringLiteral("OID")));
            // TEL2 was typed as 0212345678 and arrives grouped, so the tie runs on the cleaned
            // row. value(2) gives an empty string instead of failing if the list is too short.
            EXPECT_EQ(m_links[0].numbers.value(2), QStringLiteral("02-1234-5678"));
            EXPECT_EQ(m_links[0].numbers.size(), 5);
        }
        // The carry is emptied after the post even when nothing was tied, so one caller's number
        // does not reach the next customer.
        EXPECT_FALSE(m_carry.hasCallLink()) << c.telno;
    }
}

TEST_P(CustomerRowDb, ManagerChangeWritesAtOnce)
{
    READY();
    const QString oid = QStringLiteral("240101:000000:000009");
    // The row's USERID differs from its manager's DDID, so the checks on CASH can tell which of
    // the two was written.
    m_db->addCustomer(
        oid, QStringLiteral("최"), { { "USERID", "owner" }, { "DDNAME", "김햏" }, { "DDID", "kim" } });
    m_db->db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, DDNAME, DDID) VALUES (?, ?, ?, ?)"),
        { "c1", oid, "김햏", "kim" });
    open(oid);
    ASSERT_TRUE(m_rows.edit());

    // Setting the name alone is enough: the id and team are looked up in USERINFO, here park and
    // 관리.
    m_rows.setField(QStringLiteral("DDNAME"), QStringLiteral("박똠"));
    EXPECT_EQ(m_rows.fieldText(QStringLiteral("DDID")).trimmed(), QStringLiteral("park"));
    EXPECT_EQ(m_rows.fieldText(QStringLiteral("SOSOCK")).trimmed(), QStringLiteral("관리"));

    m_rows.setField(QStringLiteral("DDNAME"), QString());
    EXPECT_EQ(m_rows.fieldText(QStringLiteral("DDID")).trimmed(), QString());
    EXPECT_EQ(m_rows.fieldText(QStringLiteral("SOSOCK")).trimmed(), QString());
    m_rows.cancel(); // the reassignment stays
    auto cash = [&](const char *column) {
        return m_db->db()
            .selectValue(QStringLiteral("SELECT %1 FROM CASH WHERE OID = 'c1'").arg(QLatin1String(column)))
            .toString()
            .trimmed();
    };
    // With the manager cleared, the cash entry falls back to the customer's USERID, owner, while
    // its manager name and team become empty.
    EXPECT_EQ(cash("DDID"), QStringLiteral("owner"));
    EXPECT_EQ(cash("DDNAME"), QString());
    EXPECT_EQ(cash("SOSOCK"), QString());
    // No post was made and the edit was cancelled, so the empty name can only come from the write
    // made at the moment the field changed.
    EXPECT_EQ(stored(oid, QStringLiteral("DDNAME")), QString());
}

INSTANTIATE_TEST_SUITE_P(Targets, CustomerRowDb, VUDOVOR_FB_TARGETS);

TEST(CustomerRow, CleanDate)
{
    // The leap day is tried in both kinds of year: 2024-02-29 is kept, 2023-02-29 comes back empty
    // just like text that is no date.
    const std::pair<const char *, const char *> cases[] = {
        { "2021-02-30", "" },
        { "2024-02-29", "2024-02-29" },
        { "2023-02-29", "" },
        { "", "" },
        { "abc", "" },
    };
    for (const auto &[typed, clean] : cases) {
        EXPECT_EQ(TCustomerRowRules::CleanDate(QLatin1String(typed)), QLatin1String(clean)) << typed;
    }
}

} // namespace
