// The list's and the record form's commands against the product's database:
// the delete scopes by the rows left, new and copy-as-new rows, the
// duplicate checks of a new customer, and the home-page address.
#include "customersupport.h"
#include "unCustomerEditor.h"
#include "unCustomerList.h"
#include "unDuplicateCheck.h"

#include <gtest/gtest.h>

namespace
{

// A user with write permission whose delete right and access mode vary by test.
TOwnerScope staff(bool deleteOk = true, int accessMode = amAll)
{
    TOwnerScope u;
    u.userId = QStringLiteral("kim");
    u.officeId = QStringLiteral("office1");
    // The same name stands in DDNAME of the customers from fill(), which makes them this user's
    // own when the access mode is amOwn.
    u.name = QStringLiteral("김담당");
    u.team = QStringLiteral("영업");
    u.accessMode = accessMode;
    u.writeOk = true;
    u.deleteOk = deleteOk;
    return u;
}

class ListCommandsDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("listcmds"));
        if (m_db->ok()) {
            fill();
        }
    }
    // Kept apart from SetUp because the delete test empties the table and fills it again for each
    // case. The first value of a row is its OID.
    void fill()
    {
        // a1..a4 start with "가", b1, b2 with "나"; a3 is marked.
        const char *rows[][3] = { { "a1", "가1", "" }, { "a2", "가2", "" }, { "a3", "가3", "☞" },
            { "a4", "가4", "" }, { "b1", "나1", "" }, { "b2", "나2", "" } };
        for (const auto &r : rows) {
            m_db->addCustomer(QLatin1String(r[0]), QString::fromUtf8(r[1]),
                { { "SELEC", QString::fromUtf8(r[2]) }, { "DDNAME", "김담당" } });
        }
    }
    // The list belongs to the given user, so one test can look at the same data with different
    // rights. All lists of a test share m_carry.
    std::unique_ptr<TCustomerList> makeList(const TOwnerScope &user, TCustomerListSettings s = {})
    {
        return std::make_unique<TCustomerList>(TDbContext { m_db->db(), user, true }, s, m_carry);
    }
    // Asks the database itself and not the list's rows, so a row that merely vanished from the
    // list still counts as left.
    QStringList left()
    {
        QStringList keys;
        db::Cursor c = m_db->db().select(QStringLiteral("SELECT OID FROM ADDR ORDER BY OID"));
        while (c.next()) {
            keys << c.row().text(0);
        }
        return keys;
    }
    std::unique_ptr<TCustomerDb> m_db;
    TNewCustomerCarry m_carry;
};

// A macro and not a function, because a skip leaves just the function it stands in; from a helper
// the test body would run on.
#define READY() SKIP_WITHOUT_DB(*m_db)

