// The list's logic against the product's database: listings, quick search
// with awkward input, marks beyond a limited listing, and the calls from the
// telephony link.
#include "customersupport.h"
#include "unCustomerList.h"
#include "unDbFunctions.h"
#include "unSeekCondition.h"
#include "unSessionUser.h"
#include "unSubfunction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace
{

// An editor whose commands do nothing, so the tests judge a call by the CallAction the list
// returns. Setting open simulates a customer being edited when a call arrives.
class FakeEditor : public ICustomerEditor
{
public:
    bool open = false;
    bool isOpen() const override { return open; }
    void bringToFront() override { }
    void editCurrentRow(Page, const QString &) override { }
};

// A user with write and delete rights whose access mode stays at its default. Tests copy it and
// narrow the copy. The id and name matter beyond the login: new rows are expected to carry them in
// USERID and DDNAME, and the own-customers case matches 관리자 against DDNAME.
TOwnerScope admin()
{
    TOwnerScope u;
    u.userId = QStringLiteral("admin");
    u.officeId = QStringLiteral("office1");
    u.name = QStringLiteral("관리자");
    u.team = QStringLiteral("본사");
    u.writeOk = true;
    u.deleteOk = true;
    return u;
}

// Runs each test once per database target, on a fresh scratch database with the same five
// customers. Lists come from makeList and share the fixture's database, call carry and editor, so
// a test can change the editor or read the carry from outside the list. Results are checked both
// in the list's rows and by direct queries. The lists are locals of the test body and therefore go
// before the objects they refer to.
class CustomerListDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam());
        // Returns without a verdict when there is no database. READY() in the test body then
        // decides between skipping and failing.
        if (!m_db->ok()) {
            return;
        }
        // Two customers share a mobile number; 박 sorts after 김.
        m_db->addCustomer(QStringLiteral("c1"), QStringLiteral("박똠"),
            { { "HPHONE", "010-1234-5678" }, { "DDNAME", "남" }, { "SELEC", "" } });
        // c2 belongs to 관리자, the name used by admin(), while c1 belongs to 남. Their shared number
        // sits in different columns, HPHONE and TEL2, so a phone search has to look in both.
        m_db->addCustomer(QStringLiteral("c2"), QStringLiteral("김햏"),
            { { "TEL2", "010-1234-5678" }, { "DDNAME", "관리자" }, { "SELEC", "" } });
        m_db->addCustomer(QStringLiteral("c3"), QStringLiteral("O'Neil 50%_"), { { "OFFICE", "똠상사" } });
        m_db->addCustomer(QStringLiteral("c4"), QStringLiteral("이순신"), { { "FAX2", "02- 555-1234" } });
        m_db->addCustomer(QStringLiteral("c5"), QStringLiteral("가나"), {});
    }
    bool ready() { return m_db->ok(); }
    // The editor is passed by address and must outlive the list. Two lists made in one test work
    // on the same carry.
    std::unique_ptr<TCustomerList> makeList(const TOwnerScope &user = admin())
    {
        TDbContext ctx { m_db->db(), user, true };
        auto list = std::make_unique<TCustomerList>(ctx, TCustomerListSettings {}, m_carry);
        list->setEditor(&m_editor);
        return list;
    }
    // Names in listing order, for the rows the list holds at this moment. With a small block size
    // that can be fewer than the query would return.
    QStringList names(TCustomerList &list)
    {
        QStringList out;
        for (int r = 0; r < list.rows().rowCount(); ++r) {
            out << list.rows().text(r, QStringLiteral("NAME"));
        }
        return out;
    }
    // Counts in the table, not in the list, so a mark that only reached the screen would not be
    // counted.
    int markedInDb()
    {
        return m_db->db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE SELEC = ?"), { "☞" })
            .toInt();
    }

    std::unique_ptr<TCustomerDb> m_db;
    TNewCustomerCarry m_carry;
    FakeEditor m_editor;
};

// Has to stand in the test body itself: GTEST_SKIP and FAIL return from the function they are
// written in, so from a helper they would not stop the test.
#define READY()                                                                                              \
    do {                                                                                                     \
        SKIP_WITHOUT_DB(*m_db);                                                                              \
    } while (0)

