// The editable row set: states, hooks, post and cancel, failed writes,
// update kinds and the statements it generates.
#include "dbRowSet.h"
#include "fbfixture.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace
{

using State = db::RowSet::State;

// Opens a row set on ADDR holding a1 and a2, with a1 current, and compares what it shows with what
// the database holds. Each test gets a new fixture, so hooks, update kinds and an open edit do not
// carry over to the next.
class RowSetTest : public FbTest
{
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        db().execute(QStringLiteral("CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, NAME CHAR(10), "
                                    "NOTE VARCHAR(20), AGE INTEGER)"));
        db().execute(
            QStringLiteral("INSERT INTO ADDR (OID, NAME, NOTE, AGE) VALUES ('a1', '똠햏', 'n1', 30)"));
        db().execute(
            QStringLiteral("INSERT INTO ADDR (OID, NAME, NOTE, AGE) VALUES ('a2', '홍길동', 'n2', 40)"));
        open();
    }
    void open(const QString &sql = QStringLiteral("SELECT OID, NAME, NOTE, AGE FROM ADDR ORDER BY OID"))
    {
        rows.setTable(QStringLiteral("ADDR"));
        rows.setQuery(db(), sql);
    }
    // Asks the database directly, past the row set, to show what was really written. The column
    // name is put into the SQL text because a parameter can only stand for a value. A missing row
    // and a NULL both give a null QVariant, so whether a row exists is tested through OID, which
    // cannot be NULL.
    QVariant stored(const QString &column, const QString &oid)
    {
        return db().selectValue(QStringLiteral("SELECT %1 FROM ADDR WHERE OID = ?").arg(column), { oid });
    }
    // Sets hooks that append their names to log in the order they run. They hold log by reference,
    // so it has to outlive the row set actions that follow. A before hook that returned false
    // would stop its action.
    void record(QStringList &log)
    {
        auto &h = rows.hooks();
        h.beforeInsert = [&log](db::RowSet &) {
            log << "beforeInsert";
            return true;
        };
        h.newRecord = [&log](db::RowSet &r) {
            log << "newRecord";
            // Setting the key from inside the hook fires fieldChanged at once, which is why "field
            // OID" sits between newRecord and afterInsert in the expected log.
            r.setField(QStringLiteral("OID"), QStringLiteral("a3"));
        };
        h.afterInsert = [&log](db::RowSet &) { log << "afterInsert"; };
        h.beforeEdit = [&log](db::RowSet &) {
            log << "beforeEdit";
            return true;
        };
        h.afterEdit = [&log](db::RowSet &) { log << "afterEdit"; };
        h.beforePost = [&log](db::RowSet &) {
            log << "beforePost";
            return true;
        };
        h.afterPost = [&log](db::RowSet &) { log << "afterPost"; };
        h.beforeDelete = [&log](db::RowSet &) {
            log << "beforeDelete";
            return true;
        };
        h.afterDelete = [&log](db::RowSet &) { log << "afterDelete"; };
        h.afterCancel = [&log](db::RowSet &) { log << "afterCancel"; };
        h.fieldChanged = [&log](db::RowSet &, const QString &f) { log << "field " + f; };
        // The state is logged as its number: the tests see 1 for Browse, 2 for Insert and 3 for
        // Edit, so reordering the enum changes the expected logs.
        h.stateChanged = [&log](db::RowSet &r) { log << "state " + QString::number(int(r.state())); };
    }

    db::RowSet rows;
};

TEST_P(RowSetTest, InsertEditCancelAndDeleteRunTheirHooksInOrder)
{
    QStringList log;
    record(log);
    ASSERT_EQ(rows.state(), State::Browse);
    ASSERT_EQ(rows.currentRow(), 0);

    ASSERT_TRUE(rows.append());
    EXPECT_EQ(rows.state(), State::Insert);
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_EQ(rows.rowCount(), 3);
    rows.setField(QStringLiteral("NAME"), QStringLiteral("뷁"));
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();
    // The state is already Insert when newRecord runs, so the hook can set fields, and already
    // Browse again when afterPost runs.
    EXPECT_EQ(log,
        (QStringList { "beforeInsert", "state 2", "newRecord", "field OID", "afterInsert", "field NAME",
            "beforePost", "state 1", "afterPost" }));
    EXPECT_EQ(stored("NAME", "a3").toString(), QStringLiteral("뷁"));
    EXPECT_TRUE(stored("AGE", "a3").isNull()); // fields never set are left to the table
    EXPECT_EQ(rows.text(2, 1), QStringLiteral("뷁"));

    log.clear();
    ASSERT_TRUE(rows.setCurrentRow(0));
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("NOTE"), QStringLiteral("바뀜"));
    EXPECT_EQ(rows.fieldText(QStringLiteral("NOTE")), QStringLiteral("바뀜"));
    rows.cancel();
    // Moving to row 0 logged nothing, as no edit was open. The cancel restores NOTE without a
    // second "field NOTE" entry.
    EXPECT_EQ(
        log, (QStringList { "beforeEdit", "state 3", "afterEdit", "field NOTE", "state 1", "afterCancel" }));
    EXPECT_EQ(rows.fieldText(QStringLiteral("NOTE")), QStringLiteral("n1"));
    EXPECT_EQ(stored("NOTE", "a1").toString(), QStringLiteral("n1"));

    log.clear();
    ASSERT_TRUE(rows.remove());
    EXPECT_EQ(log, (QStringList { "beforeDelete", "afterDelete" }));
    EXPECT_TRUE(stored("OID", "a1").isNull());
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.fieldText(QStringLiteral("OID")), QStringLiteral("a2"));
}