// Each case compares the status and the remaining rows, so a refusal that deletes anyway fails,
// and so does a success that deletes too much or too little.
TEST_P(ListCommandsDb, DeleteScopesLeaveExactlyTheRowsNotChosen)
{
    READY();
    // Current maps to DeleteCurrent, Block to DeleteSelected and Listed to DeleteAllListed.
    enum Scope { Current, Block, Listed };
    struct Case {
        const char *what;
        Scope scope;
        bool deleteOk;
        int limit; // a detailed-search row limit; -1 the numeric index tab "2"
        QStringList block;
        TDbWriteResult::Status status;
        QStringList left;
    };
    const QStringList all { "a1", "a2", "a3", "a4", "b1", "b2" };
    const Case cases[] = {
        { "every listed row of a condition", Listed, true, 0, {}, TDbWriteResult::Status::Ok, { "b1", "b2" } },
        { "a row limit: only the rows listed", Listed, true, 2, {}, TDbWriteResult::Status::Ok,
            { "a3", "a4", "b1", "b2" } },
        { "the numeric index tab is refused", Listed, true, -1, {}, TDbWriteResult::Status::Denied, all },
        { "block selection, marks ignored", Block, true, 0, { "a2", "a4" }, TDbWriteResult::Status::Ok,
            { "a1", "a3", "b1", "b2" } },
        { "empty block selection", Block, true, 0, {}, TDbWriteResult::Status::Ok, all },
        { "no delete right, listed", Listed, false, 0, {}, TDbWriteResult::Status::Denied, all },
        { "no delete right, block", Block, false, 0, { "a1" }, TDbWriteResult::Status::Denied, all },
        { "the current row", Current, true, 0, {}, TDbWriteResult::Status::Ok,
            { "a2", "a3", "a4", "b1", "b2" } },
        { "no delete right, current row", Current, false, 0, {}, TDbWriteResult::Status::Failed, all },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same six rows, whatever the one before it deleted.
        m_db->db().execute(QStringLiteral("DELETE FROM ADDR"));
        fill();
        TCustomerListSettings s;
        s.maxListCaption = QStringLiteral("2");
        auto list = makeList(staff(c.deleteOk), s);
        // Matches a1 to a4, so b1 and b2 are not listed and must outlive the listed scope. With a
        // limit of 2 just a1 and a2 are listed, and a3 and a4 must remain although they match as
        // well.
        const SqlCondition ga { QStringLiteral("NAME STARTING WITH ?"), { QStringLiteral("가") } };
        if (c.limit < 0) {
            ASSERT_TRUE(list->SelectIndexTab(kTabMaxList, QStringLiteral("NAME")));
        } else {
            list->query().setOrder(QStringLiteral("ORDER BY OID"));
            // A limit of 0 lists all matching rows. The fixed order by OID decides which rows a
            // limit keeps and makes a1 the current row.
            ASSERT_TRUE(list->RunQuery(ga, QStringLiteral("ORDER BY OID"), c.limit, true));
        }
        for (const QString &key : c.block) {
            list->selection().select(key);
        }
        // DeleteCurrent returns a bool and no result, so on success r keeps its default state,
        // which has to compare equal to Ok.
        TDbWriteResult r;
        if (c.scope == Current) {
            if (!list->DeleteCurrent()) {
                // Turns the bool into a Failed result that carries the row set's own message, so a
                // mismatch below prints the reason.
                r = TDbWriteResult { TDbWriteResult::Status::Failed, 0, list->rows().lastFailure() };
            }
        } else {
            // In the block case a3 carries a mark in SELEC but is not in the selection, and it has
            // to stay.
            r = c.scope == Block ? list->DeleteSelected() : list->DeleteAllListed();
        }
        EXPECT_EQ(r.status, c.status) << r.message.toStdString();
        EXPECT_EQ(left(), c.left);
        // A missing right is refused with Denied too. The negative limit singles out the index tab
        // case, whose message must tell the user about the partial list.
        if (c.status == TDbWriteResult::Status::Denied && c.limit < 0) {
            EXPECT_EQ(r.message, QString::fromUtf16(kMsgPartialListDelete));
        }
    }
}

TEST_P(ListCommandsDb, NewAndCopyAsNewRows)
{
    READY();
    for (const bool atEnd : { false, true }) {
        SCOPED_TRACE(atEnd ? "newdata_point 1" : "newdata_point 0");
        TCustomerListSettings s;
        s.newRowsAtEnd = atEnd;
        auto list = makeList(staff(), s);
        ASSERT_TRUE(list->RunQuery(SqlCondition {}, QStringLiteral("ORDER BY OID"), 0, true));
        // The rows are all read first, so that the end of the list is known to be position 6.
        list->rows().fetchAll();
        list->rows().setCurrentRow(1);
        ASSERT_TRUE(list->NewRow());
        // With row 1 current, the new row either takes position 1 or goes behind the six existing
        // rows, 0 to 5, to position 6.
        EXPECT_EQ(list->rows().currentRow(), atEnd ? 6 : 1);
        list->rows().cancel();
    }

    // Gives a2 three values from the office side and one phone number from the person side, so
    // that the copy shows which side it takes.
    m_db->db().execute(QStringLiteral("UPDATE ADDR SET OFFICE = ?, ADD21 = ?, FAX2 = ?, TEL1 = ? WHERE OID = 'a2'"),
        { "똠상사", "서울시 중구 1", "02- 555-1234", "02-111-2222" });
    auto list = makeList(staff());
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, QStringLiteral("ORDER BY OID"), 0, true));
    // Ordered by OID, row 0 is a1 and row 1 is a2.
    list->rows().setCurrentRow(1);
    ASSERT_TRUE(list->CopyAsNew());
    db::RowSet &rows = list->rows();
    EXPECT_EQ(rows.fieldText("OFFICE"), QStringLiteral("똠상사"));
    EXPECT_EQ(rows.fieldText("ADD21"), QStringLiteral("서울시 중구 1"));
    EXPECT_EQ(rows.fieldText("FAX2"), QStringLiteral("02- 555-1234"));
    EXPECT_TRUE(rows.fieldText("NAME").isEmpty());
    EXPECT_TRUE(rows.fieldText("TEL1").isEmpty()); // a person-side field
    // The copy needs a key of its own; with the old one it would stand for the same customer.
    EXPECT_NE(rows.fieldText("OID"), QStringLiteral("a2"));
    rows.setField("NAME", QStringLiteral("이복사"));
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();
    // Two rows with this office mean that post() inserted the copy and left a2 as it was.
    EXPECT_EQ(m_db->db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE OFFICE = ?"), { "똠상사" }).toInt(), 2);

    // Copy as new on an empty listing: an empty new row.
    ASSERT_TRUE(list->RunQuery(SqlCondition { QStringLiteral("OID = ?"), { "none" } }, std::nullopt, 0, true));
    ASSERT_TRUE(list->CopyAsNew());
    EXPECT_TRUE(list->rows().fieldText("OFFICE").isEmpty());
    list->rows().cancel();
}