TEST_P(CustomerListDb, SeekByPhoneAndShowCallerWithTwoCustomersSharingANumber)
{
    READY();
    auto list = makeList();
    // The number arrives as bare digits although it is stored with hyphens.
    EXPECT_EQ(list->SeekByPhone(QStringLiteral("01012345678")), TCustomerList::CallAction::EditNow);
    // Both holders in the current order; the editor opens on the first.
    EXPECT_EQ(names(*list), (QStringList { "김햏", "박똠" }));
    EXPECT_EQ(list->rows().currentRow(), 0);
    EXPECT_EQ(list->indexTab(), kTabSearch);

    // With no holder the listing is emptied and a new record is offered.
    EXPECT_EQ(list->SeekByPhone(QStringLiteral("0311112222")), TCustomerList::CallAction::OfferNewRecord);
    EXPECT_TRUE(list->rows().isEmpty());

    m_editor.open = true;
    EXPECT_EQ(list->SeekByPhone(QStringLiteral("01012345678")), TCustomerList::CallAction::EditorIsOpen);
    m_editor.open = false;

    // A user limited to his own customers still sees the caller he is shown.
    TOwnerScope own = admin();
    own.accessMode = amOwn;
    auto limited = makeList(own);
    // Ownership limits the phone search: 박똠 has the same number but belongs to 남, so only 김햏 is
    // listed.
    EXPECT_EQ(limited->SeekByPhone(QStringLiteral("010-1234-5678")), TCustomerList::CallAction::EditNow);
    EXPECT_EQ(names(*limited), QStringList { "김햏" });
    TListCaller caller;
    caller.OID = QStringLiteral("c1");
    // A lookup by key goes past the ownership limit, as c1 is not this user's customer. An unknown
    // key gives None and an empty listing, not the previous rows.
    EXPECT_EQ(limited->ShowCustomerByOid(caller.OID), TCustomerList::CallAction::EditLater);
    EXPECT_EQ(names(*limited), QStringList { "박똠" });
    EXPECT_EQ(limited->ShowCustomerByOid(QStringLiteral("gone")), TCustomerList::CallAction::None);
    EXPECT_TRUE(limited->rows().isEmpty());
}

TEST_P(CustomerListDb, QuickSearchWithAwkwardTextNeverBreaksTheQuery)
{
    READY();
    auto list = makeList();
    int shown = -1;
    list->showCount = [&](const QString &, int n) { shown = n; };
    const struct {
        const char *text;
        QStringList found;
    } cases[] = {
        { "O'Neil", { "O'Neil 50%_" } },
        { "50%_", { "O'Neil 50%_" } },
        { "똠", { "O'Neil 50%_", "박똠" } }, // office 똠상사, name 박똠
        { "햏", { "김햏" } },
        { "' OR 1=1 --", {} },
    };
    // The quote, percent sign and underscore must be taken as plain text. If the last text were
    // pasted into the SQL, its OR 1=1 could list everybody, but it has to find nothing.
    for (const auto &c : cases) {
        TQuickSearchInput in;
        in.name = QString::fromUtf8(c.text);
        ASSERT_TRUE(list->RunQuickSearch(in)) << c.text << list->lastError().toStdString();
        EXPECT_EQ(names(*list), c.found) << c.text;
    }
    EXPECT_EQ(list->recordCount(), 0);
    // Four digits of a fax number.
    TQuickSearchInput tel;
    tel.tel = QStringLiteral("1234");
    list->RunQuickSearch(tel);
    // The three matches come from three columns: TEL2 for 김햏, HPHONE for 박똠 and FAX2 for 이순신.
    EXPECT_EQ(names(*list), (QStringList { "김햏", "박똠", "이순신" }));
}

TEST_P(CustomerListDb, MarkAllActsOnTheListedRowsOfALimitedListing)
{
    READY();
    auto list = makeList();
    // The third argument is the row limit, 3 of the five customers here; 0 further down means no
    // limit.
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, std::nullopt, 3, true));
    ASSERT_EQ(list->rows().rowCount(), 3);
    EXPECT_TRUE(list->MarkAll(true).ok());
    EXPECT_EQ(markedInDb(), 3);
    EXPECT_EQ(list->rows().rowCount(), 3); // the listing keeps its limit

    // Without a limit every row of the condition, also rows not fetched yet.
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, std::nullopt, 0, true));
    list->rows().setBlockSize(1);
    EXPECT_TRUE(list->MarkAll(true).ok());
    // All five are marked now, the three from the limited listing included, so marking a row twice
    // does no harm.
    EXPECT_EQ(markedInDb(), 5);
    EXPECT_TRUE(list->MarkAll(false).ok());
    EXPECT_EQ(markedInDb(), 0);

    // Space on the current row toggles it.
    list->rows().setCurrentRow(1);
    const QString oid = list->currentOid();
    EXPECT_TRUE(list->ToggleMark().ok());
    // Toggling must keep the same customer current, otherwise the second toggle would mark another
    // row instead of clearing this one.
    EXPECT_EQ(list->currentOid(), oid);
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("SELEC")), QStringLiteral("☞"));
    EXPECT_TRUE(list->ToggleMark().ok());
    EXPECT_EQ(markedInDb(), 0);
}

