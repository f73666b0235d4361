/*
 * Drives the two-level category form and the honorifics form through their own widgets and checks
 * the result in the database. The fixture inserts rows directly, open() builds a form whose
 * messages and questions are answered by the test, and the tests then select, type, save and
 * delete as a user would. The second list is tied to the first by the text of the name, not by a
 * key, which explains what happens to its rows on renaming and deleting. Ownership goes by DDNAME,
 * compared with the name of the logged-in user.
 */
#include "custtoolssupport.h"
#include "unConcern.h"
#include "unJonching.h"
#include "unNameListPanel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace
{

// insert() replaces the selected text and passes the field's checks on input, so a refused text
// leaves the old one standing.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

// The rows as the panel holds them, in its order. fetchAll() comes first because rowCount() would
// otherwise cover just what has been loaded so far.
QStringList shown(TNameListPanel *panel, const QString &field)
{
    QStringList out;
    db::RowSet &rows = panel->rows();
    rows.fetchAll();
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << rows.text(r, field);
    }
    return out;
}

class ConcernForm : public CustToolsDb
{
protected:
    void addFirst(const QString &oid, const QString &name, const QString &owner = QStringLiteral("김똠"))
    {
        db().execute(QStringLiteral("INSERT INTO CONCERN1 (OID, CONCERN1, DDNAME) VALUES (?, ?, ?)"),
            { oid, name, owner });
    }
    // first is a QVariant so that a test can store NULL, which differs from an empty string in the
    // table.
    void addSecond(const QString &oid, const QVariant &first, const QString &name,
        const QString &owner = QStringLiteral("김똠"))
    {
        db().execute(QStringLiteral("INSERT INTO CONCERN2 (OID, CONCERN1, CONCERN2, DDNAME) VALUES (?, ?, ?, ?)"),
            { oid, first, name, owner });
    }
    // where is pasted into the SQL and must be fixed text of the test.
    int count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where)
            .toInt();
    }
    std::unique_ptr<TfrmConcern> open(const TOwnerScope &user)
    {
        TConcernEnv env;
        // The context is copied and its user replaced, so ctx itself keeps the default user.
        env.ctx = ctx;
        env.ctx.user = user;
        env.fieldTitle = [](const QString &field) { return field == QLatin1String("CONCERN1") ? QStringLiteral("분류") : QStringLiteral("세부"); };
        auto form = std::make_unique<TfrmConcern>(env);
        // Both hooks stand in for message boxes, which would wait for a click without end:
        // messages collect in told, and questions are answered with yes.
        form->inform = [this](const QString &text) { told << text; };
        form->ask = [](const QString &, const QString &) { return true; };
        form->show();
        return form;
    }
    QStringList told;
};

TEST_P(ConcernForm, TheSecondListFollowsTheFirst)
{
    addFirst("f1", "친구");
    addFirst("f2", "거래처");
    // A name of a single blank reads back as an empty string in the list below.
    addFirst("f3", " ");
    addSecond("s1", "친구", "고교");
    addSecond("s2", "친구", "대학");
    addSecond("s3", "거래처", "도매");
    addSecond("s4", QVariant(), "미분류");
    addSecond("s5", "", "빈칸");
    addSecond("s6", "없는분류", "남음");
    auto form = open(ToolsUser());
    EXPECT_EQ(form->first()->caption()->text(), QStringLiteral("분류"));
    // Ordered by name: the blank name first, showing the rows without a first-level name.
    ASSERT_EQ(shown(form->first(), "CONCERN1"), (QStringList { "", "거래처", "친구" }));
    // NULL and the empty string both count as no first-level name. The row under a name that
    // doesn't exist is not among them, and no selection brings it up.
    EXPECT_EQ(shown(form->second(), "CONCERN2"), (QStringList { "미분류", "빈칸" }));
    // Selecting a row is what refills the second list. Row 2 is the last of the three names in
    // sorted order.
    form->first()->grid()->setCurrentIndex(form->first()->rows().index(2, 0));
    EXPECT_EQ(shown(form->second(), "CONCERN2"), (QStringList { "고교", "대학" }));
    if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty()) {
        form->grab().save(dir + QStringLiteral("/concern.png"));
    }
    form->first()->grid()->setCurrentIndex(form->first()->rows().index(1, 0));
    EXPECT_EQ(shown(form->second(), "CONCERN2"), (QStringList { "도매" }));

    // A new second-level row belongs to the current first-level name and its writer.
    form->second()->appendButton()->click();
    // The test types just the name; the first-level name, the writer and the 20-character key
    // checked below are filled in by the form.
    type(form->second()->edit(), QStringLiteral("소매"));
    ASSERT_TRUE(form->second()->save()) << told.join('|').toStdString();
    EXPECT_EQ(count("CONCERN2", "CONCERN1 = '거래처' AND CONCERN2 = '소매' AND DDNAME = '김똠' AND USERID = 'u01' "
                                "AND CHAR_LENGTH(OID) = 20"),
        1);
    EXPECT_EQ(shown(form->second(), "CONCERN2"), (QStringList { "도매", "소매" }));

    // Renaming a first-level name leaves its second-level rows under the old text.
    type(form->first()->edit(), QStringLiteral("도매처"));
    ASSERT_TRUE(form->first()->save());
    // The second list now looks for the new name and finds nothing, while the two rows, the
    // inserted one and the one added above, still carry the old text.
    EXPECT_TRUE(shown(form->second(), "CONCERN2").isEmpty());
    EXPECT_EQ(count("CONCERN2", "CONCERN1 = '거래처'"), 2);
}

