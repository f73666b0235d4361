// The user-field form over ADDRINFO and USERFLD of a real database.
#include "test_schema_support.h"

#include "printers.h"
#include "unUserfield.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{

// Each test runs against its own scratch database, with a fresh context and title set. The tests
// build the form from ctx and a pointer to titles, drive it through its own methods and key
// events, then compare three views: the form's widgets, the shared titles and the table itself.
// SetUp has to create the schema before the context takes the database. A failed assertion there
// keeps the test body from running on a half-made base.
class UserFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<TScratchAddrDb>(FbTarget::Embedded, QStringLiteral("userfield"));
        SKIP_OR_FAIL_WITHOUT(*m_scratch);
        ASSERT_TRUE(m_scratch->createBase().ok);
        ctx.db = m_scratch->db();
        // A user who sees only his own customers: the tables without owners
        // are his to edit all the same.
        ctx.user.userId = QStringLiteral("kim01");
        ctx.user.officeId = QStringLiteral("OF1");
        ctx.user.name = QStringLiteral("김똠햏");
        ctx.user.accessMode = amOwn;
        ctx.user.writeOk = ctx.user.deleteOk = true;
    }
    // Reads the title straight from the table, past the form and titles, so a test sees what was
    // really written. Trimming drops padding around the stored text.
    QString stored(const char *field)
    {
        return m_scratch->db()
            .selectValue(QStringLiteral("SELECT FTITLE FROM ADDRINFO WHERE FNAME = ?"), { QLatin1String(field) })
            .toString()
            .trimmed();
    }
    // Sends one key press per character instead of calling setText, because QLineEdit emits
    // textEdited only for user input. The clear() beforehand is programmatic and does not count as
    // typing, so an empty text would leave the box emptied but not edited.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->clear();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
    }
    // The event carries no text, so it acts purely as a command key such as Return or Escape.
    static void press(QLineEdit *edit, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    }

    std::unique_ptr<TScratchAddrDb> m_scratch;
    TDbContext ctx;
    TFieldTitles titles;
};

} // namespace

TEST_F(UserFieldTest, TitlesAreStoredAsTheirBoxesAreLeft)
{
    TfrmUserfield form(ctx, &titles);
    form.show();
    EXPECT_EQ(form.edExt1->text(), QStringLiteral("예약일"));
    EXPECT_FALSE(form.titlesChanged());

    // A date title is written each time its box is left, unchanged or not.
    m_scratch->db().execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = 'x' WHERE FNAME = 'EXT1'"));
    // Date titles are addressed from 0 while their fields count from 1: index 0 writes EXT1, index
    // 1 writes EXT2. The planted 'x' can only disappear through a new write.
    form.LeaveDateTitle(0);
    EXPECT_EQ(stored("EXT1"), QStringLiteral("예약일"));
    type(form.edExt2, QStringLiteral("여권만료"));
    form.LeaveDateTitle(1);
    EXPECT_EQ(stored("EXT2"), QStringLiteral("여권만료"));
    EXPECT_EQ(FieldTitle(titles, u"EXT2"), QStringLiteral("여권만료"));

    // Item 3's title lands on EXTSTR3 when another item is chosen, and comes back.
    form.ChooseItem(2);
    type(form.edTitle, QStringLiteral("똠햏등급"));
    // Choosing an item first stores the title of the one being left. EXTSTR1 keeping its "..."
    // shows that the text did not go to the newly chosen item.
    form.ChooseItem(0);
    EXPECT_EQ(stored("EXTSTR3"), QStringLiteral("똠햏등급"));
    EXPECT_EQ(stored("EXTSTR1"), QStringLiteral("..."));
    form.ChooseItem(2);
    EXPECT_EQ(form.edTitle->text(), QStringLiteral("똠햏등급"));
    // Untyped, leaving the text title writes nothing.
    m_scratch->db().execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = 'z' WHERE FNAME = 'EXTSTR3'"));
    // The 'z' was planted behind the form's back. Had the form written its unedited text, EXTSTR3
    // would hold 똠햏등급 again.
    form.LeaveTextTitle();
    EXPECT_EQ(stored("EXTSTR3"), QStringLiteral("z"));

    form.reject();
    // The caller learns that its captions changed; the table holds what is stored.
    EXPECT_TRUE(form.titlesChanged());
    // The form was never given 'z', so finding it here means the titles were read again from the
    // table, not copied from the boxes.
    EXPECT_EQ(FieldTitle(titles, u"EXTSTR3"), QStringLiteral("z"));
}