TEST_P(CustomerListDb, DeleteAllListedRespectsTheLimits)
{
    READY();
    auto list = makeList();
    TCustomerListSettings s;
    s.maxListCaption = QStringLiteral("2");
    list->setSettings(s);
    // The limit of this tab is given as text in the settings, so "2" lists two rows. Deleting
    // everything listed is denied here, unlike under the limit of a detailed search below.
    ASSERT_TRUE(list->SelectIndexTab(kTabMaxList, QStringLiteral("NAME")));
    EXPECT_EQ(list->rows().rowCount(), 2);
    EXPECT_EQ(list->DeleteAllListed().status, TDbWriteResult::Status::Denied);

    // A detailed-search limit: only the listed rows go.
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, std::nullopt, 2, true));
    EXPECT_EQ(list->DeleteAllListed().rows, 2);
    // Five customers less the two listed leaves three, which also shows that the denied attempt
    // removed nothing.
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 3);
}

TEST_P(CustomerListDb, NewCustomersFromCalls)
{
    READY();
    auto list = makeList();
    list->RunQuery();
    // A mobile caller without a customer, through the new-caller pop-up.
    TListCaller caller;
    caller.NAME = QStringLiteral("미확인");
    caller.HPHONE = QStringLiteral("010-9876-5432");
    EXPECT_EQ(list->NewCustomerFromCallInfo(QStringLiteral("01098765432"), caller),
        TCustomerList::CallAction::EditLater);
    // The caller's name is 미확인, so the number as it came in serves as the customer's name. The
    // formatted number goes to HPHONE, and TEL2 stays empty for a mobile caller.
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("NAME")), QStringLiteral("01098765432"));
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("HPHONE")), QStringLiteral("010-9876-5432"));
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("TEL2")), QString());
    EXPECT_EQ(m_carry.telno, QStringLiteral("01098765432"));
    const QString oid = list->currentOid();
    // The carry holds the number and the key of the row just begun, which ties the call to the new
    // customer until the row is posted.
    EXPECT_EQ(m_carry.addroid, oid);
    EXPECT_EQ(oid.size(), 20);
    ASSERT_TRUE(list->rows().post()) << list->rows().lastFailure().toStdString();
    // A successful post uses up the link, so the next customer does not inherit this call.
    EXPECT_FALSE(m_carry.hasCallLink());
    // Reads the row back with a separate query to check the defaults and the owner that the list
    // filled in on its own.
    db::Cursor c = m_db->db().select(
        QStringLiteral("SELECT USERLV, PRN_ADR, USERID, DDNAME FROM ADDR WHERE OID = ?"), { oid });
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.row().text(0), QStringLiteral("5"));
    EXPECT_EQ(c.row().text(1), QStringLiteral("No"));
    EXPECT_EQ(c.row().text(2), QStringLiteral("admin"));
    EXPECT_EQ(c.row().text(3), QStringLiteral("관리자"));
    c.close();

    // Withheld numbers are numbered per list window; no carry link.
    list->NewCustomerFromCall(QString());
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("NAME")), QStringLiteral("미확인_0001"));
    list->rows().cancel();
    // The counter moves on although the first row was cancelled, so the second caller gets _0002
    // and not _0001 again.
    list->NewCustomerFromCall(QString());
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("NAME")), QStringLiteral("미확인_0002"));
    // Emptied name and company: no post of the list stores such a customer.
    list->rows().setField(QStringLiteral("NAME"), QString());
    // Blanks alone count as an empty company. With the name empty too, the post is refused and the
    // row count must not change.
    list->rows().setField(QStringLiteral("OFFICE"), QStringLiteral("  "));
    const int before = m_db->db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt();
    EXPECT_FALSE(list->rows().post());
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), before);
    list->rows().cancel();
    EXPECT_FALSE(m_carry.hasCallLink());
    // An extension: name and TEL2, no link.
    list->NewCustomerFromCall(QStringLiteral("12345"));
    // A short number such as 12345 goes to TEL2 and leaves no call link behind.
    EXPECT_EQ(list->rows().fieldText(QStringLiteral("TEL2")), QStringLiteral("12345"));
    EXPECT_FALSE(m_carry.hasCallLink());
    list->rows().cancel();
}