TEST_P(ListCommandsDb, RecordFormCommandsOnTheListsRow)
{
    READY();
    auto list = makeList(staff());
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, QStringLiteral("ORDER BY OID"), 0, true));
    // The session works on the list's own row set through the pointer, so the list has to live
    // longer than the session.
    TCustomerEditSession session(TDbContext { m_db->db(), staff(), true }, {}, m_carry, &list->rows());
    db::RowSet &rows = session.rows();
    rows.setCurrentRow(0);
    rows.edit();
    rows.setField("OFFICE", QStringLiteral("사무소"));
    // Delete while a row is pending only cancels it.
    EXPECT_EQ(session.DeleteRow(), TCustomerEditSession::DeleteOutcome::Cancelled);
    EXPECT_EQ(left().size(), 6);
    // The first call used up the pending edit. Now the row is merely browsed, so the same call
    // really deletes it and five rows remain.
    EXPECT_EQ(session.DeleteRow(), TCustomerEditSession::DeleteOutcome::Deleted);
    EXPECT_EQ(left().size(), 5);

    // A second session on the same rows, for a user without the delete right: the refusal comes
    // from the user and not from the state of the row.
    TCustomerEditSession noDelete(TDbContext { m_db->db(), staff(false), true }, {}, m_carry, &list->rows());
    EXPECT_EQ(noDelete.DeleteRow(), TCustomerEditSession::DeleteOutcome::Refused);
    EXPECT_EQ(left().size(), 5);

    // The appended row exists just in the row set. DeleteRow below throws it away, which is why
    // the table still has five rows.
    ASSERT_TRUE(session.AppendRow());
    EXPECT_EQ(rows.state(), db::RowSet::State::Insert);
    EXPECT_FALSE(session.CopyAsNew()); // only from a browsed row
    EXPECT_EQ(session.DeleteRow(), TCustomerEditSession::DeleteOutcome::Cancelled);
    EXPECT_EQ(left().size(), 5);
}

// A row deleted by another PC meanwhile: the delete reports, nothing breaks.
TEST_P(ListCommandsDb, DeleteOfARowAnotherPcDeleted)
{
    READY();
    auto list = makeList(staff());
    ASSERT_TRUE(list->RunQuery(SqlCondition {}, QStringLiteral("ORDER BY OID"), 0, true));
    // Runs behind the list's back after its query, so the list still shows a1 as its first row.
    m_db->db().execute(QStringLiteral("DELETE FROM ADDR WHERE OID = 'a1'"));
    list->rows().setCurrentRow(0);
    EXPECT_FALSE(list->DeleteCurrent()); // gone already: told, not done
    EXPECT_TRUE(list->rows().lastFailure().contains(QStringLiteral("이미 삭제된 자료")));
    EXPECT_EQ(left().size(), 5);
    list->selection().select(QStringLiteral("a1"));
    // Unlike the current row, a selected key that no longer exists is no error: the delete
    // succeeds and changes nothing.
    EXPECT_TRUE(list->DeleteSelected().ok());
    EXPECT_EQ(left().size(), 5);
}