TEST_P(RowSetTest, CancelledInsertLeavesNoRowAndVetoesStopTheAction)
{
    ASSERT_TRUE(rows.insert());
    EXPECT_EQ(rows.rowCount(), 3);
    rows.cancel();
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.state(), State::Browse);

    rows.hooks().beforePost = [](db::RowSet &) { return false; };
    rows.hooks().beforeDelete = [](db::RowSet &) { return false; };
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("AGE"), 99);
    EXPECT_FALSE(rows.post());
    EXPECT_EQ(rows.state(), State::Edit);
    EXPECT_EQ(stored("AGE", "a1").toInt(), 30);
    // The vetoed post left the edit open; it is cancelled first so that remove() meets its veto
    // from the Browse state.
    rows.cancel();
    EXPECT_FALSE(rows.remove());
    EXPECT_FALSE(stored("OID", "a1").isNull());
}

TEST_P(RowSetTest, AFailedPostRollsBackKeepsTheEditAndSaysNothingWasSaved)
{
    ASSERT_TRUE(rows.append());
    rows.setField(QStringLiteral("OID"), QStringLiteral("a1")); // taken
    rows.setField(QStringLiteral("NAME"), QStringLiteral("똠"));
    EXPECT_FALSE(rows.post());
    EXPECT_EQ(rows.state(), State::Insert);
    EXPECT_TRUE(rows.lastFailure().startsWith(QStringLiteral("저장하지 못했습니다.")))
        << rows.lastFailure().toStdString();
    ASSERT_TRUE(rows.lastWriteError().has_value());
    EXPECT_EQ(rows.lastWriteError()->kind(), db::ErrorKind::UniqueViolation);
    EXPECT_EQ(rows.fieldText(QStringLiteral("NAME")), QStringLiteral("똠")); // what the user typed stays

    // Moving away must not lose the edit either.
    EXPECT_FALSE(rows.setCurrentRow(0));
    // The move tried to post the open insert, which failed again on the taken key, so the move was
    // refused.
    EXPECT_EQ(rows.state(), State::Insert);

    rows.setField(QStringLiteral("OID"), QStringLiteral("a9"));
    EXPECT_TRUE(rows.post());
    EXPECT_EQ(stored("NAME", "a9").toString(), QStringLiteral("똠"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 3);
}

TEST_P(RowSetTest, AnUpdateOfARowDeletedElsewhereIsReportedNotSaved)
{
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("AGE"), 31);
    // The row goes away after the edit began. An UPDATE that matches no row is no error to the
    // database, so the row set has to notice by itself that nothing was written.
    db().execute(QStringLiteral("DELETE FROM ADDR WHERE OID = 'a1'"));
    EXPECT_FALSE(rows.post());
    EXPECT_EQ(rows.state(), State::Edit);
    EXPECT_FALSE(rows.lastFailure().isEmpty());
}

TEST_P(RowSetTest, ALostConnectionDuringPostKeepsTheEditForAfterTheReconnect)
{
    // Read before the kill, since this is the attachment the second connection will end; deleting
    // its row from MON$ATTACHMENTS makes Firebird close it.
    const qint64 id
        = db().selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("NOTE"), QStringLiteral("햏"));
    {
        db::Database admin = connectAgain();
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), { id });
    }
    EXPECT_FALSE(rows.post());
    ASSERT_TRUE(rows.lastWriteError().has_value());
    EXPECT_TRUE(rows.lastWriteError()->isLostConnection());
    EXPECT_EQ(rows.state(), State::Edit);

    // The same Database object is connected again, so the row set still refers to it and the kept
    // edit can be posted without being typed anew.
    db().reconnect();
    EXPECT_TRUE(rows.post());
    EXPECT_EQ(stored("NOTE", "a1").toString(), QStringLiteral("햏"));
}

