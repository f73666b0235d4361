// The small tools: fixed-column chooser and frozen columns, the relation
// rebuild dialog, the customer-folder dialog.
#include "test_schema_support.h"

#include "printers.h"
#include "scratchroot.h"
#include "unFrozenColumns.h"
#include "unIniFile.h"
#include "unListSettings.h"
#include "unSmallTools.h"
#include "unUserInfo.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

TEST(FixedColumns, TheChooserKeepsItsChoiceHoweverItCloses)
{
    TfrmListFixedcol d;
    // 7 and -1 are not among the choices and fall back to 0, with the button for 0 checked as
    // well. The buttons are found by object name, so renaming one breaks this test.
    for (const auto &[given, chosen] : { std::pair { 2, 2 }, std::pair { 0, 0 }, std::pair { 7, 0 }, std::pair { -1, 0 } }) {
        d.setFixedCols(given);
        EXPECT_EQ(d.fixedCols(), chosen) << given;
        EXPECT_TRUE(d.findChild<QRadioButton *>(QStringLiteral("rbFixed%1").arg(chosen))->isChecked()) << given;
    }
    d.show();
    d.findChild<QRadioButton *>(QStringLiteral("rbFixed3"))->click();
    d.reject(); // the window's close button
    // The choice is read from the dialog after it has closed, and rejecting it does not restore
    // the earlier value.
    EXPECT_EQ(d.fixedCols(), 3);
}

TEST(FixedColumns, TheFirstVisibleColumnsStayAtTheLeft)
{
    // 200 rows in a view 300 pixels high leave enough to scroll for the position 40 used below.
    // The model is declared before the view so that it outlives it.
    QStandardItemModel model(200, 8);
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < 8; ++c) {
            model.setItem(r, c, new QStandardItem(QStringLiteral("똠%1-%2").arg(r).arg(c)));
        }
    }
    QTableView grid;
    grid.setModel(&model);
    grid.resize(400, 300);
    // With column 1 hidden and column 5 moved to the front, the order on screen is 5, 0, 2, 3, 4,
    // 6, 7, so two fixed columns must be 5 and 0.
    grid.setColumnHidden(1, true);
    grid.horizontalHeader()->moveSection(5, 0); // column 5 shows first
    grid.show();
    // Lets the grid finish its layout before positions and widths are taken from it.
    QApplication::processEvents();

    TFrozenColumns fixed(&grid);
    fixed.setCount(2);
    QTableView *frozen = fixed.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    QList<int> shown;
    for (int c = 0; c < 8; ++c) {
        if (!frozen->isColumnHidden(c)) {
            shown << c;
        }
    }
    // Collected by model index, hence 0 before 5; the next check covers the order on screen.
    EXPECT_EQ(shown, (QList<int> { 0, 5 }));
    EXPECT_EQ(frozen->horizontalHeader()->visualIndex(5), 0);
    EXPECT_EQ(frozen->width(), grid.columnWidth(5) + grid.columnWidth(0));
    // Sharing one selection model makes a row selected in either view appear selected in both.
    EXPECT_EQ(frozen->selectionModel(), grid.selectionModel());

    // Rows scroll together; widths follow the grid.
    grid.verticalScrollBar()->setValue(40);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 40);
    grid.setColumnWidth(0, 150);
    EXPECT_EQ(frozen->columnWidth(0), 150);
    EXPECT_EQ(frozen->width(), grid.columnWidth(5) + 150);

    // A column shown again before them, then none fixed.
    grid.setColumnHidden(1, false);
    // Column 1 stood third, behind 5 and 0. Moved to the front it makes the order 1, 5, 0, so the
    // first two are now 1 and 5, and column 0 drops out.
    grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(1), 0);
    fixed.refresh();
    EXPECT_FALSE(frozen->isColumnHidden(1));
    EXPECT_TRUE(frozen->isColumnHidden(0));
    fixed.setCount(0);
    EXPECT_FALSE(frozen->isVisible());
}

namespace
{

// Gives each test an embedded database with four customers and one outdated relation, and a
// context whose user may write and delete.
class AutoReconcernTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<TScratchAddrDb>(FbTarget::Embedded, QStringLiteral("reconcern"));
        // When this skips or fails, gtest does not run the test body, so the tests can rely on a
        // filled ctx.
        SKIP_OR_FAIL_WITHOUT(*m_scratch);
        ASSERT_TRUE(m_scratch->createBase().ok);
        ctx.db = m_scratch->db();
        ctx.user.userId = QStringLiteral("admin");
        ctx.user.writeOk = ctx.user.deleteOk = true;
        int n = 0;
        // The rows hold three different CONCERN1 values, the empty one included, and three
        // different CONCERN2 values, but four different pairs of the two. The counts expected
        // after a rebuild rest on these numbers.
        for (const auto &[c1, c2] : { std::pair { "거래처", "도매" }, std::pair { "거래처", "소매" },
                 std::pair { "친구", "도매" }, std::pair { "", "기타" } }) {
            ctx.db.execute(QStringLiteral("INSERT INTO ADDR (OID, NAME, CONCERN1, CONCERN2) VALUES (?, ?, ?, ?)"),
                { QStringLiteral("c%1").arg(++n), QStringLiteral("똠%1").arg(n), QString::fromUtf8(c1),
                    QString::fromUtf8(c2) });
        }
        // No customer uses this relation, so a rebuild has to remove it.
        ctx.db.execute(QStringLiteral("INSERT INTO CONCERN1 (OID, CONCERN1) VALUES ('old', '옛것')"));
    }
    // The table name is joined into the SQL text as it stands, so pass fixed names.
    int count(const char *table)
    {
        return ctx.db.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt();
    }
    // Declared before ctx and so destroyed after it: the context's database handle is gone by the
    // time the scratch database is dropped.
    std::unique_ptr<TScratchAddrDb> m_scratch;
    TDbContext ctx;
};

} // namespace

