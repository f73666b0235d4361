/*
 * Drives the list editor window over a real ITEMS table holding two entries of list 3. The tests
 * call the click handlers directly and find the controls by object name, so renaming a control in
 * the form breaks them. The form moves between Browse and Insert; saving or closing ends an
 * insert, and the editor's rows and the table are compared afterwards.
 */
#include "fbfixture.h"
#include "printers.h"
#include "unGetgubun.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class GetgubunTest : public FbTest {
protected:
    void SetUp() override
    {
        FbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // DOC is a fixed-width CHAR here, so the database pads it with blanks. The plain
        // comparisons below pass only if the padding is removed on reading.
        db().execute("CREATE TABLE ITEMS (OID CHAR(20) NOT NULL PRIMARY KEY, OFFICEID CHAR(20), USERID CHAR(20), "
                     "ITEMOID INTEGER, DOC CHAR(100), SORTNO INTEGER, USERNAME CHAR(20) DEFAULT '', "
                     "SOSOCK CHAR(20) DEFAULT '', DDID CHAR(20) DEFAULT '', DDNAME CHAR(20) DEFAULT '')");
        db().execute("CREATE SEQUENCE GEN_OID");
        db().execute("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO) VALUES ('a', 3, '과장', 2)");
        db().execute("INSERT INTO ITEMS (OID, ITEMOID, DOC, SORTNO) VALUES ('b', 3, '대리', 3)");
    }
    TItemKind kind()
    {
        TItemKind k;
        InitItemKind(k, 3);
        return k;
    }
    TGubunEditor::User user(bool admin) { return {{"admin", "office", "관리자", "1팀", amAll, true, true}, admin}; }
};

TEST_P(GetgubunTest, NonAdministratorSeesTheListReadOnly)
{
    EXPECT_FALSE(EditItemKind(db(), kind(), user(false))) << "refused without opening";
    TfrmGetgubun form(db(), kind(), user(false));
    EXPECT_TRUE(form.findChild<QLineEdit *>("dbeDoc")->isReadOnly());
    // The form is not shown, so isVisible() would be false for each control; isHidden() tells
    // whether this one was hidden on purpose.
    EXPECT_TRUE(form.findChild<QWidget *>("pnMenu")->isHidden());
    EXPECT_EQ(form.editor().rows().size(), 2);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("직책"));
}

TEST_P(GetgubunTest, AppendSaveCancelAndDelete)
{
    TfrmGetgubun form(db(), kind(), user(true));
    auto *doc = form.findChild<QLineEdit *>("dbeDoc");
    auto *close = form.findChild<QToolButton *>("bcmdClose");
    form.sbAppendClick();
    EXPECT_EQ(form.state(), TfrmGetgubun::State::Insert);
    // While a new row is open the close button serves as cancel, and its caption says so.
    EXPECT_EQ(close->text(), QStringLiteral("취소"));
    EXPECT_FALSE(form.findChild<QToolButton *>("sbAppend")->isEnabled());
    doc->setText("똠햏 차장");
    form.sbSaveClick();
    EXPECT_EQ(form.state(), TfrmGetgubun::State::Browse);
    ASSERT_EQ(form.editor().rows().size(), 3);
    EXPECT_EQ(form.currentRow(), 2);
    EXPECT_EQ(form.editor().rows().at(2).doc, QStringLiteral("똠햏 차장"));
    EXPECT_EQ(close->text(), QStringLiteral("닫기"));

    form.sbAppendClick();
    form.bcmdCloseClick(); // cancels the new row, keeps the window
    EXPECT_EQ(form.state(), TfrmGetgubun::State::Browse);
    EXPECT_EQ(form.editor().rows().size(), 3);

    form.setCurrentRow(0);
    // The callback stands in for the question to the user; answering no must keep all three rows.
    form.setConfirm([](const QString &) { return false; });
    form.sbDeleteClick();
    EXPECT_EQ(form.editor().rows().size(), 3);
    // This one agrees only if the question warns that the entry cannot be restored, so a changed
    // wording makes the delete fail here.
    form.setConfirm([](const QString &q) { return q.contains(QStringLiteral("복구가 불가능")); });
    form.sbDeleteClick();
    EXPECT_EQ(form.editor().rows().size(), 2);
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM ITEMS WHERE ITEMOID = 3").toInt(), 2);

    // After the delete the new entry is the second of two rows, and moving it up must take the
    // cursor along.
    form.setCurrentRow(1);
    form.sbUpClick();
    EXPECT_EQ(form.currentRow(), 0) << "the cursor follows the moved entry";
    EXPECT_EQ(form.editor().rows().at(0).doc, QStringLiteral("똠햏 차장"));
}

INSTANTIATE_TEST_SUITE_P(Embedded, GetgubunTest, ::testing::Values(FbTarget::Embedded), fbTargetName);

} // namespace
