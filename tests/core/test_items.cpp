/*
 * Checks the editable pick lists kept in the ITEMS table and the nine personal entries of a user.
 * Rows of all lists share that table: ITEMOID tells the lists apart and SORTNO gives the order, or
 * the slot number in the personal list 14. Tests add rows directly, act through TGubunEditor or
 * the load and save functions, and then compare what those return or what the table holds. The
 * kind table and the concerns dialog are checked without a database.
 */
#include "fbfixture.h"
#include "printers.h"
#include "unItems.h"

#include <gtest/gtest.h>

namespace {

class ItemsTest : public FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function by itself, and
        // without a database the statements below could not run.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        db().execute("CREATE TABLE ITEMS (OID VARCHAR(43) NOT NULL PRIMARY KEY, OFFICEID VARCHAR(20) DEFAULT '', "
                     "USERID VARCHAR(20) DEFAULT '', ITEMOID INTEGER, DOC VARCHAR(100) DEFAULT '', SORTNO INTEGER, "
                     "SOSOCK VARCHAR(20) DEFAULT '', DDNAME VARCHAR(20) DEFAULT '', DDID VARCHAR(20) DEFAULT '', "
                     "USERNAME CHAR(20) DEFAULT '', EXT1NUM INTEGER DEFAULT 0, EXT1GUBUN CHAR(20) DEFAULT '', "
                     "EXT1TITLE CHAR(40) DEFAULT '', EXT1DOC CHAR(80) DEFAULT '')");
        db().execute("CREATE SEQUENCE GEN_OID");
    }

    void addRow(const QString &oid, int list, const QString &doc, int sortNo, const QString &user = "admin")
    {
        db().execute("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO, USERID) VALUES (?, ?, ?, ?, ?)",
                     {oid, list, doc, sortNo, user});
    }

    // The admin flag is passed apart from the owner scope, so a test can take away editing while
    // the scope keeps its full access.
    TGubunEditor editor(int list, bool admin)
    {
        TItemKind kind;
        InitItemKind(kind, list);
        TOwnerScope scope{"admin", "office", "관리자", "1팀", amAll, true, true};
        return TGubunEditor(db(), kind, {scope, admin});
    }

    // Joins text and sort number, as in "대리=2", so that one comparison covers order and numbering.
    static QStringList docs(const TGubunEditor &e)
    {
        QStringList out;
        for (const TGubunRow &r : e.rows()) {
            out << r.doc + "=" + QString::number(r.sortNo);
        }
        return out;
    }
};

TEST(ItemKinds, TableOfTheEighteenLists)
{
    TItemKinds kinds;
    InitItemKinds(kinds);
    EXPECT_EQ(kinds[1].listName, QStringLiteral("메모구분"));
    EXPECT_EQ(kinds[10].caption, QStringLiteral("상담(상품) 구분"));
    EXPECT_EQ(kinds[18].maxLength, 80);
    // The table is indexed by list number and runs to 19; with 14 left out that makes the eighteen
    // lists.
    EXPECT_EQ(kinds[19].maxLength, 8);
    EXPECT_EQ(kinds[14].number, 0) << "list 14 is the per-user list, not a kind";
    EXPECT_EQ(kinds[12].left, -1);
    EXPECT_EQ(kinds[12].width, 0);
    TItemKind other;
    // An unknown number such as 42 gets general texts and a length of 40 instead of failing.
    InitItemKind(other, 42);
    EXPECT_EQ(other.listName, QStringLiteral("구분"));
    EXPECT_EQ(other.caption, QStringLiteral("구분 항목"));
    EXPECT_EQ(other.maxLength, 40);
}

