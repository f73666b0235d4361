// The spreadsheet export against the product's database: the file is read
// back as a table (code page 949), every column has its cell, markup is
// escaped, the rights decide what goes out, and a failure leaves no file.
#include "customersupport.h"
#include "unCodepage.h"
#include "unExcelExport.h"
#include "unSubfunction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Builds a session whose rights string is all '0' except the spreadsheet download right. A test
// that needs a refused user takes this one and sets that single character back, so nothing else
// differs between the two.
TSessionUser exporter(bool hiddenShow)
{
    TSessionUser u;
    u.loggedIn = true;
    u.userId = QStringLiteral("admin");
    // The string has to be filled before the next line, which replaces one character by index. 25
    // positions must stay more than spExcelDownload.
    u.share = QString(25, QLatin1Char('0'));
    u.share[spExcelDownload] = QLatin1Char('1');
    u.hiddenShow = hiddenShow;
    return u;
}

QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand has to come last. If it went first, a cell that holds the literal text &lt; is
    // written as &amp;lt;, would turn into &lt; and then be read as a less-than sign.
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// The table of an export file: rows of cell texts, markup unescaped.
struct ParsedTable {
    // The whole text is kept because some checks concern what the cell texts leave out: the
    // charset in the head and the colspan attribute of a title.
    QString decoded;
    QList<QStringList> rows;
};

// Reads an export back without stopping the test on an error. If the file does not open, the
// failure is recorded, the table comes back without rows and the caller's size assertion ends the
// test.
ParsedTable parseFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    ParsedTable t;
    t.decoded = cp949::decode(bytes);
    // Bytes that are no valid code page 949 do not survive decoding and encoding unchanged, so the
    // round trip has to give back the same bytes.
    EXPECT_EQ(cp949::encode(t.decoded), bytes) << "not code page 949";
    // The lazy group ends at the nearest closing tag; a greedy one would swallow all rows as one.
    // The dot must match line breaks too, since a cell may hold them.
    static const QRegularExpression rowRe(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellRe(QStringLiteral("<td[^>]*>(.*?)</td>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto row = rowRe.globalMatch(t.decoded); row.hasNext();) {
        const QString inner = row.next().captured(1);
        QStringList cells;
        for (auto cell = cellRe.globalMatch(inner); cell.hasNext();) {
            // Entities are decoded but real tags stay in the text, which is why memo and long
            // cells are compared with their p and br tags.
            cells << unescape(cell.next().captured(1));
        }
        t.rows << cells;
    }
    return t;
}

// Column name and caption of each exported field, in the order in which the cells are expected.
// JUMINMASK is no column of ADDR but the alias that listing() gives to JUMINNO.
const QList<TExportField> kFields {
    { QStringLiteral("NAME"), QStringLiteral("이름") },
    { QStringLiteral("MEMO"), QStringLiteral("메모") },
    { QStringLiteral("EXT1M"), QStringLiteral("금액") },
    { QStringLiteral("CASHPOINT"), QStringLiteral("포인트") },
    { QStringLiteral("WDATE"), QStringLiteral("등록일") },
    { QStringLiteral("JUMINMASK"), QStringLiteral("주민No") },
};

class ExcelExportDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    // Without a usable database nothing is inserted and the test body skips itself, so each TEST_P
    // here has to begin with SKIP_WITHOUT_DB.
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("excel"));
        if (!m_db->ok()) {
            return;
        }
        // The name holds the five characters that need escaping and two syllables outside KS X
        // 1001. The resident number is stored scrambled, so the export has to unscramble it before
        // it can mask or show it.
        m_db->addCustomer(QStringLiteral("c1"), QStringLiteral("<똠&\"햏'>"),
            { { "MEMO", "첫 줄\r\n둘째 줄" }, { "EXT1M", 1500000 }, { "CASHPOINT", 12.5 },
                { "WDATE", "2026-12-19" }, { "JUMINNO", ScrambleResidentNumber("8001011234567", 3) } });
        // This row has a name and nothing else, which puts empty values into the other columns.
        m_db->addCustomer(QStringLiteral("c2"), QStringLiteral("김철수"), {});
    }
    // Each export gets its own row source. The order by OID makes c1 the first data row and c2 the
    // second, and the tests address them by position.
    TStatementRows listing()
    {
        return TStatementRows(m_db->db(),
            QStringLiteral("SELECT ADDR.*, ADDR.JUMINNO AS JUMINMASK FROM ADDR ORDER BY OID"), {}, kFields);
    }
    std::unique_ptr<TCustomerDb> m_db;
    QTemporaryDir m_dir;
};

