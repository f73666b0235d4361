/*
 * Checks the search for duplicate customers at two levels: the statements behind it and the form
 * that shows them. DupValuesStatement() gives the values with their counts, and DupRowsStatement()
 * gives the customers holding one value; the helpers run both and return plain lists to compare.
 * The form test follows the same path through the window: a search fills the value list, the
 * current value fills the row list, and editing or deleting acts on the current row. Searches end
 * while events are processed, so the test waits after each one. All tests share the seven
 * customers inserted in SetUp().
 */
#include "custtoolssupport.h"
#include "unDupFinder.h"
#include "unListDoubledata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

namespace
{

using Column = TDupSearch::Column;

class DupFinderDb : public CustToolsDb
{
protected:
    void SetUp() override
    {
        CustToolsDb::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const QString own = QStringLiteral("김똠"), other = QStringLiteral("이햏");
        // Trailing blanks are padding; a blank or dash inside makes another value.
        addCustomer("d1", "홍길동", { { "HPHONE", "010-1234-5678" }, { "WDATE", "2024-03-01" }, { "DDNAME", own } });
        addCustomer("d2", "홍길동 ", { { "HPHONE", "010-1234-5678 " }, { "WDATE", "2024-03-15" }, { "DDNAME", own } });
        addCustomer("d3", "홍길동", { { "HPHONE", "010-1234-5678" }, { "WDATE", "2024-04-01" }, { "DDNAME", other } });
        addCustomer("d4", "홍 길동", { { "HPHONE", "010- 123-5678" }, { "WDATE", "2024-03-01" }, { "DDNAME", own } });
        addCustomer("d5", "김유신", { { "HPHONE", "010- 123-5678" }, { "WDATE", "2024-02-29" }, { "DDNAME", own } });
        addCustomer("d6", "이순신", { { "WDATE", "2024-03-02" }, { "DDNAME", own } });
        addCustomer("d7", "강감찬", { { "HPHONE", "" }, { "WDATE", "2024-03-03" }, { "DDNAME", own } });
    }