TEST_P(CustomerListDb, WithNobodyLoggedInNoRowIsListed)
{
    READY();
    // This customer has an empty owner name and SOSOCK. A user with nobody logged in has nothing
    // to match either, and comparing empty with empty would wrongly list the row.
    m_db->addCustomer(QStringLiteral("c6"), QStringLiteral("무담당"), { { "DDNAME", "" }, { "SOSOCK", "" } });
    auto list = makeList(TSessionUser {}.ownerScope());
    ASSERT_TRUE(list->RunQuery()) << list->lastError().toStdString();
    EXPECT_EQ(list->rows().rowCount(), 0) << names(*list).join(u',').toStdString();
    // Counted past the list: the five of the fixture and the one added above.
    EXPECT_EQ(CountRows(m_db->db(), QStringLiteral("ADDR")), 6); // the rows are there
}

TEST_P(CustomerListDb, SearchTextsLongerThanTheirColumnsFindNothing)
{
    READY();
    // Lengths in characters are 40, 200, 40000 and 41. Hangul takes two bytes each in the Korean
    // code page, so the last text is 82 bytes there.
    const QString texts[] = { QString(40, u'a'), QStringLiteral("똠").repeated(200), QString(40000, u'x'),
        QStringLiteral("가").repeated(41) };
    auto list = makeList();
    for (const QString &text : texts) {
        TQuickSearchInput quick;
        quick.name = text;
        quick.namecode = text;
        quick.concern2 = text;
        quick.seekstr = text;
        quick.tel = text;
        // The query must succeed and find nothing. A conversion or truncation error from the
        // database would make it return false.
        EXPECT_TRUE(list->RunQuickSearch(quick)) << text.size() << ' ' << list->lastError().toStdString();
        EXPECT_EQ(list->rows().rowCount(), 0) << text.size();

        TSeekInput seek;
        seek.name = seek.office = seek.branch = seek.duty = seek.email = seek.dong = seek.memo = text;
        // The detailed search builds its condition separately, so the same texts go through that
        // path as well.
        TSeekResult detailed = BuildSeekCondition(seek, {});
        ASSERT_TRUE(detailed.ok);
        EXPECT_TRUE(list->RunQuery(detailed.where)) << text.size() << ' ' << list->lastError().toStdString();
        EXPECT_EQ(list->rows().rowCount(), 0) << text.size();
    }
}

TEST_P(CustomerListDb, TwoRowsBegunDuringOutagesInOneSecondBothSave)
{
    READY();
    auto list = makeList();
    // A fixed clock gives both rows the same second, which forces their keys to differ in
    // something other than the time.
    list->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)); });
    list->RunQuery();
    QStringList keys;
    for (const char *name : { "정전1", "정전2" }) {
        // The connection is lost before the row is begun and restored only before the post, so
        // append has to work without the database.
        m_db->killConnection();
        ASSERT_TRUE(list->rows().append());
        list->rows().setField(QStringLiteral("NAME"), QString::fromUtf8(name));
        m_db->db().reconnect();
        ASSERT_TRUE(list->rows().post()) << list->rows().lastFailure().toStdString();
        keys << list->rows().fieldText(QStringLiteral("OID"));
    }
    EXPECT_NE(keys[0], keys[1]);
    for (const QString &key : keys) {
        // The key begins with the clock's time: 2024-03-05 09:08:07 becomes 240305:090807: and the
        // rest of the key tells the two rows apart.
        EXPECT_TRUE(key.startsWith(QStringLiteral("240305:090807:"))) << key.toStdString();
        EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE OID = ?"), { key }).toInt(), 1);
    }
}