TEST_P(ExcelExportDb, ListingReadsBackAsATableWithEveryCell)
{
    SKIP_WITHOUT_DB(*m_db);
    struct Case {
        const char *what;
        bool hiddenShow;
        bool memo;
        bool captions;
        const char *resident;
    };
    const Case cases[] = {
        { "masked, no memo", false, false, false, "800101********" },
        { "hidden fields shown, memo and captions", true, true, true, "800101-1234567" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TExcelExport engine({ exporter(c.hiddenShow), {}, {}, {}, {} });
        TStatementRows rows = listing();
        const TExcelExportResult r = engine.exportGrid(
            rows, { QString::fromUtf16(kCustomerListExportTitle), c.memo, c.captions }, m_dir.path());
        // Stops here on failure, because the lines below read the file that the result names.
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(r.rows, 2);
        EXPECT_EQ(QFileInfo(r.file).fileName(), QStringLiteral("excel_temp0.htm"));
        const ParsedTable t = parseFile(r.file);
        EXPECT_TRUE(t.decoded.contains(QStringLiteral("charset=euc-kr")));

        // The expected first row. MEMO goes in at index 1, its place in kFields, and the checks
        // below find their cells through indexOf, so they hold with and without it.
        QStringList names { "NAME", "EXT1M", "CASHPOINT", "WDATE", "JUMINMASK" };
        if (c.memo) {
            names.insert(1, QStringLiteral("MEMO"));
        }
        // The customer list's title makes no title row.
        const int headerRows = c.captions ? 2 : 1;
        // Two customers follow the header rows: 1 + 2 = 3 rows without captions, 2 + 2 = 4 with
        // them.
        ASSERT_EQ(t.rows.size(), headerRows + 2);
        EXPECT_EQ(t.rows[0], names);
        if (c.captions) {
            EXPECT_EQ(t.rows[1].value(0), QStringLiteral("이름"));
        }
        // A value that is left out instead of written as an empty cell would shift the later
        // columns; the nearly empty c2 would show that here.
        for (int i = headerRows; i < t.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].size(), names.size()) << "row " << i;
        }
        const QStringList first = t.rows[headerRows];
        EXPECT_EQ(first[names.indexOf("NAME")], QStringLiteral("<똠&\"햏'>"));
        EXPECT_EQ(first[names.indexOf("EXT1M")], QStringLiteral("1500000"));
        // A fractional column is written with six decimals, so 12.5 becomes 12.500000, while the
        // whole number above has none.
        EXPECT_EQ(first[names.indexOf("CASHPOINT")], QStringLiteral("12.500000"));
        EXPECT_EQ(first[names.indexOf("WDATE")], QStringLiteral("2026-12-19"));
        EXPECT_EQ(first[names.indexOf("JUMINMASK")], QString::fromLatin1(c.resident));
        if (c.memo) {
            EXPECT_EQ(first[names.indexOf("MEMO")],
                QStringLiteral("<p>첫 줄<br style='mso-data-placement:same-cell;'>둘째 줄</p>"));
        }
        // An empty number is 0, not a missing cell.
        EXPECT_EQ(t.rows[headerRows + 1][names.indexOf("EXT1M")], QStringLiteral("0"));
    }
    // Both exports wrote the same name: the earlier file was replaced.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_P(ExcelExportDb, RefusalsAndFailuresLeaveNoFile)
{
    SKIP_WITHOUT_DB(*m_db);
    TSessionUser noRight = exporter(true);
    // The user may still see hidden fields, which must not stand in for the download right.
    noRight.share[spExcelDownload] = QLatin1Char('0');
    {
        TExcelExport engine({ noRight, {}, {}, {}, {} });
        TStatementRows rows = listing();
        const TExcelExportResult r = engine.exportGrid(rows, {}, m_dir.path());
        EXPECT_EQ(r.status, TExcelExportResult::Status::Denied);
        EXPECT_EQ(r.message, QString::fromUtf16(kMsgExcelNoRight));
    }
    TExcelExport engine({ exporter(false), {}, {}, {}, {} });
    {
        TStatementRows rows = listing();
        // The folder below m_dir does not exist, so the file cannot be created there.
        const TExcelExportResult r = engine.exportGrid(rows, {}, m_dir.filePath(QStringLiteral("missing")));
        EXPECT_EQ(r.status, TExcelExportResult::Status::Failed);
        EXPECT_EQ(r.message, QString::fromUtf16(kMsgExcelFailed));
    }
    {
        // Cancelled after the first row.
        TStatementRows rows = listing();
        const TExcelExportResult r = engine.exportGrid(rows, {}, m_dir.path(), [](qint64) { return false; });
        EXPECT_EQ(r.status, TExcelExportResult::Status::Cancelled);
    }
    {
        // A statement that fails while the rows are read.
        TStatementRows rows(m_db->db(), QStringLiteral("SELECT NOSUCH FROM ADDR"), {});
        // The database error has to arrive as a Failed result and not as an exception that leaves
        // exportGrid.
        const TExcelExportResult r = engine.exportGrid(rows, {}, m_dir.path());
        EXPECT_EQ(r.status, TExcelExportResult::Status::Failed);
    }
    // One check for all the attempts above, as they share m_dir. Hidden files are listed too, so a
    // leftover with a hidden name would also fail it.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Both, ExcelExportDb, VUDOVOR_FB_TARGETS);

TEST(ExcelExport, StringGridTitlesSpanAndLongCellsKeepTheirBreaksInTheCell)
{
    QTemporaryDir dir;
    // 130 syllables of two bytes make 260 bytes, which puts the cell over the limit even before
    // the line break and the last syllable.
    const QString longCell = QString(130, QChar(u'똠')) + QStringLiteral("\r\n끝"); // > 250 bytes
    TStringGrid grid;
    grid.rows = { { "항목", "통화수" }, { "짧은\r\n글", "3" }, { longCell, "a<b" } };
    TExcelExport engine({ exporter(false), {}, {}, {}, {} });
    // The third option replaces line breaks in long cells: the long cell is expected with "|"
    // inside a p tag, while the short one keeps its own break.
    const TExcelExportResult r
        = engine.exportStringGrid(grid, { "통화 통계", "2026-12-01 ~ 2026-12-19", "|" }, dir.path());
    ASSERT_TRUE(r.ok());
    const ParsedTable t = parseFile(r.file);
    // Two title rows and the grid's three make five, so the grid's own heading is row 2.
    ASSERT_EQ(t.rows.size(), 5);
    EXPECT_EQ(t.rows[0], QStringList { "통화 통계" });
    // Looked up in the whole text because the cell pattern drops attributes. The title spans both
    // columns of the grid.
    EXPECT_TRUE(t.decoded.contains(QStringLiteral("colspan=\"2\">통화 통계")));
    EXPECT_EQ(t.rows[2], (QStringList { "항목", "통화수" }));
    EXPECT_EQ(t.rows[3][0], QStringLiteral("짧은\r\n글"));
    EXPECT_EQ(t.rows[4][0], QStringLiteral("<p>") + QString(130, QChar(u'똠')) + QStringLiteral("|끝</p>"));
    EXPECT_EQ(t.rows[4][1], QStringLiteral("a<b"));
}

TEST(ExcelExport, FolderAndFileChoice)
{
    QTemporaryDir dir;
    EXPECT_EQ(ExcelExportFolder(dir.path()), dir.path());
    EXPECT_NE(ExcelExportFolder(QStringLiteral("/x")), QStringLiteral("/x")); // fewer than 4 characters
    EXPECT_NE(ExcelExportFolder(dir.filePath(QStringLiteral("gone"))), dir.filePath(QStringLiteral("gone")));

    // An old file that can be deleted is replaced; one that cannot (a folder
    // of that name here) passes to the next name.
    QFile old(dir.filePath(QStringLiteral("excel_temp0.htm")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_EQ(ChooseExcelExportFile(dir.path()), old.fileName());
    // This also proves that the choice above deleted the old file, since no folder can be made
    // while a file has its name. The inner folder x keeps the new one from being removed as empty.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("excel_temp0.htm/x")));
    EXPECT_EQ(QFileInfo(ChooseExcelExportFile(dir.path())).fileName(), QStringLiteral("excel_temp1.htm"));
    for (const char *name : { "excel_temp1.htm/x", "excel_temp2.htm/x" }) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(name)));
    }
    // With the names 0 to 2 all blocked, the export is expected to give up and not to look for a
    // further number.
    TExcelExport engine({ exporter(false), {}, {}, {}, {} });
    const TExcelExportResult r = engine.exportStringGrid({ { { "a" } } }, {}, dir.path());
    EXPECT_EQ(r.status, TExcelExportResult::Status::NoFileName);
    EXPECT_EQ(r.message, QString::fromUtf16(kMsgExcelNoFile));
}

TEST(ExcelExport, OpensWithTheConfiguredProgramOrTheDesktop)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("calc"));
    QFile p(program);
    // An empty file is enough here: the program is not run, it just has to exist.
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.close();
    QString started;
    QStringList args;
    QString desktop;
    // Both launchers are replaced by functions that record their arguments, so nothing starts.
    // They hold references to the locals above, which must outlive env.
    TExcelExportEnv env { exporter(false), {}, program,
        [&](const QString &prog, const QStringList &a) {
            started = prog;
            args = a;
            return true;
        },
        [&](const QString &file) {
            desktop = file;
            return true;
        } };
    const QString file = dir.filePath(QStringLiteral("excel_temp0.htm"));
    EXPECT_TRUE(TExcelExport(env).openFile(file));
    EXPECT_EQ(started, program);
    EXPECT_EQ(args, QStringList { file });
    // With the configured program gone, the file goes to the desktop launcher. A new engine is
    // built from the changed env.
    env.program = dir.filePath(QStringLiteral("missing"));
    EXPECT_TRUE(TExcelExport(env).openFile(file));
    EXPECT_EQ(desktop, file);
}

} // namespace