    // Runs the value statement as the given user and keeps its order, so the comparisons check
    // sorting as well as counts.
    QList<QPair<QString, int>> values(const TDupSearch &search, const TOwnerScope &user = ToolsUser())
    {
        const TListStatement s = DupValuesStatement(user, search);
        QList<QPair<QString, int>> out;
        db::Cursor c = db().select(s.sql, s.params);
        while (c.next()) {
            out.append({ c.row().text(0), c.row().integer(1) });
        }
        return out;
    }
    // Returns the keys of the customers holding exactly one value, in the order of the statement.
    QStringList rowsOf(Column column, const QString &value, const TOwnerScope &user = ToolsUser())
    {
        const TListStatement s = DupRowsStatement(user, column, value);
        QStringList out;
        db::Cursor c = db().select(s.sql, s.params);
        while (c.next()) {
            out << c.row().text(QStringLiteral("OID"));
        }
        return out;
    }
};

using Values = QList<QPair<QString, int>>;

TEST_P(DupFinderDb, ValuesAreCountedAsStored)
{
    TDupSearch byName { Column::Name, true, {}, {}, {}, true };
    // d1, d2 and d3 make up the 3, as the trailing blank of d2 does not count. d4 is written with
    // a blank inside and is a value of its own, found once and therefore not listed.
    EXPECT_EQ(values(byName), (Values { { "홍길동", 3 } }));
    TDupSearch byMobile { Column::Mobile, true, {}, {}, {}, true };
    EXPECT_EQ(values(byMobile), (Values { { "010-1234-5678", 3 }, { "010- 123-5678", 2 } }));
    // Every value, the single ones and the NULL and empty groups included, ascending.
    TDupSearch all { Column::Mobile, false, {}, {}, {}, false };
    const Values every = values(all);
    // The four groups are the two numbers, the missing number of d6 and the empty one of d7. The
    // last two are counted apart here, yet the row list for an empty value shows both customers.
    EXPECT_EQ(every.size(), 4);
    EXPECT_EQ(every.last(), (QPair<QString, int> { "010-1234-5678", 3 }));
    // The rows of a value, trailing blank or not; an empty value shows NULL and empty alike.
    EXPECT_EQ(rowsOf(Column::Name, QStringLiteral("홍길동")).size(), 3);
    EXPECT_EQ(rowsOf(Column::Mobile, QStringLiteral("010-1234-5678")).size(), 3);
    EXPECT_EQ(rowsOf(Column::Mobile, QStringLiteral("010- 123-5678")), (QStringList { "d5", "d4" }));
    EXPECT_EQ(rowsOf(Column::Mobile, QString()), (QStringList { "d7", "d6" }));
}

TEST_P(DupFinderDb, DateAndStaffNarrowTheValuesNotTheRows)
{
    struct Case {
        const char *what;
        QString from, to, manager;
        Values expected;
    };
    // The three 홍길동 are registered on 03-01, 03-15 and 04-01. The first day alone leaves one of
    // them, which is no duplicate, so the result is empty; up to 03-15 leaves two. Both bounds are
    // inclusive, and the unfinished date 2024-3 is ignored rather than refused.
    const Case cases[] = {
        { "from the first day on", "2024-03-01", "", "", { { "홍길동", 3 } } },
        { "the first day alone", "2024-03-01", "2024-03-01", "", {} },
        { "first to last day, both in", "2024-03-01", "2024-04-01", "", { { "홍길동", 3 } } },
        { "up to the last day", "", "2024-03-15", "", { { "홍길동", 2 } } },
        { "not a whole date: no bound", "2024-3", "", "", { { "홍길동", 3 } } },
        { "one member of staff", "", "", "김똠", { { "홍길동", 2 } } },
    };
    for (const Case &c : cases) {
        TDupSearch s { Column::Name, true, c.from, c.to, c.manager, true };
        EXPECT_EQ(values(s), c.expected) << c.what;
    }
    // The first day counts for a single-day range over all values.
    TDupSearch day { Column::Name, false, "2024-03-01", "2024-03-01", {}, true };
    // With single values allowed, the same day shows d4 and d1, once each.
    EXPECT_EQ(values(day), (Values { { "홍 길동", 1 }, { "홍길동", 1 } }));
    // The row list ignores the staff filter but keeps the access filter.
    EXPECT_EQ(rowsOf(Column::Name, QStringLiteral("홍길동"), ToolsUser(amOwn)).size(), 2);
    // The third 홍길동 belongs to 이햏, so a user limited to his own customers gets 2 in the value list
    // as well as in the row list.
    EXPECT_EQ(values({ Column::Name, true, {}, {}, {}, true }, ToolsUser(amOwn)), (Values { { "홍길동", 2 } }));
}

TEST_P(DupFinderDb, FormListsOpensAndDeletes)
{
    TListDoubledataEnv env;
    env.ctx = ctx;
    QStringList edited;
    // Stands in for the edit window: it notes the key, changes the row directly in the database,
    // and returns 1 to report a saved change.
    env.editCustomer = [&](const QString &oid) {
        edited << oid;
        db().execute(QStringLiteral("UPDATE ADDR SET OFFICE = '고침' WHERE OID = ?"), { oid });
        return 1;
    };
    TfrmListDoubledata form(env);
    QStringList asked;
    form.confirm = [&](const QString &text) {
        asked << text;
        return true;
    };
    form.inform = [](const QString &) {};
    // Processes events until the search is over. After 30 seconds it returns without failing, and
    // the checks that follow then show the missing result.
    const auto waitForValues = [&] {
        QElapsedTimer t;
        t.start();
        while (form.isSearching() && t.elapsed() < 30000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    };
    // Rows come in blocks: the count is the engine's, not the rows read so far.
    form.rows().setBlockSize(2);
    form.resize(1100, 600);
    form.show();
    waitForValues();
    // Mobile numbers and duplicates at start.
    EXPECT_EQ(form.labState_main->text(), QStringLiteral("검색: 2건"));
    EXPECT_EQ(form.values().headerData(0, Qt::Horizontal).toString(), QStringLiteral("휴대폰"));
    // Three rows with a block size of 2 means the label cannot come from the rows loaded so far.
    EXPECT_EQ(form.labState_sub->text(), QStringLiteral("검색: 3건"));

    form.rbName->click();
    waitForValues();
    EXPECT_EQ(form.values().text(0, 0), QStringLiteral("홍길동"));
    if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty()) {
        form.grab().save(dir + QStringLiteral("/doubledata.png"));
    }
    form.rdgSub->setCurrentIndex(form.rows().index(1, 0));
    // The key is kept now, because the deletion below removes the row it would be read from.
    const QString second = form.rows().text(1, QStringLiteral("OID"));
    form.nnEditClick();
    EXPECT_EQ(edited, QStringList { second });
    // The new OFFICE shows that the form read the row again after the edit. The row is looked up
    // through the current index, since reloading may move it.
    EXPECT_EQ(form.rows().text(form.rdgSub->currentIndex().row(), QStringLiteral("OFFICE")), QStringLiteral("고침"));

    // No new selection is made: the edited row must still be current, so this deletes the customer
    // whose key is in second.
    form.nnDeleteClick();
    EXPECT_EQ(asked, QStringList { QString::fromUtf16(kMsgDupDelete) });
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE OID = ?"), { second }).toInt(), 0);
    EXPECT_EQ(form.labState_sub->text(), QStringLiteral("검색: 2건"));
    // The value's count waits for the next search.
    EXPECT_EQ(form.values().text(0, 1), QStringLiteral("3"));

    // Reset searches nothing until asked.
    form.edWdates->setText(QStringLiteral("2024-03-01"));
    form.sbAllClearClick();
    EXPECT_TRUE(form.edWdates->text().isEmpty());
    EXPECT_TRUE(form.rbMobile->isChecked());
    EXPECT_FALSE(form.isSearching());
    // The options are back on the mobile number while the list still shows the names of the last
    // search, so the header follows the search that was run, not the chosen button.
    EXPECT_EQ(form.values().headerData(0, Qt::Horizontal).toString(), QStringLiteral("이름"));
}

TEST_P(DupFinderDb, DeletingNeedsTheRight)
{
    TOwnerScope user = ToolsUser();
    user.deleteOk = false;
    TDbContext limited { db(), user };
    // Both calls name the same customer; the refused one must leave d1 in place for the second to
    // delete, and six of the seven remain.
    EXPECT_EQ(DeleteDupRow(limited, QStringLiteral("d1")).status, TDbWriteResult::Status::Denied);
    EXPECT_TRUE(DeleteDupRow(ctx, QStringLiteral("d1")).ok());
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 6);
}

INSTANTIATE_TEST_SUITE_P(Both, DupFinderDb, VUDOVOR_FB_TARGETS);

} // namespace