TEST_P(ConcernForm, ATakenNameIsRefusedQuotesAndAll)
{
    auto form = open(ToolsUser());
    const QString name = QStringLiteral("O'Neil 동호회");
    form->first()->appendButton()->click();
    type(form->first()->edit(), name);
    ASSERT_TRUE(form->first()->save());
    // The quote comes back undoubled, so the stored name is exactly the typed one.
    EXPECT_EQ(form->first()->rows().fieldText("CONCERN1"), name);

    form->first()->appendButton()->click();
    type(form->first()->edit(), name);
    EXPECT_FALSE(form->first()->save());
    EXPECT_EQ(told, QStringList { QString::fromUtf16(kMsgNameTaken) });
    // The refusal also ends the edit, so the new row is gone and the selected row can be edited
    // next.
    EXPECT_FALSE(form->first()->rows().isEditing());
    EXPECT_EQ(count("CONCERN1"), 1);
    // Saving a row with its name typed back unchanged is refused the same way.
    type(form->first()->edit(), name);
    EXPECT_FALSE(form->first()->save());
    EXPECT_EQ(told.size(), 2);
    // An empty name is never posted.
    form->first()->appendButton()->click();
    EXPECT_FALSE(form->first()->save());
    // In contrast to a taken name, the row stays in edit, and the user can go on typing.
    EXPECT_TRUE(form->first()->rows().isEditing());
}

TEST_P(ConcernForm, DeletesKeepToTheUsersOwnRows)
{
    addFirst("f1", "친구");
    addFirst("f2", "남의것", QStringLiteral("이햏"));
    addSecond("s1", "친구", "고교");
    addSecond("s2", "친구", "대학", QStringLiteral("이햏"));
    addSecond("s3", "남의것", "하나", QStringLiteral("이햏"));
    addSecond("s4", QVariant(), "미분류");
    addSecond("s5", "", "빈칸", QStringLiteral("이햏"));
    addSecond("s6", "없는분류", "남음");
    auto form = open(ToolsUser(amOwn));
    // amOwn limits what may be deleted, not what is listed: the other user's name shows too, and
    // as the first row it is the current one.
    ASSERT_EQ(shown(form->first(), "CONCERN1"), (QStringList { "남의것", "친구" }));

    // Another user's first-level name: refused, nothing deleted.
    form->sbDlete1Click();
    EXPECT_EQ(told, QStringList { QString::fromUtf16(kMsgOthersCategory) });
    EXPECT_EQ(count("CONCERN1"), 2);
    EXPECT_EQ(count("CONCERN2"), 6);

    // His own: it goes with his second-level rows under it, the other user's stay.
    form->first()->grid()->setCurrentIndex(form->first()->rows().index(1, 0));
    form->sbDlete1Click();
    EXPECT_EQ(count("CONCERN1", "OID = 'f1'"), 0);
    EXPECT_EQ(count("CONCERN2", "OID = 's1'"), 0);
    // The other user's row stays behind with a first-level name that no longer exists.
    EXPECT_EQ(count("CONCERN2", "OID = 's2'"), 1);
    EXPECT_EQ(shown(form->first(), "CONCERN1"), QStringList { "남의것" });

    // Rows without a first-level name: only his, and not those under a name that is gone.
    form->orphanDeleteAction()->trigger();
    // s4 has no first-level name and belongs to the user. s5 lacks one too but is another user's,
    // and s6 names a category, even if there is none of that name.
    EXPECT_EQ(count("CONCERN2", "OID = 's4'"), 0);
    EXPECT_EQ(count("CONCERN2", "OID IN ('s5', 's6')"), 2);
}

TEST_P(ConcernForm, HonorificsAreListedAndTheDefaultSavedOnlyWhenChanged)
{
    db().execute(QStringLiteral("INSERT INTO JONCHING (OID, ITEM) VALUES ('j1', '님')"));
    QStringList saved;
    // The last member is called with the text to keep as the default. Here it just collects in
    // saved, so env still holds the old default when the second form is built from it.
    TJonchingEnv env { ctx, {}, QStringLiteral("귀하"), [&](const QString &t) { saved << t; } };
    {
        TfrmJonching form(env);
        form.show();
        EXPECT_EQ(form.edJonching->text(), QStringLiteral("귀하"));
        EXPECT_EQ(shown(form.list(), "ITEM"), QStringList { "님" });
        form.list()->appendButton()->click();
        type(form.list()->edit(), QStringLiteral("선생님"));
        form.list()->edit()->insert(QStringLiteral("께")); // past six bytes: refused
        // The limit counts two bytes for a Korean syllable: the three already there make six, and
        // a fourth would make eight. The whole insert is refused, not shortened.
        EXPECT_EQ(form.list()->edit()->text(), QStringLiteral("선생님"));
        ASSERT_TRUE(form.list()->save());
        EXPECT_EQ(shown(form.list(), "ITEM"), (QStringList { "님", "선생님" }));
        if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty()) {
            form.grab().save(dir + QStringLiteral("/jonching.png"));
        }
        // Deleting asks nothing.
        form.list()->deleteButton()->click();
        EXPECT_EQ(count("JONCHING"), 1);
        // Closing with the default untouched must not call the save hook, although the list was
        // changed meanwhile.
        form.accept();
    }
    EXPECT_TRUE(saved.isEmpty());
    TfrmJonching form(env);
    form.show();
    type(form.edJonching, QStringLiteral("좌하"));
    // A changed default is saved on reject() too: closing the form this way doesn't discard it.
    form.reject();
    EXPECT_EQ(saved, QStringList { "좌하" });
}

INSTANTIATE_TEST_SUITE_P(Both, ConcernForm, VUDOVOR_FB_TARGETS);

} // namespace
