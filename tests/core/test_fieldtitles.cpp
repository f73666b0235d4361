/*
 * Checks that LoadFieldTitles fills the in-memory title table from ADDRINFO and, under certain
 * conditions, puts a missing EXT2 title row back. Each test gets a database built from the shipped
 * schema and rows, changes ADDRINFO with SQL, loads, and looks at the result through names() and
 * FieldTitle. A repair changes only the database, so it shows in the titles at the next load.
 */
#include "fbfixture.h"
#include "printers.h"
#include "unFieldTitleStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

// A file of the source tree: from VUDOVOR_SOURCE_DIR, else two folders above this file.
QString sourceFile(const QString &relative)
{
    QString root = qEnvironmentVariable("VUDOVOR_SOURCE_DIR");
    if (root.isEmpty()) {
        root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
    }
    QFile f(root + QLatin1Char('/') + relative);
    // An unreadable file gives an empty string, which SetUp turns into a failure instead of
    // running an empty script.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs a script of the resources/sql form: statements end with ';' at the end
// of a line, lines beginning "--" are comments.
void runScript(db::Database &db, const QString &script)
{
    // A semicolon counts only at the end of a line, so one inside a line stays part of the
    // statement. Comment lines are dropped even in the middle of a statement. Text after the last
    // closing semicolon is never run.
    QString statement;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--"))) {
            continue;
        }
        statement += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Trimmed first because a line end was just added; otherwise chop would remove that
            // and leave the semicolon in place.
            statement = statement.trimmed();
            statement.chop(1);
            db.execute(statement);
            statement.clear();
        }
    }
}

// Unused slots have an empty name and are left out. An index into this list equals the slot number
// only while the empty slots are at the end.
QStringList names(const TFieldTitles &t)
{
    QStringList out;
    for (const TFieldTitle &e : t) {
        if (!e.name.isEmpty()) {
            out << e.name;
        }
    }
    return out;
}

// A database with the base schema and the shipped title rows.
class FieldTitlesTest : public FbEmbeddedTest
{
protected:
    void SetUp() override
    {
        FbEmbeddedTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const QString schema = sourceFile(QStringLiteral("resources/sql/addrdb_schema.sql"));
        ASSERT_FALSE(schema.isEmpty());
        runScript(db(), schema);
        const QString rows = sourceFile(QStringLiteral("resources/sql/addrinfo_rows.sql"));
        ASSERT_FALSE(rows.isEmpty());
        runScript(db(), rows);
        ctx.db = db();
        // The repair of EXT2 needs the delete right, so it is allowed unless a test takes it away.
        ctx.user.deleteOk = true;
        ctx.user.accessMode = amOwn; // title rows have no owner: never filtered
        ctx.user.name = QStringLiteral("김똠");
    }
    qint64 ext2Rows()
    {
        return CountRows(db(), QStringLiteral("ADDRINFO"), { QStringLiteral("FNAME = 'EXT2'"), {} });
    }
    TDbContext ctx;
    TFieldTitles titles;
};

} // namespace

TEST_F(FieldTitlesTest, ShippedRowsGiveTheDefaultTitlesInFdocOrder)
{
    LoadFieldTitles(ctx, titles);
    EXPECT_EQ(names(titles),
        (QStringList { "NAMECODE", "CONCERN1", "CONCERN2", "OFFICE", "BRANCH", "DUTY", "UPMOO", "SEEKSTR",
            "EXT1", "EXT2", "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5", "IPIN" }));
    // The fourth argument is appended to the title, and the fifth is the answer for a field that
    // has none, as with DDNAME below.
    EXPECT_EQ(FieldTitle(titles, u"OFFICE", nullptr, u":"), QStringLiteral("회사명:"));
    EXPECT_EQ(FieldTitle(titles, u"BRANCH"), QStringLiteral("부  서"));
    EXPECT_EQ(FieldTitle(titles, u"EXT1"), QStringLiteral("예약일"));
    EXPECT_EQ(FieldTitle(titles, u"EXTSTR5"), QStringLiteral("..."));
    EXPECT_EQ(FieldTitle(titles, u"DDNAME", nullptr, {}, u"담당자"), QStringLiteral("담당자"));
}