TEST_F(UserFieldTest, ValueListsPerFieldWithAppendSaveCancelAndDelete)
{
    TfrmUserfield form(ctx, &titles);
    form.show();
    EXPECT_TRUE(form.values().isEmpty());
    EXPECT_TRUE(form.bbAppend->isEnabled());
    EXPECT_FALSE(form.bbSave->isEnabled());

    // An empty value is not posted and the row stays open; Esc drops it.
    form.AppendValue();
    EXPECT_TRUE(form.editing());
    EXPECT_FALSE(form.bbAppend->isEnabled());
    EXPECT_FALSE(form.bbDelete->isEnabled());
    EXPECT_TRUE(form.bbSave->isEnabled());
    // A refused post must leave editing() true, otherwise the user would lose the open row.
    EXPECT_FALSE(form.PostValue());
    EXPECT_TRUE(form.editing());
    press(form.edValue, Qt::Key_Escape);
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(form.rdgValue->rowCount(), 0);

    for (const QString &v : { QStringLiteral("VIP 똠"), QStringLiteral("일반") }) {
        form.AppendValue();
        type(form.edValue, v);
        press(form.edValue, Qt::Key_Return);
        EXPECT_FALSE(form.editing()) << v.toStdString();
    }
    EXPECT_EQ(form.values(), (QStringList { QStringLiteral("VIP 똠"), QStringLiteral("일반") }));
    // Item 0 keeps its values under SORTNO 'USERFLD0'. The user and office in the condition come
    // from ctx, so the count also checks whose rows they are.
    EXPECT_EQ(m_scratch->db()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM USERFLD WHERE SORTNO = 'USERFLD0'"
                                              " AND USERID = 'kim01' AND OFFICEID = 'OF1'"))
                  .toInt(),
        2);

    // Another item has its own list.
    form.ChooseItem(4);
    EXPECT_TRUE(form.values().isEmpty());
    form.AppendValue();
    type(form.edValue, QStringLiteral("서울"));
    EXPECT_TRUE(form.PostValue());
    form.ChooseItem(0);
    EXPECT_EQ(form.values().size(), 2);

    // Editing the current row, then deleting it without a question.
    form.rdgValue->setCurrentCell(1, 0);
    // Typing over an existing row opens it for editing without AppendValue. Row 1 holds 일반, which
    // the post replaces in place, so the list still has two values.
    type(form.edValue, QStringLiteral("보통"));
    EXPECT_TRUE(form.editing());
    EXPECT_TRUE(form.PostValue());
    EXPECT_EQ(form.values(), (QStringList { QStringLiteral("VIP 똠"), QStringLiteral("보통") }));
    form.rdgValue->setCurrentCell(0, 0);
    form.DeleteValue();
    EXPECT_EQ(form.values(), QStringList { QStringLiteral("보통") });
    // Item 4's value must survive the edit and the delete done under item 0.
    EXPECT_EQ(m_scratch->db().selectValue(QStringLiteral("SELECT DOC FROM USERFLD WHERE SORTNO = 'USERFLD4'"))
                  .toString()
                  .trimmed(),
        QStringLiteral("서울"));
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        form.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/userfield.png"));
    }
}

TEST_F(UserFieldTest, AFailedValueWriteIsToldAndTheRowStaysOpen)
{
    QStringList told;
    TfrmUserfield form(ctx, &titles);
    // Replacing inform collects the messages in a list. That list is declared before the form, so
    // it outlives the lambda that refers to it.
    form.inform = [&told](const QString &t) { told << t; };
    form.show();
    form.AppendValue();
    type(form.edValue, QStringLiteral("남을 값"));
    // Detaching makes the coming write fail while the typed value is still in the box.
    m_scratch->db().detach();
    EXPECT_FALSE(form.PostValue());
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(form.edValue->text(), QStringLiteral("남을 값"));
}