TEST_P(RowSetTest, UpdateKindsLimitWhatTheUserMayDo)
{
    rows.setUpdateKinds(db::UpdateKind::Modify);
    EXPECT_FALSE(rows.insert());
    EXPECT_FALSE(rows.remove());
    EXPECT_TRUE(rows.edit());
    rows.cancel();

    // With no kinds left even editing is refused, through setData() as well as edit(), and the
    // flags keep a view from opening an editor.
    rows.setUpdateKinds({});
    EXPECT_FALSE(rows.edit());
    EXPECT_FALSE(rows.setData(rows.index(0, 2), QStringLiteral("x")));
    EXPECT_FALSE(rows.flags(rows.index(0, 2)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(stored("NOTE", "a1").toString(), QStringLiteral("n1"));
}

TEST_P(RowSetTest, OnlyChangedColumnsOfTheTargetTableAreWritten)
{
    // NOTE and OTHER both come from ADDR.NOTE, so the source table alone cannot tell them apart;
    // the later one belongs to row B and must not be written.
    open(QStringLiteral("SELECT A.OID, A.NAME, A.NOTE, A.NAME || '!' AS CALC, B.NOTE AS OTHER "
                        "FROM ADDR A LEFT JOIN ADDR B ON B.OID = 'a2' ORDER BY A.OID"));
    EXPECT_FALSE(rows.isFieldWritable(QStringLiteral("CALC")));
    EXPECT_FALSE(rows.isFieldWritable(QStringLiteral("OTHER"))); // the joined row's field, shown second
    EXPECT_TRUE(rows.isFieldWritable(QStringLiteral("NOTE")));
    // Through the model, as a bound widget writes: Browse starts the edit.
    ASSERT_TRUE(rows.setData(rows.index(0, 1), QStringLiteral("새이름")));
    EXPECT_EQ(rows.state(), State::Edit);
    rows.setField(QStringLiteral("CALC"), QStringLiteral("ignored"));
    // Someone else changes another column meanwhile: it must survive the post.
    db().execute(QStringLiteral("UPDATE ADDR SET NOTE = 'theirs' WHERE OID = 'a1'"));
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();
    EXPECT_EQ(stored("NAME", "a1").toString(), QStringLiteral("새이름"));
    // This value survives because NAME is the only changed column; writing the whole row would
    // have put the loaded 'n1' back.
    EXPECT_EQ(stored("NOTE", "a1").toString(), QStringLiteral("theirs"));
    EXPECT_EQ(stored("NOTE", "a2").toString(), QStringLiteral("n2"));
}

TEST_P(RowSetTest, TextsAreCutToWhatTheColumnHoldsWithoutSplittingACharacter)
{
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("NAME"), QStringLiteral("똠햏뷁홍길동")); // 12 bytes into CHAR(10)
    EXPECT_EQ(rows.fieldText(QStringLiteral("NAME")), QStringLiteral("똠햏뷁홍길"));
    // One letter and ten syllables make 21 bytes. A cut at 20 would halve the last syllable, so
    // the whole of it goes and 19 remain.
    rows.setField(
        QStringLiteral("NOTE"), QStringLiteral("a똠햏뷁홍길동똠햏뷁홍")); // 21 bytes into VARCHAR(20)
    EXPECT_EQ(rows.fieldText(QStringLiteral("NOTE")), QStringLiteral("a똠햏뷁홍길동똠햏뷁")); // 19 bytes
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();
    EXPECT_EQ(stored("NAME", "a1").toString(), QStringLiteral("똠햏뷁홍길"));
}

TEST_P(RowSetTest, MovingToAnotherRowPostsTheOpenEdit)
{
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("AGE"), 77);
    ASSERT_TRUE(rows.setCurrentRow(1));
    EXPECT_EQ(rows.state(), State::Browse);
    EXPECT_EQ(stored("AGE", "a1").toInt(), 77);
    EXPECT_EQ(rows.field(QStringLiteral("AGE")).toInt(), 40);
}

TEST_P(RowSetTest, RequeryStaysOnTheCurrentKeyAndRemoveDropsAnInsert)
{
    ASSERT_TRUE(rows.setCurrentRow(1));
    db().execute(QStringLiteral("INSERT INTO ADDR (OID, NAME) VALUES ('a0', '첫째')"));
    int moves = 0;
    QObject::connect(&rows, &db::RowSet::currentRowChanged, [&moves](int) { ++moves; });
    // a0 sorts ahead of the others, so a2 moves from row 1 to row 2, and the current row follows
    // its key, not its number.
    ASSERT_TRUE(rows.requery());
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_EQ(rows.fieldText(QStringLiteral("OID")), QStringLiteral("a2"));
    EXPECT_GE(moves, 1);

    ASSERT_TRUE(rows.append());
    // The appended row was never posted, so remove() drops it from the row set and the table keeps
    // a0, a1 and a2.
    EXPECT_TRUE(rows.remove());
    EXPECT_EQ(rows.state(), State::Browse);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Both, RowSetTest, VUDOVOR_FB_TARGETS);

} // namespace