TEST_P(ItemsTest, LoadItemsInSortOrderAfterTheFirstItem)
{
    addRow("b", 3, "똠햏 과장", 5);
    addRow("a", 3, "대리", 2);
    addRow("c", 4, "영업부", 1);
    // The old entry must vanish: loading replaces the list rather than adding to it. The fourth
    // argument, when given, becomes the first item, even if it is empty.
    QStringList items{"old"};
    LoadItems(db(), items, 3, QString());
    EXPECT_EQ(items, (QStringList{"", "대리", "똠햏 과장"}));
    LoadItems(db(), items, 7, QString());
    EXPECT_EQ(items, QStringList{""}) << "an empty list with an empty first item gives one empty item";
    LoadItems(db(), items, 4);
    EXPECT_EQ(items, QStringList{"영업부"});
}

TEST_P(ItemsTest, EditorNumbersAnUnorderedListAndAppendsAfterIt)
{
    addRow("a", 1, "전화", 0);
    addRow("b", 1, "방문", 0);
    addRow("c", 1, "메일", 0);
    TGubunEditor e = editor(1, true);
    e.open();
    // All three rows start with 0, so opening the list numbers them from 2 in the order they were
    // added.
    EXPECT_EQ(docs(e), (QStringList{"전화=2", "방문=3", "메일=4"}));
    EXPECT_EQ(e.append("똠햏"), 3);
    EXPECT_EQ(e.rows().last().sortNo, 6) << "the next entry gets the last number plus 2";
    EXPECT_EQ(e.append("   "), -1) << "an empty entry is not posted";

    TGubunEditor empty = editor(2, true);
    empty.open();
    EXPECT_EQ(empty.append("첫 항목"), 0);
    // With no entries the first number is 3, as if the last one had been 1.
    EXPECT_EQ(empty.rows().first().sortNo, 3);
}

TEST_P(ItemsTest, EditorMovesBySwappingSortNumbers)
{
    addRow("a", 1, "가", 2);
    addRow("b", 1, "나", 3);
    addRow("c", 1, "다", 7);
    TGubunEditor e = editor(1, true);
    e.open();
    EXPECT_EQ(e.moveUp(0), -1) << "the first entry cannot move up";
    EXPECT_EQ(docs(e), (QStringList{"가=2", "나=3", "다=7"}));
    // The two neighbours trade numbers 3 and 7, so the set 2, 3, 7 stays the same and only the
    // texts change place. The result is the entry's new index.
    EXPECT_EQ(e.moveUp(2), 1);
    EXPECT_EQ(docs(e), (QStringList{"가=2", "다=3", "나=7"}));
    EXPECT_EQ(e.moveDown(2), -1) << "the last entry cannot move down";
    EXPECT_EQ(e.moveDown(0), 1);
    EXPECT_EQ(docs(e), (QStringList{"다=2", "가=3", "나=7"}));
    ASSERT_TRUE(e.remove(1));
    // Removing an entry closes no gap; 2 and 7 stay as they are.
    EXPECT_EQ(docs(e), (QStringList{"다=2", "나=7"}));
    EXPECT_EQ(e.update(0, QString(30, QChar(u'똠'))), 0);
    EXPECT_EQ(e.rows().first().doc.size(), 20) << "cut to the list's maximum length";
}

TEST_P(ItemsTest, NonAdministratorGetsAReadOnlyEditor)
{
    addRow("a", 1, "가", 0);
    addRow("b", 1, "나", 0);
    TGubunEditor e = editor(1, false);
    e.open();
    EXPECT_TRUE(e.readOnly());
    EXPECT_EQ(docs(e), (QStringList{"가=0", "나=0"})) << "a reader never renumbers";
    EXPECT_EQ(e.append("다"), -1);
    EXPECT_EQ(e.update(0, "x"), -1);
    EXPECT_FALSE(e.remove(0));
    EXPECT_EQ(e.moveDown(0), -1);
    // The refused calls must leave the table alone too, not just the rows the editor holds.
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM ITEMS").toInt(), 2);
}

