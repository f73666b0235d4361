/*
 * Checks helpers that write files and set fields around the database: the text listing of a
 * table's columns, the empty marker file, the setters that put rows into insert or edit state, and
 * the rounding of money. The file tests work in a ScratchRoot and look at the bytes or sizes left
 * on disk. The setter tests run against FakeRows, which records calls so that their order can be
 * compared.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unDbFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TableDump, ListsColumnsInFixedWidths)
{
    const QList<TDumpColumn> columns {
        { QStringLiteral("이름"), QStringLiteral("NAME"), TFieldKind::Text, 20 },
        { QStringLiteral("금액"), QStringLiteral("CASHPOINT"), TFieldKind::Currency, 8 },
        { QStringLiteral("메모똠"), QStringLiteral("MEMO"), TFieldKind::Memo, 0 },
    };
    // A fixed time in single digits shows that hour, minute and second are padded to two.
    const QString text = TableStructureText(columns, QStringLiteral("addrdb.fdb"), QStringLiteral("ADDR"),
        QDateTime(QDate(2024, 2, 29), QTime(9, 5, 3)));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10); // 6 head lines, 3 columns, the final line break
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("//") + QString(70, QLatin1Char('=')));
    EXPECT_EQ(lines[2], QStringLiteral("// DATABASE NAME : addrdb.fdb"));
    EXPECT_EQ(lines[3], QStringLiteral("// TABLE NAME    : ADDR"));
    EXPECT_EQ(lines[4], QStringLiteral("// WRITE DATE    : 2024-02-29 09:05:03"));
    // Widths count code-page bytes: "이름" takes 4 of the 20 places.
    EXPECT_EQ(lines[6], QStringLiteral("  1,                 이름,           NAME,        C,  20, 이름"));
    EXPECT_EQ(lines[7], QStringLiteral("  2,                 금액,      CASHPOINT,        F,   8, 금액"));
    // One blank follows the comma, then the title is padded on the left to 20 bytes: 메모똠 is three
    // characters but six bytes and gets 14 blanks.
    EXPECT_EQ(lines[8], QStringLiteral("  3,               메모똠,           MEMO,        M,   0, 메모똠"));
    EXPECT_EQ(lines[9], QString());
}

TEST(TableDump, WritesCodePageAndReplacesTheFile)
{
    ScratchRoot root;
    const QString file = root.file(QStringLiteral("__tb_members_info_0.txt"));
    // Longer than the new listing, so the rest of an old file that was written over but not cut
    // would show in the size.
    root.write(QStringLiteral("__tb_members_info_0.txt"), QByteArray(5000, 'x'));
    const QList<TDumpColumn> columns { { QStringLiteral("똠"), QStringLiteral("NAME"), TFieldKind::Text,
        20 } };
    ASSERT_TRUE(DumpTableStructure(columns, file, QStringLiteral("db"), QStringLiteral("ADDR")));
    const QByteArray bytes = root.read(QStringLiteral("__tb_members_info_0.txt"));
    EXPECT_LT(bytes.size(), 5000);
    // The title ends the line, so these are the two code-page bytes of 똠; UTF-8 would need three.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x8C\x63\r\n", 4)));
    EXPECT_FALSE(DumpTableStructure(columns, root.file(QStringLiteral("no/such/folder/x.txt")), {}, {}));
}

TEST(MarkerFile, CreatesAnEmptyFileInsideTheRootOnly)
{
    ScratchRoot root;
    root.write(QStringLiteral("restruct.rbd"), "old contents");
    ASSERT_TRUE(CreateMarkerFile(root.path(), QStringLiteral("restruct.rbd")));
    EXPECT_EQ(QFileInfo(root.file(QStringLiteral("restruct.rbd"))).size(), 0);
    EXPECT_FALSE(CreateMarkerFile(root.path(), QStringLiteral("../escape.rbd")));
    EXPECT_FALSE(CreateMarkerFile(root.path(), QStringLiteral("/tmp/escape.rbd")));
    EXPECT_FALSE(CreateMarkerFile(root.path(), QStringLiteral("missing/restruct.rbd")));

    // A link in the root that leads out: the file outside stays as it was.
    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("restruct.rbd"))));
    ASSERT_TRUE(QFile::link(secret, root.file(QStringLiteral("restruct.rbd"))));
    EXPECT_FALSE(CreateMarkerFile(root.path(), QStringLiteral("restruct.rbd")));
    // Emptying the file through the link would have left 0 bytes; 4 is the length of keep.
    EXPECT_EQ(QFileInfo(secret).size(), 4);
}

namespace
{
// Records the calls as text and moves to Insert or Edit when told to, so that a second setter
// finds the rows already being changed.
struct FakeRows : TEditableRows {
    State st = State::Browse;
    bool empty = true;
    QStringList calls;
    State state() const override { return st; }
    bool isEmpty() const override { return empty; }
    void append() override
    {
        calls << QStringLiteral("append");
        st = State::Insert;
    }
    void edit() override
    {
        calls << QStringLiteral("edit");
        st = State::Edit;
    }
    void setFieldValue(const QString &field, const QVariant &value) override
    {
        calls << field + QLatin1Char('=') + value.toString();
    }
    void setAllowed(bool modify, bool insert, bool remove) override
    {
        calls << QStringLiteral("allow %1%2%3").arg(modify).arg(insert).arg(remove);
    }
};
} // namespace

TEST(FieldSetters, BrowsingRowsSwitchToInsertOrEdit)
{
    FakeRows none;
    SetFieldText(none, QStringLiteral("NAME"), QStringLiteral("똠"));
    // No second append is expected: the first setter left the rows in Insert state.
    SetFieldInteger(none, QStringLiteral("EXT1M"), 3);
    EXPECT_EQ(none.calls,
        (QStringList { QStringLiteral("append"), QStringLiteral("NAME=똠"), QStringLiteral("EXT1M=3") }));
    FakeRows some;
    some.empty = false;
    SetFieldMoney(some, QStringLiteral("CASHPOINT"), 1.23456);
    EXPECT_EQ(some.calls, (QStringList { QStringLiteral("edit"), QStringLiteral("CASHPOINT=1.2346") }));
    // Two flags become three: modify and insert are both off here, remove is on.
    SetAllowedUpdates(some, false, true);
    EXPECT_EQ(some.calls.last(), QStringLiteral("allow 001"));
}

TEST(FieldSetters, MoneyRoundsToFourPlacesTieToEven)
{
    // Counted in ten-thousandths, 2.5 goes to 2 and 3.5 to 4, each to the even neighbour; rounding
    // halves up would give 0.0003 for the first. 12.34564 is no tie and simply loses its last
    // digit.
    const std::pair<double, double> cases[] = {
        { 0.00025, 0.0002 },
        { 0.00035, 0.0004 },
        { -0.00025, -0.0002 },
        { 12.34564, 12.3456 },
        { 1000.0, 1000.0 },
    };
    for (const auto &[in, out] : cases) {
        EXPECT_DOUBLE_EQ(RoundCurrency(in), out) << in;
    }
}
