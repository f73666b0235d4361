/*
 * Runs the batch change of one ADDR column against a real database and checks exactly which
 * customers were changed. fill() lays out six customers that differ in old value, owner, mark and
 * name, so that each restriction of a request picks a different set. A request goes through
 * RunBatchChange, the outcome gives the row count and the message, and rowsHolding() reads back
 * the keys that hold a value. The later tests check that a refused, failed or cancelled run leaves
 * the table as it was.
 */
#include "custtoolssupport.h"
#include "unBulkJob.h"
#include "unConvitems.h"

#include <QSet>

namespace
{

const QString kOld = QStringLiteral("가나상사");
const QString kNew = QStringLiteral("가나물산");
const QString kMark = QStringLiteral("☞");

class ConvitemsDb : public CustToolsDb
{
protected:
    void SetUp() override
    {
        CustToolsDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check fill() would go on to use a database that isn't there.
        if (!IsSkipped() && !HasFatalFailure()) {
            fill();
        }
    }

    void fill()
    {
        // Emptied again because the table test calls fill() before each case, and a second insert
        // of the same keys would otherwise add to the changed rows.
        db().execute(QStringLiteral("DELETE FROM ADDR"));
        const QString own = QStringLiteral("김똠"), other = QStringLiteral("이햏");
        addCustomer("c1", "a1", { { "OFFICE", kOld }, { "DDNAME", own }, { "SELEC", kMark } });
        addCustomer("c2", "a2", { { "OFFICE", kOld }, { "DDNAME", own } });
        addCustomer("c3", "a3", { { "OFFICE", kOld }, { "DDNAME", other } });
        // c4 holds another value and is changed only when the old value is ignored; c5 has no
        // OFFICE at all; c6 has a name that the listing by "a%" doesn't reach.
        addCustomer("c4", "a4", { { "OFFICE", QStringLiteral("다라") }, { "DDNAME", own }, { "SELEC", kMark } });
        addCustomer("c5", "a5", { { "DDNAME", own } });
        addCustomer("c6", "zz", { { "OFFICE", kOld }, { "DDNAME", own } });
    }

    // A set, because the query gives no order and the cases are about which rows changed.
    QSet<QString> rowsHolding(const QString &value)
    {
        QSet<QString> oids;
        db::Cursor c = db().select(QStringLiteral("SELECT OID FROM ADDR WHERE OFFICE = ?"), { value });
        while (c.next()) {
            oids.insert(c.row().text(0));
        }
        return oids;
    }

