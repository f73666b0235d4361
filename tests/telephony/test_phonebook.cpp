// The extension phone book's files and its editing rules.
#include "scratchroot.h"
#include "unCodepage.h"
#include "unPhonebook.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Each member gets the same key and the same direct and mobile numbers, so the tests tell members
// apart by name and extension only.
TPhonebookRecord member(const QString &name, const QString &ext, const QString &remark = {})
{
    TPhonebookRecord r;
    r.name = name;
    r.extension = ext;
    r.direct = QStringLiteral("02-555-1234");
    r.mobile = QStringLiteral("010-9999-0000");
    r.remark = remark;
    r.key = QStringLiteral("240305:090700:000001");
    return r;
}

} // namespace

TEST(Phonebook, FilesRoundTripWithTextModeRecords)
{
    ScratchRoot root;
    const QString path = root.file(QStringLiteral("Database/phonebook.trv"));
    TPhonebookEditor e;
    TPhonebookRecord g;
    g.group = QStringLiteral("영업똠부");
    const int group = e.addGroup(g);
    e.addMember(group, member(QStringLiteral("김햏 과장"), QStringLiteral("201"), QStringLiteral("첫 줄\r\n둘째 줄")));
    TPhonebookRecord odd = member(QStringLiteral("이\n름"), QStringLiteral("202")); // a raw 0x0A in a record
    odd.kind = 0;
    e.addMember(group, odd);
    // One call writes two files: the tree under the given path and the records beside it with the
    // ending .dat.
    ASSERT_TRUE(SavePhonebook(path, e.book()));

    const QByteArray tree = root.read(QStringLiteral("Database/phonebook.trv"));
    // A group stands at the start of its line. A member is indented by a tab and followed by its
    // extension in brackets. The text is stored in code page 949, so the expected bytes are
    // encoded the same way.
    EXPECT_EQ(tree, cp949::encode(QStringLiteral("영업똠부\r\n\t김햏 과장  [201]\r\n\t이\n름  [202]\r\n")));
    // Three records of fixed size would give exactly 3 * kPhonebookRecordSize. The file is larger
    // because a line feed inside a record is written as two bytes, so an offset cannot be found by
    // multiplying.
    EXPECT_GT(root.read(QStringLiteral("Database/phonebook.dat")).size(), 3 * kPhonebookRecordSize);

    TPhonebook loaded;
    ASSERT_TRUE(LoadPhonebook(path, loaded));
    // Three entries were saved, but the caption with the line feed takes two lines in the tree
    // file: 3 + 1 = 4.
    ASSERT_EQ(loaded.size(), 4) << "the raw line end in a caption splits the tree line, as the tree view would";
    EXPECT_EQ(loaded.at(0).record.kind, 1);
    EXPECT_EQ(loaded.at(1).record.remark, QStringLiteral("첫 줄\r\n둘째 줄")) << "two lines stay two lines";
    // Records are paired with tree lines by position, so the third line still gets the complete
    // name although its caption was cut.
    EXPECT_EQ(loaded.at(2).record.name, QStringLiteral("이\n름"));
}

TEST(Phonebook, AShortRecordFileAndAFailedWriteLoseNothing)
{
    ScratchRoot root;
    // Three tree lines but only one record. The record goes to the first line, whatever its
    // caption says, and lines without a record get an empty one.
    root.write(QStringLiteral("Database/pb.trv"), "A\r\n\tB  [1]\r\n\tC  [2]\r\n");
    TPhonebookRecord first = member(QStringLiteral("B"), QStringLiteral("1"));
    root.write(QStringLiteral("Database/pb.dat"), EncodePhonebookRecord(first));
    TPhonebook book;
    ASSERT_TRUE(LoadPhonebook(root.file(QStringLiteral("Database/pb.trv")), book));
    ASSERT_EQ(book.size(), 3);
    EXPECT_EQ(book.at(0).record.name, QStringLiteral("B"));
    EXPECT_EQ(book.at(2).record, TPhonebookRecord {});

    // The record file cannot be written (its name is taken by a folder): false,
    // and the old tree file stays as it was.
    root.write(QStringLiteral("Keep/pb.trv"), "old\r\n");
    QDir().mkpath(root.file(QStringLiteral("Keep/pb.dat")));
    // The tree may be replaced only after the record file has been written; the other order would
    // leave a new tree beside old records.
    EXPECT_FALSE(SavePhonebook(root.file(QStringLiteral("Keep/pb.trv")), book));
    EXPECT_EQ(root.read(QStringLiteral("Keep/pb.trv")), QByteArray("old\r\n"));
}

TEST(Phonebook, EditingGroupsAndMembers)
{
    TPhonebookEditor e;
    TPhonebookRecord g;
    g.group = QStringLiteral("총무");
    const int a = e.addGroup(g);
    g.group = QStringLiteral("영업");
    // The second group lands at index 1, and each member added to the first group moves it down by
    // one, which is why it is found at 3 below.
    e.addGroup(g);
    const int m1 = e.addMember(a, member(QStringLiteral("갑"), QStringLiteral("11")));
    // A member selected: the new one goes to the end of the same group.
    const int m2 = e.addMember(m1, member(QStringLiteral("을"), QStringLiteral("12")));
    EXPECT_EQ(m2, 2);
    EXPECT_EQ(e.book().at(3).caption, QStringLiteral("영업"));
    // Without a selection there is no group to add to, so nothing is inserted and -1 comes back.
    EXPECT_EQ(e.addMember(-1, member(QStringLiteral("x"), {})), -1);
    EXPECT_TRUE(e.modified());

    EXPECT_FALSE(e.remove(a)) << "a group with members";
    // The later member has to go first. Removing m1 at index 1 would move the others up, and index
    // 2 would then be the second group.
    EXPECT_TRUE(e.remove(m2));
    EXPECT_TRUE(e.remove(m1));
    EXPECT_TRUE(e.remove(a));
    ASSERT_EQ(e.book().size(), 1);
    TPhonebookRecord changed = e.book().at(0).record;
    changed.group = QStringLiteral("영업2");
    e.change(0, changed);
    // The caption is rebuilt from the changed record, so the tree and the record cannot drift
    // apart.
    EXPECT_EQ(e.book().at(0).caption, QStringLiteral("영업2"));
}
