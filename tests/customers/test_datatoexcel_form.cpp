// The export dialog over a real listing grid: the rows are read again on the
// worker thread and the file opened; the entry function refuses a user
// without the export right before any dialog shows.
#include "customersupport.h"
#include "dbCursorTableModel.h"
#include "unDataToExcel.h"

#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Each test gets its own database and temporary folder. The environment's callbacks write into the
// fixture's members instead of reaching the desktop or a message box, so a test can check which
// file was opened and what the user was told.
class DataToExcelForm : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("excelform"));
        if (!m_db->ok()) {
            return;
        }
        // More rows than the grid's first fetch brings in. The number is padded to four digits, so
        // i = 7 gives "c0007" and text order equals numeric order.
        for (int i = 0; i < 230; ++i) {
            m_db->addCustomer(QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("고객%1").arg(i));
        }
    }
    TDataToExcelEnv env(bool right)
    {
        TDataToExcelEnv e;
        // All 25 right flags start as '0' and only the export flag is set from the argument, so no
        // other right can influence the result.
        e.exportEnv.user.share = QString(25, QLatin1Char('0'));
        e.exportEnv.user.share[spExcelDownload] = right ? QLatin1Char('1') : QLatin1Char('0');
        e.exportEnv.folderSetting = m_dir.path();
        e.exportEnv.openWithDesktop = [this](const QString &file) {
            m_opened = file;
            return true;
        };
        e.inform = [this](QWidget *, const QString &text) { m_messages << text; };
        return e;
    }
    std::unique_ptr<TCustomerDb> m_db;
    QTemporaryDir m_dir;
    QString m_opened;
    QStringList m_messages;
};

TEST_P(DataToExcelForm, ExportsEveryRowOfAPartlyFetchedGridAndOpensTheFile)
{
    SKIP_WITHOUT_DB(*m_db);
    db::CursorTableModel model;
    model.setQuery(m_db->db(), QStringLiteral("SELECT OID, NAME FROM ADDR ORDER BY OID"));
    QTableView grid;
    grid.setModel(&model);
    // A precondition: with every row already loaded, the export could pass without reading
    // anything again.
    ASSERT_LT(model.rowCount(), 230); // only the first block is fetched

    TfrmDataToExcel dialog(env(true));
    dialog.setSourceGrid(&grid);
    dialog.setTitle(QStringLiteral("고객 목록"));
    EXPECT_EQ(dialog.folder(), m_dir.path());
    if (const char *out = getenv("VUDOVOR_SHOT_DIR")) {
        dialog.show();
        dialog.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/datatoexcel.png"));
    }
    ASSERT_TRUE(dialog.start());
    EXPECT_EQ(dialog.lastResult().rows, 230);
    EXPECT_EQ(m_opened, dialog.lastResult().file);
    EXPECT_EQ(m_messages, QStringList { QString::fromUtf16(kMsgExcelDone) });
    EXPECT_LT(model.rowCount(), 230); // the grid itself fetched nothing more
    QFile f(dialog.lastResult().file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Only the exact bytes "<tr>" are counted, so a row opened with attributes does not add to the
    // 230.
    EXPECT_EQ(bytes.count("<tr>"), 230);
    EXPECT_TRUE(bytes.contains("<td align='Center'>OID</td>")); // the title row and the name row
}

TEST_P(DataToExcelForm, EntryFunctionRefusesWithoutTheRight)
{
    SKIP_WITHOUT_DB(*m_db);
    db::CursorTableModel model;
    model.setQuery(m_db->db(), QStringLiteral("SELECT OID, NAME FROM ADDR"));
    QTableView grid;
    grid.setModel(&model);
    // The provider is global and captures this fixture, so it is cleared right after the call,
    // before the fixture is destroyed.
    SetDataToExcelEnvProvider([this] { return env(false); });
    ShowExcelExport(&grid, QStringLiteral("고객 목록"));
    SetDataToExcelEnvProvider({});
    EXPECT_EQ(m_messages, QStringList { QString::fromUtf16(kMsgExcelNoRight) });
    EXPECT_TRUE(m_opened.isEmpty());
    // Checks that the refusal comes before any output is written, not merely before the file is
    // opened.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("excel_temp0.htm"))));
}

INSTANTIATE_TEST_SUITE_P(Both, DataToExcelForm, VUDOVOR_FB_TARGETS);

} // namespace
