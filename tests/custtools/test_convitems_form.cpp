/*
 * Drives TfrmConvitems, which replaces one value of a customer field with another, against a test
 * database. Each test inserts customers, opens the form with or without a list, and swaps its
 * inform and ask callbacks for lambdas, so that messages are recorded and questions answered by
 * the test. The callbacks must be in place before the first save. Saving can go on after the click
 * returns, so runToEnd() keeps the event loop turning before holding() counts the result in ADDR.
 */
#include "custtoolssupport.h"
#include "scratchroot.h"
#include "unConvitemsForm.h"
#include "unListdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>

namespace
{

class ConvitemsForm : public CustToolsDb
{
protected:
    void runToEnd(TfrmConvitems &form)
    {
        form.bcmdSaveClick();
        QElapsedTimer t;
        t.start();
        // The work needs events processed to finish; the 60 second limit turns a hang into a
        // failure.
        while (form.isRunning() && t.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // A fatal failure leaves only this helper, so the calling test still runs its remaining
        // checks.
        ASSERT_FALSE(form.isRunning());
    }
    // The field is picked first because the entries of both value boxes depend on it. It is found
    // by its column name in the item data, not by the shown title.
    void choose(TfrmConvitems &form, const QString &field, const QString &oldValue, const QString &newValue)
    {
        form.rdbluItems->setCurrentIndex(form.rdbluItems->findData(field));
        form.clbOlddata->setEditText(oldValue);
        form.clbNewdata->setEditText(newValue);
    }
    int holding(const QString &office)
    {
        return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE OFFICE = ?"), { office }).toInt();
    }
};

// The list cut to its first rows changes only those; listing every row
// changes every row its condition finds. Either way the list shows the result.
TEST_P(ConvitemsForm, TheOpenListsRowsAreTheTarget)
{
    ScratchRoot root;
    for (int i = 0; i < 5; ++i) {
        addCustomer(QStringLiteral("c%1").arg(i), QStringLiteral("가%1").arg(i), { { "OFFICE", "옛상사" } });
    }
    // Same OFFICE but outside the 가% condition: if the form changed the whole table, the count
    // would be 6 instead of 5.
    addCustomer("z1", "하하", { { "OFFICE", "옛상사" } });
    struct Case {
        int limit;
        int changed;
    };
    for (const Case c : { Case { 2, 2 }, Case { 0, 5 } }) {
        // Puts back the rows the first pass renamed, so the second pass has to change all five
        // itself to reach its count.
        db().execute(QStringLiteral("UPDATE ADDR SET OFFICE = '옛상사'"));
        TListFormEnv env;
        env.ctx = ctx;
        env.settings.programFolder = root.path() + QLatin1Char('/');
        env.showRecordCount = [](QAbstractItemModel *, const QString &, int) {};
        TfrmListdata list(env);
        list.inform = [](const QString &) {};
        ASSERT_TRUE(list.RunQuery(SqlCondition { QStringLiteral("NAME LIKE ?"), { QStringLiteral("가%") } },
            QStringLiteral(" ORDER BY NAME "), c.limit)) << list.list().lastError().toStdString();

        // The form gets a pointer to the list, which is declared first and therefore outlives it.
        TfrmConvitems form({ ctx, 0, &list });
        QStringList told;
        form.inform = [&](const QString &text) { told << text; };
        form.ask = [](const QString &, const QString &) { return true; };
        form.show();
        ASSERT_TRUE(form.rbSelect->isVisible());
        ASSERT_TRUE(form.rbSelect->isChecked());
        EXPECT_TRUE(form.cbMask->isVisible());
        choose(form, QStringLiteral("OFFICE"), QStringLiteral("옛상사"), QStringLiteral("새상사"));
        runToEnd(form);
        EXPECT_EQ(holding(QStringLiteral("새상사")), c.changed) << "limit " << c.limit;
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first().startsWith(QString::fromUtf16(kMsgChangeDone))) << told.first().toStdString();
        EXPECT_EQ(list.list().rows().fieldText(QStringLiteral("OFFICE")), QStringLiteral("새상사"));
        // The picture is taken only when the variable is set, and only in the pass with limit 2,
        // so one file is written once per target.
        if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty() && c.limit) {
            form.grab().save(dir + QStringLiteral("/convitems.png"));
        }
    }
}

TEST_P(ConvitemsForm, WithoutTheListOnlyTheWholeTableIsOfferedAndRefusalsAreTold)
{
    addCustomer("c1", "가", { { "OFFICE", "옛상사" } });
    addCustomer("c2", "나", { { "CONCERN1", "친구" } });
    db().execute(QStringLiteral("INSERT INTO CONCERN1 (OID, CONCERN1) VALUES ('k1', '친구')"));
    TfrmConvitems form({ ctx, 0, nullptr });
    QStringList told, asked;
    form.inform = [&](const QString &text) { told << text; };
    form.ask = [&](const QString &caption, const QString &) {
        asked << caption;
        return false;
    };
    form.show();
    EXPECT_FALSE(form.rbSelect->isVisible());
    EXPECT_FALSE(form.cbMask->isVisible());
    EXPECT_TRUE(form.rbAll->isChecked());
    EXPECT_EQ(form.rdbluItems->currentText(), QStringLiteral("선택"));
    // The category fields offer the category names after an empty entry.
    form.rdbluItems->setCurrentIndex(form.rdbluItems->findData(QStringLiteral("CONCERN1")));
    ASSERT_EQ(form.clbOlddata->count(), 2);
    EXPECT_EQ(form.clbOlddata->itemText(0), QString());
    EXPECT_EQ(form.clbNewdata->itemText(1), QStringLiteral("친구"));

    form.rdbluItems->setCurrentIndex(0);
    // Two refusals in a row: no field chosen, then equal old and new texts. Neither may reach ask,
    // which the single entry in asked confirms further down.
    form.bcmdSaveClick();
    choose(form, QStringLiteral("OFFICE"), QStringLiteral("옛상사"), QStringLiteral("옛상사"));
    form.bcmdSaveClick();
    EXPECT_EQ(told, (QStringList { QString::fromUtf16(kMsgChooseField), QString::fromUtf16(kMsgNothingToChange) }));
    // "전체" with the same texts asks; answering No changes nothing.
    form.cbAll->setChecked(true);
    EXPECT_FALSE(form.clbOlddata->isVisibleTo(&form));
    form.bcmdSaveClick();
    EXPECT_EQ(asked, QStringList { QStringLiteral("경고") });
    // After No the save has already ended, so the row count can be read without waiting.
    EXPECT_FALSE(form.isRunning());
    EXPECT_EQ(holding(QStringLiteral("옛상사")), 1);
}

INSTANTIATE_TEST_SUITE_P(Both, ConvitemsForm, VUDOVOR_FB_TARGETS);

} // namespace