    TBatchChangeOutcome run(const TBatchChangeRequest &request, const TOwnerScope &user)
    {
        TBatchChangeProgress progress;
        return RunBatchChange(db(), user, request, progress);
    }
};

TEST_P(ConvitemsDb, ChangesExactlyTheRowsOfItsTarget)
{
    using Listing = TBatchChangeRequest::Listing;
    // A listing is given in one of two ways: by its condition with its parameters, or, for a list
    // that was cut off, by the keys of the rows that were loaded.
    const Listing byName { { QStringLiteral("NAME LIKE ?"), { QStringLiteral("a%") } }, std::nullopt };
    const auto loaded = [](QStringList keys) { return Listing { {}, keys }; };
    // Loaded keys over several IN lists, the listed rows in the first, a
    // middle and the short last one.
    QStringList spread;
    // Three full IN lists and a fourth with three keys. The filler keys match no customer, so just
    // the three put in below can be found.
    for (int i = 0; i < 3 * kKeysPerInList + 3; ++i) {
        spread << QStringLiteral("none%1").arg(i);
    }
    spread[0] = QStringLiteral("c1");
    // Falls into the second list, at its sixth place; c1 opens the first list and c6 closes the
    // last.
    spread[kKeysPerInList + 5] = QStringLiteral("c3");
    spread.last() = QStringLiteral("c6");
    struct Case {
        const char *what;
        // No listing means the whole table; a listing with keys narrows the change to these rows.
        // The other restrictions, owner, mark and old value, apply on top: c4 is among the loaded
        // keys of one case but holds another value and stays.
        std::optional<Listing> listing;
        bool allValues, marked;
        int accessMode;
        QSet<QString> changed;
    };
    const Case cases[] = {
        { "whole table", std::nullopt, false, false, amAll, { "c1", "c2", "c3", "c6" } },
        { "whole table, own rows only", std::nullopt, false, false, amOwn, { "c1", "c2", "c6" } },
        { "listing by its condition", byName, false, false, amAll, { "c1", "c2", "c3" } },
        { "cut listing: only its loaded rows", loaded({ "c1", "c3", "c4" }), false, false, amAll, { "c1", "c3" } },
        { "cut listing over several key lists", loaded(spread), false, false, amAll, { "c1", "c3", "c6" } },
        { "cut listing, marked rows", loaded({ "c1", "c2", "c4" }), false, true, amAll, { "c1" } },
        { "cut listing, other user's row", loaded({ "c1", "c3" }), false, false, amOwn, { "c1" } },
        { "every value, marked rows", std::nullopt, true, true, amAll, { "c1", "c4" } },
        { "every value, listing", byName, true, false, amAll, { "c1", "c2", "c3", "c4", "c5" } },
    };
    for (const Case &c : cases) {
        fill();
        TBatchChangeRequest r;
        // Given in lower case on purpose: the column has to be found whatever its case.
        r.column = QStringLiteral("office");
        r.oldValue = kOld;
        r.newValue = kNew;
        r.allValues = c.allValues;
        r.markedOnly = c.marked;
        r.listing = c.listing;
        const TBatchChangeOutcome out = run(r, ToolsUser(c.accessMode));
        ASSERT_TRUE(out.result.ok()) << c.what << ": " << out.result.message.toStdString();
        EXPECT_EQ(rowsHolding(kNew), c.changed) << c.what;
        // The reported count has to agree with the rows really changed, as that number is what the
        // outcome hands to the caller.
        EXPECT_EQ(out.result.rows, c.changed.size()) << c.what;
    }
}

TEST_P(ConvitemsDb, AnEmptyOldValueFindsFieldsNeverFilled)
{
    TBatchChangeRequest r;
    // oldValue is left empty and allValues off. c5, which was added without an OFFICE, is the one
    // row this must find.
    r.column = QStringLiteral("OFFICE");
    r.newValue = QStringLiteral("미정");
    const TBatchChangeOutcome out = run(r, ToolsUser());
    ASSERT_TRUE(out.result.ok());
    EXPECT_EQ(rowsHolding(QStringLiteral("미정")), QSet<QString> { "c5" });
}

TEST_P(ConvitemsDb, RefusalsAndNothingFoundChangeNothing)
{
    struct Case {
        const char *what;
        QString column, oldValue, newValue;
        bool allValues, writeOk;
        QString message;
    };
    // The column name can't be bound as a parameter and becomes part of the SQL, so it is checked
    // against the columns of ADDR first. The key column is refused as well. The last case is no
    // refusal: it runs, with quotes in the value, and finds nothing.
    const Case cases[] = {
        { "no field chosen", "", kOld, kNew, false, true, QString::fromUtf16(kMsgChooseField) },
        { "same old and new", "OFFICE", kOld, kOld, false, true, QString::fromUtf16(kMsgNothingToChange) },
        { "no write right", "OFFICE", kOld, kNew, false, false, QString::fromUtf16(kMsgNoWriteRight) },
        { "column ADDR lacks", "NOSUCH", kOld, kNew, false, true, QString::fromUtf16(kMsgUnknownColumn) },
        { "the key column", "OID", "c1", "x", false, true, QString::fromUtf16(kMsgUnknownColumn) },
        { "text made into SQL", "OFFICE = OFFICE; --", kOld, kNew, false, true, QString::fromUtf16(kMsgUnknownColumn) },
        { "a value no row holds", "OFFICE", "없는 회사 '명'", kNew, false, true, QString::fromUtf16(kMsgNoRowsFound) },
    };
    for (const Case &c : cases) {
        TBatchChangeRequest r { c.column, c.oldValue, c.allValues, c.newValue, false, std::nullopt };
        TOwnerScope user = ToolsUser();
        user.writeOk = c.writeOk;
        const TBatchChangeOutcome out = run(r, user);
        EXPECT_EQ(out.result.rows, 0) << c.what;
        EXPECT_EQ(BatchChangeMessage(out), c.message) << c.what;
        // c1, c2, c3 and c6 still hold the old value.
        EXPECT_EQ(rowsHolding(kOld).size(), 4u) << c.what;
    }
    // "전체" ignores the old text, so equal texts are no refusal.
    EXPECT_FALSE(BatchChangeRefusal({ QStringLiteral("OFFICE"), kOld, true, kOld, false, std::nullopt }));
}

TEST_P(ConvitemsDb, ARowHeldByAnotherUserRollsBackTheWholeChange)
{
    db().execute(QStringLiteral("DELETE FROM ADDR"));
    db::Transaction fill(db(), db::TxMode::Write);
    // Enough rows for the failure to come after others could already have been changed. The number
    // is padded to five digits, giving k00000 to k01199, so the keys sort in the order of their
    // numbers.
    for (int i = 0; i < 1200; ++i) {
        fill.execute(QStringLiteral("INSERT INTO ADDR (OID, NAME, OFFICE) VALUES (?, ?, ?)"),
            { QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("n"), kOld });
    }
    fill.commit();
    db::Database other = db::Database();
    // A second connection with the same parameters: the conflict has to come from another
    // transaction on the same database.
    other.attach(db().params());
    db::Transaction holder(other, db::TxMode::Write);
    // The update is left uncommitted and so keeps its hold on the last row while the batch change
    // runs. Committing it or rolling it back earlier would let the change succeed.
    holder.execute(QStringLiteral("UPDATE ADDR SET NAME = 'held' WHERE OID = 'k01199'"));

    TBatchChangeRequest r { QStringLiteral("OFFICE"), kOld, false, kNew, false, std::nullopt };
    TBatchChangeProgress progress;
    const TBatchChangeOutcome out = RunBatchChange(db(), ToolsUser(), r, progress);
    // The hold is given up before the connection is closed.
    holder.rollback();
    other.detach();
    EXPECT_EQ(out.result.status, TDbWriteResult::Status::Failed);
    // Compared by its beginning, since further text may follow the fixed part of the message.
    EXPECT_TRUE(BatchChangeMessage(out).startsWith(QString::fromUtf16(kMsgChangeFailed)));
    // The other 1199 rows were free to change, yet none may keep the new value: the run is one
    // transaction, and one row that can't be written undoes it all.
    EXPECT_TRUE(rowsHolding(kNew).isEmpty());

    // A stop asked for before the next chunk ends the run the same way.
    QStringList keys;
    for (int i = 0; i < 1200; ++i) {
        keys << QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0'));
    }
    // The request is used again, now with the 1200 keys as its listing, so that the work is split
    // by keys.
    r.listing = TBatchChangeRequest::Listing { {}, keys };
    TBatchChangeProgress stopped;
    // Cancelled before the run begins, which makes the test independent of timing: the request is
    // already there at the first check.
    stopped.cancel();
    const TBatchChangeOutcome cancelled = RunBatchChange(db(), ToolsUser(), r, stopped);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(BatchChangeMessage(cancelled), QString::fromUtf16(kMsgChangeCancelled));
    EXPECT_TRUE(rowsHolding(kNew).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Both, ConvitemsDb, VUDOVOR_FB_TARGETS);

} // namespace
