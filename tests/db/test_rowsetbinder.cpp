// Widgets bound to a row set: they follow the current row, write what the
// user types into the field, undo refused edits and switch to read-only.
#include "dbRowSetBinder.h"
#include "fbfixture.h"
#include "printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace
{

// Sends one key press per character straight to the widget, which handles it before sendEvent()
// returns, so no event loop has to run. The key code is 0 because the widgets take the character
// from the event's text.
void typeInto(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Binds three widgets to the first of two rows. a1 and a2 differ in every bound column, with a
// NULL memo in a2, so a widget that failed to follow a move would show.
class RowSetBinderTest : public FbEmbeddedTest
{
protected:
    void SetUp() override
    {
        FbEmbeddedTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        db().execute(QStringLiteral("CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, NAME CHAR(10), "
                                    "SMSOK CHAR(1), MEMO BLOB SUB_TYPE TEXT)"));
        db().execute(QStringLiteral("INSERT INTO ADDR VALUES ('a1', '똠햏', 'T', '첫 메모')"));
        db().execute(QStringLiteral("INSERT INTO ADDR VALUES ('a2', '홍길동', 'F', NULL)"));
        rows.setTable(QStringLiteral("ADDR"));
        rows.setQuery(db(), QStringLiteral("SELECT OID, NAME, SMSOK, MEMO FROM ADDR ORDER BY OID"));
        // The query is already open here, so binding has to load the current row's value by
        // itself; no row move follows to do it.
        binder.bind(&name, QStringLiteral("NAME"));
        binder.bindCheck(&sms, QStringLiteral("SMSOK"));
        binder.bind(&memo, QStringLiteral("MEMO"));
    }

    db::RowSet rows;
    // Takes the address of rows, so it is declared after it. Members are destroyed in reverse
    // order: the widgets first, then the binder, then the row set.
    db::RowSetBinder binder { &rows };
    QLineEdit name;
    QCheckBox sms;
    QPlainTextEdit memo;
};

TEST_F(RowSetBinderTest, WidgetsFollowTheCurrentRow)
{
    EXPECT_EQ(name.text(), QStringLiteral("똠햏"));
    EXPECT_TRUE(sms.isChecked());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("첫 메모"));
    ASSERT_TRUE(rows.setCurrentRow(1));
    EXPECT_EQ(name.text(), QStringLiteral("홍길동"));
    EXPECT_FALSE(sms.isChecked());
    EXPECT_EQ(memo.toPlainText(), QString());
    EXPECT_EQ(rows.state(), db::RowSet::State::Browse); // loading is not editing

    // Running the query again shows its first row at once.
    rows.setQuery(db(), QStringLiteral("SELECT OID, NAME, SMSOK, MEMO FROM ADDR ORDER BY OID DESC"));
    EXPECT_EQ(name.text(), QStringLiteral("홍길동"));
}

TEST_F(RowSetBinderTest, TypingStartsAnEditAndPostWritesIt)
{
    name.setFocus();
    // Puts the cursor behind the text with nothing selected, so the typed syllable is added to it.
    name.end(false);
    typeInto(&name, QStringLiteral("뷁"));
    EXPECT_EQ(rows.state(), db::RowSet::State::Edit);
    EXPECT_EQ(rows.fieldText(QStringLiteral("NAME")), QStringLiteral("똠햏뷁"));
    sms.setChecked(false);
    EXPECT_EQ(rows.fieldText(QStringLiteral("SMSOK")), QStringLiteral("F"));
    ASSERT_TRUE(rows.post());
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT NAME || SMSOK FROM ADDR WHERE OID = 'a1'")).toString(),
        QStringLiteral("똠햏뷁    F")); // CHAR(10) padding inside the expression

    ASSERT_TRUE(rows.edit());
    typeInto(&name, QStringLiteral("x"));
    rows.cancel();
    EXPECT_EQ(name.text(), QStringLiteral("똠햏뷁")); // cancel shows the stored value again
}

TEST_F(RowSetBinderTest, RefusedEditsAreUndoneAndReadOnlySwitchesEveryControl)
{
    rows.setUpdateKinds({});
    typeInto(&name, QStringLiteral("z"));
    EXPECT_EQ(name.text(), QStringLiteral("똠햏"));
    EXPECT_EQ(rows.state(), db::RowSet::State::Browse);

    binder.setReadOnly(true);
    EXPECT_TRUE(name.isReadOnly());
    EXPECT_TRUE(memo.isReadOnly());
    // A check box has no read-only mode, so the binder disables it instead.
    EXPECT_FALSE(sms.isEnabled());
    binder.setReadOnly(false);
    // The update kinds are still empty at this point, so the two switches work independently.
    EXPECT_FALSE(name.isReadOnly());
    EXPECT_TRUE(sms.isEnabled());
}

} // namespace