TEST_F(AutoReconcernTest, RebuildTellsItsResult)
{
    QStringList told;
    {
        // The same user without the right to delete. The rebuild has to be refused before it
        // touches the table, since it replaces the rows already there.
        TOwnerScope limited = ctx.user;
        limited.deleteOk = false;
        TfrmAutoReconcern d(TDbContext { ctx.db, limited, true });
        // Takes the place of the message box and collects the texts. `told` is captured by
        // reference and has to outlive the dialog.
        d.inform = [&told](const QString &t) { told << t; };
        d.findChild<QPushButton *>(QStringLiteral("bcmdMake"))->click();
        EXPECT_EQ(told, QStringList { QString::fromUtf16(kMsgWorkFailed) });
        EXPECT_EQ(count("CONCERN1"), 1); // nothing changed
    }
    told.clear();
    TfrmAutoReconcern d(ctx);
    d.inform = [&told](const QString &t) { told << t; };
    EXPECT_TRUE(d.Rebuild());
    EXPECT_EQ(told, QStringList { QString::fromUtf16(kMsgWorkDone) });
    EXPECT_EQ(count("CONCERN1"), 3); // 거래처, 친구 and the empty relation
    // Counted by pair: 도매 occurs under both 거래처 and 친구 and gets a row for each, which makes four
    // rows out of three names.
    EXPECT_EQ(count("CONCERN2"), 4);
}

TEST(CustomerFolder, TheDefaultFolderIsSavedAtOnceAndTheFolderReturnedWhenApplied)
{
    ScratchRoot root;
    // `other` is there to show, further down, that saving the folder leaves the remaining keys of
    // the section alone.
    root.write(QStringLiteral("system/address.ini"), "[USER_INFO]\r\nworking_photo_path=/srv/customers\r\nother=1\r\n");
    TSettingsContext ctx;
    ctx.programFolder = root.path() + QLatin1Char('/');
    QStringList starts;
    {
        TfrmPhoto_config d(ctx);
        EXPECT_EQ(d.defaultFolder(), QStringLiteral("/srv/customers"));
        // Stands in for the folder dialog: it notes where the search would start and answers with
        // a fixed path.
        d.pickFolder = [&starts](const QString &start) {
            starts << start;
            return QStringLiteral("/srv/고객/똠햏");
        };
        // Differs from the default folder, so the recorded start shows which of the two
        // ChooseDefaultFolder() uses.
        d.setFolder(QStringLiteral("/srv/customers/kim"));
        d.ChooseDefaultFolder();
        // Closed without applying, yet the new default must be found in the settings afterwards.
        d.reject();
        EXPECT_FALSE(d.applied());
    }
    EXPECT_EQ(starts, QStringList { QStringLiteral("/srv/customers") });
    TListLayout layout;
    LoadListLayout(layout, ctx, 0);
    EXPECT_EQ(layout.working_photo_path, QStringLiteral("/srv/고객/똠햏"));
    EXPECT_EQ(TIniFile(UserInfoIniPath(ctx)).readString(QStringLiteral("USER_INFO"), QStringLiteral("other")),
        QStringLiteral("1"));

    TfrmPhoto_config d(ctx);
    d.pickFolder = [&starts](const QString &start) {
        starts << start;
        return QStringLiteral("/srv/고객/이몽룡");
    };
    d.setFolder(QStringLiteral("/srv/customers/kim"));
    d.ChooseFolder();
    // Choosing the customer's folder starts from that folder, not from the default.
    EXPECT_EQ(starts.last(), QStringLiteral("/srv/customers/kim"));
    // Saves pictures of the three dialogs when the variable names a folder. Nothing is checked
    // here, and the rebuild dialog gets an empty context because it is shown but never run.
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        const QString dir = QString::fromLocal8Bit(out);
        d.show();
        d.grab().save(dir + QStringLiteral("/photo_config.png"));
        TfrmListFixedcol fixed;
        fixed.show();
        fixed.grab().save(dir + QStringLiteral("/fixedcol.png"));
        TfrmAutoReconcern rebuild({});
        rebuild.show();
        rebuild.grab().save(dir + QStringLiteral("/autoreconcern.png"));
    }
    d.Apply();
    EXPECT_TRUE(d.applied());
    EXPECT_EQ(d.folder(), QStringLiteral("/srv/고객/이몽룡"));
}