TEST_P(ItemsTest, SaveUserItemsTwiceLeavesExactlyNineRows)
{
    // Another user's row in the same list has to survive the saves below.
    addRow("other", 14, "남의 회선", 1, "kim");
    // The second pass starts with the rows the first one left, so replacing old rows is checked
    // across access modes as well.
    for (int accessMode : {int(amAll), int(amOwn)}) {
        SCOPED_TRACE(accessMode);
        TOwnerScope user{"lee", "office", "이순신", "2팀", accessMode, true, false};
        TUserItems items;
        items[1].ext1Title = "똠햏 회선";
        items[1].doc = "070-1234-5678";
        // The apostrophe must come back unchanged, which a value pasted into the SQL text would
        // not manage.
        items[1].ext1Doc = "pw'1";
        items[1].ext1Num = 1;
        items[3].ext1Title = "둘째";
        SaveUserItems(db(), user, items, "lee", 14);
        SaveUserItems(db(), user, items, "lee", 14);
        EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM ITEMS WHERE USERID = 'lee' AND ITEMOID = 14").toInt(), 9);
        // Nine different numbers show that each slot was written once, not one slot twice and
        // another never.
        EXPECT_EQ(db().selectValue("SELECT COUNT(DISTINCT SORTNO) FROM ITEMS WHERE USERID = 'lee'").toInt(), 9);
        EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM ITEMS WHERE USERID = 'kim'").toInt(), 1);

        TUserItems back;
        // The preset text shows that a stored empty entry overwrites what the caller had in that
        // slot.
        back[5].doc = "kept";
        LoadUserItems(db(), back, "lee", 14);
        EXPECT_EQ(back[1].ext1Title, QStringLiteral("똠햏 회선"));
        EXPECT_EQ(back[1].ext1Doc, QStringLiteral("pw'1"));
        EXPECT_EQ(back[1].ext1Num, 1);
        EXPECT_EQ(back[1].sortNo, 1);
        EXPECT_EQ(back[1].itemOid, 14);
        EXPECT_EQ(back[3].ext1Title, QStringLiteral("둘째"));
        EXPECT_EQ(back[5].doc, QString()) << "an empty entry is stored too";
    }
}

TEST_P(ItemsTest, LoadUserItemsSkipsRowsOutsideOneToNine)
{
    // SORTNO picks the slot, and only 1 to 9 count. Rows 0 and 12 are passed over, so slot 0 keeps
    // the caller's text.
    addRow("x0", 14, "zero", 0, "lee");
    addRow("x12", 14, "twelve", 12, "lee");
    addRow("x2", 14, "two", 2, "lee");
    TUserItems items;
    items[0].doc = "keep0";
    LoadUserItems(db(), items, "lee", 14);
    EXPECT_EQ(items[0].doc, QStringLiteral("keep0"));
    EXPECT_EQ(items[2].doc, QStringLiteral("two"));
    EXPECT_EQ(items[2].oid, QStringLiteral("x2"));
}

INSTANTIATE_TEST_SUITE_P(Both, ItemsTest, VUDOVOR_FB_TARGETS);

TEST(PickConcerns, CopiesOnlyWhatTheDialogAnswered)
{
    QString condition = "old";
    QString names = "old";
    SetConcernsDialog({});
    EXPECT_FALSE(PickConcerns({"CONCERNS", ""}, &condition, &names));
    SetConcernsDialog([](const TConcernsRequest &r) {
        // A null QString means that the dialog gave no names, so the caller's text stays. The
        // condition is copied all the same.
        return TConcernsAnswer{true, "CONCERNS LIKE ?", r.currentText.isEmpty() ? QString() : r.currentText};
    });
    EXPECT_TRUE(PickConcerns({"CONCERNS", ""}, &condition, &names));
    EXPECT_EQ(condition, QStringLiteral("CONCERNS LIKE ?"));
    EXPECT_EQ(names, QStringLiteral("old"));
    // Either output may be left out by passing a null pointer.
    EXPECT_TRUE(PickConcerns({"CONCERNS", "가족"}, nullptr, &names));
    EXPECT_EQ(names, QStringLiteral("가족"));
    // The handler outlives a single test, so it is cleared for whatever runs next in this process.
    SetConcernsDialog({});
}

} // namespace