TEST_F(FieldTitlesTest, ReloadDropsATitleSwitchedOff)
{
    LoadFieldTitles(ctx, titles);
    db().execute(QStringLiteral("UPDATE ADDRINFO SET ISTITLE = 'F' WHERE FNAME = 'OFFICE'"));
    db().execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = '차종똠' WHERE FNAME = 'EXTSTR1'"));
    LoadFieldTitles(ctx, titles);
    EXPECT_FALSE(names(titles).contains(QStringLiteral("OFFICE")));
    // One of the 16 shipped titles is gone: a load replaces the whole table and does not merge
    // into the old one.
    EXPECT_EQ(names(titles).size(), 15);
    EXPECT_EQ(FieldTitle(titles, u"OFFICE", nullptr, {}, u"회사"), QStringLiteral("회사"));
    EXPECT_EQ(FieldTitle(titles, u"EXTSTR1"), QStringLiteral("차종똠"));
}

TEST_F(FieldTitlesTest, MissingExt2TitleRowIsPutBackForTheNextLoad)
{
    db().execute(QStringLiteral("UPDATE ADDRINFO SET ISTITLE = 'F' WHERE FNAME = 'EXT2'"));
    ctx.user.deleteOk = false; // without the delete right nothing changes
    LoadFieldTitles(ctx, titles);
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDRINFO"),
                  { QStringLiteral("FNAME = 'EXT2' AND ISTITLE = 'F'"), {} }),
        1);

    ctx.user.deleteOk = true;
    // The titles are read before the repair, so this load still lacks EXT2. The row count stays 1
    // because the switched-off row is replaced and not joined by a second one.
    LoadFieldTitles(ctx, titles);
    EXPECT_FALSE(names(titles).contains(QStringLiteral("EXT2")));
    EXPECT_EQ(ext2Rows(), 1);
    LoadFieldTitles(ctx, titles);
    // Index 9 is the same place EXT2 has in the shipped order, so the new row also gets a fitting
    // FDOC.
    EXPECT_EQ(names(titles)[9], QStringLiteral("EXT2"));
    EXPECT_EQ(FieldTitle(titles, u"EXT2"), QStringLiteral("..."));
}

TEST_F(FieldTitlesTest, OnlySeventeenRowsAreUsedAndATitledExt2BeyondThemIsKept)
{
    // The FDOC values begin with a blank, which sorts before digits, so these rows come first.
    // With the 16 shipped ones that makes 19 titled rows for 17 places, and EXT2, moved to 99)
    // below, falls off the end.
    for (int i = 0; i < 3; ++i) {
        db().execute(QStringLiteral(
                         "INSERT INTO ADDRINFO (OID, FNAME, FDOC, FTITLE, ISTITLE) VALUES (?, ?, ?, ?, 'T')"),
            { QStringLiteral("X%1").arg(i), QStringLiteral("F%1").arg(i), QStringLiteral(" 0)   %1").arg(i),
                QStringLiteral("추가%1").arg(i) });
    }
    db().execute(
        QStringLiteral("UPDATE ADDRINFO SET FDOC = '99)   날짜2', FTITLE = '방문일' WHERE FNAME = 'EXT2'"));
    LoadFieldTitles(ctx, titles);
    EXPECT_EQ(names(titles).size(), 17);
    EXPECT_TRUE(titles[17].name.isEmpty());
    EXPECT_FALSE(names(titles).contains(QStringLiteral("EXT2")));
    // EXT2 is absent from the loaded titles but still titled in the table. Taking that for a
    // missing row would overwrite the office's own 방문일 with the default.
    EXPECT_EQ(CountRows(db(), QStringLiteral("ADDRINFO"),
                  { QStringLiteral("FNAME = 'EXT2' AND FTITLE = '방문일'"), {} }),
        1);
}

TEST_F(FieldTitlesTest, UnreadableTableIsNotRepairedAndNoConnectionLeavesTheTableEmpty)
{
    // An old layout without the title columns: the read fails, the EXT2 row stays.
    db().execute(QStringLiteral("ALTER TABLE ADDRINFO DROP ISTITLE"));
    // A failed read also yields no EXT2, but it says nothing about the rows, so it must not start
    // the repair.
    LoadFieldTitles(ctx, titles);
    EXPECT_TRUE(names(titles).isEmpty());
    EXPECT_EQ(ext2Rows(), 1);

    // Puts a title in first, so that the empty result shows the load clearing the table even
    // without a connection.
    titles[0] = { QStringLiteral("OFFICE"), QStringLiteral("x") };
    TDbContext offline;
    LoadFieldTitles(offline, titles);
    EXPECT_TRUE(names(titles).isEmpty());
}