// The background search's outcome, or false when it did not come in time.
bool waitForSearch(TCustomerList &list, bool *listed = nullptr)
{
    QElapsedTimer t;
    t.start();
    // The result is delivered through the event loop, so sleeping here would block what is being
    // waited for. The 20 seconds only bound a hung search.
    while (list.isSearching() && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // One more round delivers events queued just as the search ended.
    QCoreApplication::processEvents();
    if (listed) {
        *listed = !list.isSearching();
    }
    return !list.isSearching();
}

TEST_P(CustomerListDb, PhoneSearchFindsWhatTheContainsTestFinds)
{
    READY();
    // The number in its stored form in three of the columns, one with a
    // note after it, and near misses.
    const QString stored = FormatPhone(QStringLiteral("023456789"), 1);
    const QString near = FormatPhone(QStringLiteral("023456788"), 1);
    m_db->addCustomer(QStringLiteral("p1"), QStringLiteral("하나"), { { "TEL1", stored } });
    m_db->addCustomer(QStringLiteral("p2"), QStringLiteral("둘"), { { "TEL3", QString(stored + QStringLiteral(" (대표)")) } });
    m_db->addCustomer(QStringLiteral("p3"), QStringLiteral("셋"), { { "FAX2", stored } });
    m_db->addCustomer(QStringLiteral("p4"), QStringLiteral("넷"), { { "TEL2", near } });
    // The bare digits 01023456789 end in 023456789, yet 다섯 is not expected: matching works on the
    // formatted text, not on the digits.
    m_db->addCustomer(QStringLiteral("p5"), QStringLiteral("다섯"), { { "HPHONE", FormatPhone(QStringLiteral("01023456789"), 1) } });
    auto list = makeList();
    TCustomerListSettings s;
    s.search.telAutoform = 1;
    list->setSettings(s);
    // The reference result: a plain LIKE with wildcards on both sides over the five phone columns,
    // ordered by name like the listing it is compared with.
    auto contains = [&](const QString &stored) {
        QStringList rows;
        for (db::Cursor c = m_db->db().select(
                 QStringLiteral("SELECT NAME FROM ADDR WHERE HPHONE LIKE ? OR TEL1 LIKE ? OR TEL2 LIKE ? OR "
                                "TEL3 LIKE ? OR FAX2 LIKE ? ORDER BY NAME"),
                 QVariantList(5, QString(QLatin1Char('%') + stored + QLatin1Char('%'))));
             c.next();) {
            rows << c.row().text(0);
        }
        return rows;
    };
    // Works in both modes, because waitForSearch returns at once when no search is running.
    auto search = [&](const QString &typed) {
        TQuickSearchInput in;
        in.tel = typed;
        EXPECT_TRUE(list->RunQuickSearch(in)) << list->lastError().toStdString();
        waitForSearch(*list);
        return names(*list);
    };
    const QStringList expected = contains(stored);
    EXPECT_EQ(expected, (QStringList { "둘", "셋", "하나" }));
    for (const QString &typed : { QStringLiteral("023456789"), QStringLiteral("02-345-6789"), QStringLiteral(" 02 345 6789 "), stored }) {
        EXPECT_EQ(search(typed), expected) << typed.toStdString();
        // An indexed search from the start of the column still finds 둘, whose note comes after the
        // number.
        EXPECT_TRUE(list->lastStatement().sql.contains(QLatin1String("STARTING WITH"))) << "whole numbers use the indexes";
    }

    // Fragments keep the "contains" meaning, off the interface thread.
    list->setBackgroundSearch(true);
    for (const QString &fragment : { QStringLiteral("345-678"), QStringLiteral("6789"), QStringLiteral("1234") }) {
        bool started = false;
        const auto c = QObject::connect(list.get(), &TCustomerList::searchStarted, [&] { started = true; });
        // The fragment is formatted and trimmed before the reference query, because the list is
        // expected to search for that form and not for the raw typing.
        EXPECT_EQ(search(fragment), contains(FormatPhone(fragment, 1).trimmed())) << fragment.toStdString();
        // The lambda refers to a variable of this pass, so the connection must end with it.
        QObject::disconnect(c);
        EXPECT_TRUE(started) << fragment.toStdString();
        EXPECT_EQ(list->indexTab(), kTabSearch);
    }
}

TEST_P(CustomerListDb, ACancelledSearchLeavesThePreviousListing)
{
    READY();
    auto list = makeList();
    list->setBackgroundSearch(true);
    ASSERT_TRUE(list->SelectIndexTab(kTabAll, QStringLiteral("NAME")));
    const QStringList before = names(*list);
    // The statement is kept along with the names, to show later that the cancelled search left the
    // condition alone too.
    const TListStatement statement = list->lastStatement();
    ASSERT_EQ(before.size(), 5);

    int finished = 0;
    bool listed = true;
    QObject::connect(list.get(), &TCustomerList::searchFinished, [&](bool l) {
        ++finished;
        listed = l;
    });
    TQuickSearchInput in;
    in.tel = QStringLiteral("1234");
    ASSERT_TRUE(list->RunQuickSearch(in));
    EXPECT_TRUE(list->isSearching());
    list->cancelSearch();
    // Cancelling takes effect at once for the list, without waiting for the worker.
    EXPECT_FALSE(list->isSearching());
    // Whatever the worker had done by then never shows.
    QElapsedTimer t;
    t.start();
    // Runs the full 1.5 seconds on purpose, so that a late result would have time to arrive and
    // spoil the checks below.
    while (t.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Exactly one signal, reporting that nothing was listed. A second one would mean the worker's
    // result was still taken in.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(listed);
    EXPECT_EQ(names(*list), before);
    EXPECT_EQ(list->indexTab(), kTabAll);
    // The listing's condition stays too: a re-run lists the same rows.
    ASSERT_TRUE(list->RunQuery());
    EXPECT_EQ(list->lastStatement(), statement);
    EXPECT_EQ(names(*list), before);

    // A newer listing wins over a search still running.
    ASSERT_TRUE(list->RunQuickSearch(in));
    ASSERT_TRUE(list->ShowCustomerByOid(QStringLiteral("c4")) == TCustomerList::CallAction::EditLater);
    waitForSearch(*list);
    QCoreApplication::processEvents();
    // The search for 1234 would give three names, 이순신 among them, so a late result would show up
    // as extra rows.
    EXPECT_EQ(names(*list), QStringList { "이순신" });
}

TEST_P(CustomerListDb, ACustomerShownByKeyIsReadWithoutTheListsOrder)
{
    READY();
    auto list = makeList();
    ASSERT_TRUE(list->SortByColumn(QStringLiteral("OFFICE")));
    // A key picks out one row, so sorting by the chosen column would be work for nothing.
    ASSERT_EQ(list->ShowCustomerByOid(QStringLiteral("c2")), TCustomerList::CallAction::EditLater);
    EXPECT_FALSE(list->lastStatement().sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
        << list->lastStatement().sql.toStdString();
    EXPECT_EQ(names(*list), QStringList { "김햏" });
    // The next listing keeps the order the user chose.
    ASSERT_TRUE(list->SelectIndexTab(kTabAll, QStringLiteral("NAME")));
    // The order set by SortByColumn holds although NAME is passed to the tab.
    EXPECT_TRUE(list->lastStatement().sql.endsWith(QLatin1String("ORDER BY OFFICE")))
        << list->lastStatement().sql.toStdString();
}

TEST_P(CustomerListDb, TheRecordCountComesFromAWorkerOrFromTheCompleteListing)
{
    READY();
    auto list = makeList();
    TCustomerListSettings s;
    s.askRecordCount = true;
    list->setSettings(s);
    // Blocks of two leave three of the five customers unfetched, so the list cannot answer from
    // its own rows.
    list->rows().setBlockSize(2);
    ASSERT_TRUE(list->SelectIndexTab(kTabAll, QStringLiteral("NAME")));
    ASSERT_FALSE(list->rows().isComplete());
    int count = -1;
    QObject::connect(list.get(), &TCustomerList::recordCountReady, [&](int n) { count = n; });
    list->requestRecordCount();
    EXPECT_EQ(count, -1) << "the count never runs on the interface thread";
    QElapsedTimer t;
    t.start();
    // The count arrives as a signal, which needs the event loop to run here.
    while (count < 0 && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(count, 5);
    EXPECT_EQ(list->rows().rowCount(), 2) << "counting fetched nothing more";

    // A block of 200 takes in all five rows, so the listing is complete.
    list->rows().setBlockSize(200);
    ASSERT_TRUE(list->SelectIndexTab(kTabAll, QStringLiteral("NAME")));
    ASSERT_TRUE(list->rows().isComplete());
    // Reset so that the check below sees a new signal and not the earlier 5. No events are
    // processed in between, so the answer has to come within the call.
    count = -1;
    list->requestRecordCount();
    EXPECT_EQ(count, 5) << "a complete listing answers at once";
}

// Each value of the list reaches SetUp through GetParam() and selects where the scratch database
// is made.
INSTANTIATE_TEST_SUITE_P(Both, CustomerListDb, VUDOVOR_FB_TARGETS);

} // namespace