TEST_P(ListCommandsDb, DuplicateChecksFindPaddedAndDifferentlyWrittenValues)
{
    READY();
    // Phone numbers are stored once with dashes and once without, so the lookups have to compare
    // them without regard to the way they are written.
    m_db->addCustomer(QStringLiteral("p1"), QStringLiteral("박똠"),
        { { "TEL1", "010-1234-5678" }, { "HPHONE", "01098765432" }, { "DDNAME", "김담당" }, { "OFFICE", "똠상사" },
            { "EMAIL", "park@example.com" } });
    // Has the same name as p1 but belongs to another member of staff, which serves both the
    // further matches and the mixed case below.
    m_db->addCustomer(QStringLiteral("p2"), QStringLiteral("박똠"), { { "DDNAME", "이남" } });
    m_db->addCustomer(QStringLiteral("p3"), QStringLiteral("최남"), { { "HPHONE", "010-5555-6666" }, { "DDNAME", "이남" } });

    TDuplicateCheck all(TDbContext { m_db->db(), staff(), true }, 1);
    struct Case {
        const char *column;
        const char *typed;
        const char *found; // first match's OID; "" none
    };
    // The stored 010-1234-5678 is padded with one blank to fill its 14 characters, and typed text
    // may have blanks around it or inside a number; neither may hide a match.
    const Case cases[] = {
        { "TEL1", "01012345678", "p1" }, // 13 characters in a CHAR(14) column
        { "HPHONE", "010-9876-5432", "p1" }, // stored without dashes
        { "HPHONE", "010 9876 5432", "p1" },
        { "TEL2", "01012345678", "" }, // only the field of the same name
        { "HPHONE", "987654", "" }, // 6 characters: no lookup
        { "EMAIL", " park@example.com ", "p1" },
        { "NAME", "박똠 ", "p1" },
        { "NAME", "없는이름", "" },
        { "NAMECODE", "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        const auto r = all.find(QLatin1String(c.column), QString::fromUtf8(c.typed));
        // An empty expectation means no match, and the loop goes on before r is read, since it
        // holds no value then.
        if (!*c.found) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->first.OID, QLatin1String(c.found));
    }
    const auto name = all.find(QStringLiteral("NAME"), QStringLiteral("박똠"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->message, QStringLiteral("입력하신 이름과 동일한 자료가 이미 입력 되어 있습니다."));
    EXPECT_EQ(name->further.size(), 1); // the second 박똠

    // A user who sees only his own customers: another member's customer
    // gives the short warning without details.
    TDuplicateCheck own(TDbContext { m_db->db(), staff(true, amOwn), true }, 1);
    // p3 belongs to another member of staff, and it is the sole match for this number.
    const auto other = own.find(QStringLiteral("HPHONE"), QStringLiteral("01055556666"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->othersOnly);
    EXPECT_TRUE(other->first.NAME.isEmpty());
    EXPECT_TRUE(other->message.contains(QString::fromUtf16(kMsgDuplicateOtherStaff)));
    // p1 is the user's own and p2 is not. The own one comes first with its details, and the other
    // shows up just as the general warning, without its name.
    const auto mixed = own.find(QStringLiteral("NAME"), QStringLiteral("박똠"));
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(mixed->othersOnly);
    EXPECT_EQ(mixed->first.OID, QStringLiteral("p1"));
    EXPECT_EQ(mixed->further, QStringList { QString::fromUtf16(kMsgDuplicateOtherStaff) });

    // "찾아 가기" lists the matches through the list's own query.
    auto list = makeList(staff());
    // The condition found for the restricted user is run in a list whose user has amAll, so p3 can
    // appear there.
    ASSERT_TRUE(list->RunQuery(other->condition, std::nullopt, 0, true));
    ASSERT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(list->currentOid(), QStringLiteral("p3"));
}

// Every checked column leads an index, so no check as the user leaves a
// field scans the customer table (the upgrade adds the schema's indexes to
// older databases).
TEST_P(ListCommandsDb, EveryDuplicateCheckedColumnLeadsAnIndex)
{
    READY();
    // Counts the indexes in which the column has position 0, the first. A column further back in a
    // compound index would not help a search by that column alone.
    auto leading = [this](const char *column) {
        return m_db->db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS s JOIN RDB$INDICES i "
                                        "ON i.RDB$INDEX_NAME = s.RDB$INDEX_NAME WHERE i.RDB$RELATION_NAME = 'ADDR' "
                                        "AND s.RDB$FIELD_NAME = ? AND s.RDB$FIELD_POSITION = 0"),
                { QLatin1String(column) })
            .toInt();
    };
    // This list is kept by hand, so a column that gains a duplicate check has to be added here to
    // be covered.
    const char *columns[] = { "NAME", "HPHONE", "TEL1", "TEL2", "TEL3", "EMAIL", "IPIN", "NAMECODE" };
    for (const char *column : columns) {
        // An empty topic would mean that the column has no duplicate check and that the list above
        // is out of date.
        ASSERT_FALSE(DuplicateTopic(QLatin1String(column)).isEmpty()) << column;
        EXPECT_GE(leading(column), 1) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, ListCommandsDb, VUDOVOR_FB_TARGETS);

TEST(ListCommands, HomePageAddresses)
{
    const std::pair<const char *, const char *> cases[] = {
        { "www.example.co.kr", "http://www.example.co.kr" },
        { " https://example.com/a b ", "https://example.com/a%20b" },
        { "HTTP://Example.com", "http://example.com" },
        { "-remote example.com", "" },
        { "file:///etc/passwd", "" },
        { "javascript://x", "" },
        { "ftp://example.com", "" },
        { "", "" },
    };
    for (const auto &[stored, expected] : cases) {
        EXPECT_EQ(WebAddress(QString::fromUtf8(stored)), QString::fromUtf8(expected)) << stored;
    }
}

} // namespace
