// The grid model: lazy block fetch over a large table, titles, keys, refresh.
#include "dbCursorTableModel.h"
#include "fbfixture.h"
#include "printers.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

class CursorTableModelTest : public FbTest
{
protected:
    void fill(int rows)
    {
        db().execute(QStringLiteral("CREATE TABLE T (OID CHAR(20) NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                                    "MEMO BLOB SUB_TYPE TEXT)"));
        db().execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                    "INSERT INTO T (OID, NAME, MEMO) VALUES (LPAD(:I, 20, '0'), '똠' || :I, "
                                    "'메모' || :I); I = I + 1; END END")
                         .arg(rows));
    }
    static QString oid(int n) { return QString::number(n).rightJustified(20, u'0'); }
};

TEST_P(CursorTableModelTest, OverManyRowsShowsTheFirstBlockWithoutFetchingTheRest)
{
    fill(100000);
    db::CursorTableModel model;
    model.setBlockSize(250);
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME, MEMO FROM T ORDER BY OID"));
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_TRUE(model.canFetchMore());
    EXPECT_EQ(model.text(249, 1), QStringLiteral("똠249"));
    EXPECT_EQ(model.text(3, QStringLiteral("memo")), QStringLiteral("메모3"));

    // A view on the model asks only for what it shows.
    QTableView view;
    view.resize(600, 400);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    view.scrollTo(model.index(model.rowCount() - 1, 0));
    QApplication::processEvents();
    EXPECT_LT(model.rowCount(), 2000);
    EXPECT_TRUE(model.canFetchMore());

    const int before = model.rowCount();
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), before + 250);
    EXPECT_EQ(model.key(before), oid(before));
}

TEST_P(CursorTableModelTest, FetchAllEndsAtTheLastRowAndKeysAreFound)
{
    fill(1001);
    db::CursorTableModel model;
    model.setBlockSize(100);
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME FROM T WHERE OID >= ? ORDER BY OID"), { oid(1) });
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_TRUE(model.isComplete());
    EXPECT_EQ(model.findKey(oid(1000)), 999);
    EXPECT_EQ(model.findKey(QStringLiteral("nope")), -1);
    EXPECT_EQ(model.key(0), oid(1)); // CHAR key trimmed and exact
}

TEST_P(CursorTableModelTest, RefreshRunsAgainAndKeepsTheRowOfTheKey)
{
    fill(1000);
    db::CursorTableModel model;
    model.setBlockSize(100);
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME FROM T ORDER BY OID"));
    model.fetchMore({});
    model.fetchMore({});
    model.fetchMore({}); // 400 rows
    const QString kept = model.key(350);

    db().execute(QStringLiteral("DELETE FROM T WHERE OID < ?"), { oid(10) });
    db().execute(QStringLiteral("UPDATE T SET NAME = ? WHERE OID = ?"), { QStringLiteral("바뀜"), kept });
    EXPECT_EQ(model.refresh(kept), 340);
    EXPECT_EQ(model.text(340, 1), QStringLiteral("바뀜"));
    EXPECT_LE(model.rowCount(), 400);

    db().execute(QStringLiteral("DELETE FROM T WHERE OID = ?"), { kept });
    EXPECT_EQ(model.refresh(kept), -1);
}

TEST_P(CursorTableModelTest, ColumnTitlesAndNames)
{
    fill(3);
    db::CursorTableModel model;
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME AS CNAME, MEMO FROM T"));
    EXPECT_EQ(model.columnNames(), (QStringList { "OID", "CNAME", "MEMO" }));
    EXPECT_EQ(model.columnIndex(QStringLiteral("cname")), 1);
    model.setColumnTitle(QStringLiteral("CNAME"), QStringLiteral("고객명"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("고객명"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("OID")); // untitled: its name
    model.setColumnTitles({ QStringLiteral("번호") });
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("번호"));
}

TEST_P(CursorTableModelTest, ABadQueryLeavesAnEmptyModelAndAnError)
{
    fill(2);
    db::CursorTableModel model;
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME FROM T"));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_THROW(model.setQuery(db(), QStringLiteral("SELECT * FROM NO_SUCH_TABLE")), db::Error);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
}

// With a window of blocks the model lets the oldest go and reads it again
// when its rows are asked for: the same rows, blobs included; rows that came
// before it since (a new call at the top) do not shift it, nor does the
// loss of its first row.
TEST_P(CursorTableModelTest, AWindowOfBlocksHoldsFewAndGivesEveryRowBack)
{
    fill(1000);
    db::CursorTableModel model;
    model.setBlockSize(100);
    model.setBlockWindow(3);
    model.setQuery(db(), QStringLiteral("SELECT OID, NAME, MEMO FROM T ORDER BY OID DESC"));
    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_LE(model.heldBlocks(), 3);
    const auto expectRow = [&](int row) {
        const int n = 999 - row;
        EXPECT_EQ(model.key(row), oid(n)) << row;
        EXPECT_EQ(model.text(row, 1), QStringLiteral("똠%1").arg(n)) << row;
        EXPECT_EQ(model.value(row, 2).toString(), QStringLiteral("메모%1").arg(n)) << row;
    };
    for (int row : { 0, 5, 150, 999, 420, 0 }) {
        expectRow(row);
        EXPECT_LE(model.heldBlocks(), 3);
    }
    // New rows sort first; the blocks read again are found by their first key.
    db().execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('99999999999999999998', '새1')"));
    db().execute(QStringLiteral("INSERT INTO T (OID, NAME) VALUES ('99999999999999999999', '새2')"));
    for (int row : { 150, 999, 0, 420, 101 }) {
        expectRow(row);
    }
    db().execute(QStringLiteral("DELETE FROM T WHERE OID = ?"), { oid(999 - 500) });
    model.text(0, 1);
    model.text(999, 1);
    model.text(300, 1); // blocks 0, 9 and 3 held: block 5 was let go
    EXPECT_EQ(model.key(501), oid(999 - 501)); // placed by its last row
    expectRow(599);
    expectRow(600);
    // Run again, the row of a key is found with each block looked at once.
    EXPECT_EQ(model.refresh(oid(999 - 950)), 951); // two rows came before it, one went
    EXPECT_LE(model.heldBlocks(), 3);
    // Without a window every block stays.
    db::CursorTableModel all;
    all.setBlockSize(100);
    all.setQuery(db(), QStringLiteral("SELECT OID, NAME FROM T ORDER BY OID"));
    all.fetchAll();
    EXPECT_EQ(all.heldBlocks(), 11);
}

INSTANTIATE_TEST_SUITE_P(Both, CursorTableModelTest, VUDOVOR_FB_TARGETS);

} // namespace
