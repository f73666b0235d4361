// The list's forms under the offscreen platform: the column file round trip,
// the cell colours, the small dialogs and the list window over a database.
#include "customersupport.h"
#include "scratchroot.h"
#include "unDatadelete_mode.h"
#include "unDialService.h"
#include "unPrintService.h"
#include "unFieldinfo.h"
#include "unGetOfficename.h"
#include "unGridLook.h"
#include "unListGridDelegate.h"
#include "unListdata.h"
#include "unSeekdata.h"
#include "unViewManinfo.h"
#include "unFieldTitleStore.h"
#include "unUserfield.h"

#include "unWorkForms.h"
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace
{

// Follows one layout from a grid to entries, to a file, back to entries and onto the grid again.
// The four columns cover a plain title, one with a sort mark, an empty one and one that is moved.
TEST(ColumnFile, RoundTripThroughTheChooserEntries)
{
    ScratchRoot root;
    QStandardItemModel model(1, 4);
    const QStringList fields { "SELEC", "NAME", "OFFICE", "HPHONE" };
    const QStringList titles { "□", "이름 [▲]", "", "휴대폰" };
    for (int c = 0; c < 4; ++c) {
        model.setHeaderData(c, Qt::Horizontal, titles.at(c));
        // The field name lives in its own role beside the title, so a column can still be
        // identified when its title is empty or carries a sort mark.
        model.setHeaderData(c, Qt::Horizontal, fields.at(c), kFieldNameRole);
    }
    QTableView grid;
    grid.setModel(&model);
    // Both calls take different indexes: moveSection works on visual positions, setColumnHidden on
    // the logical column. The shown order becomes SELEC, HPHONE, NAME, OFFICE, with OFFICE hidden.
    grid.horizontalHeader()->moveSection(3, 1); // HPHONE shown second
    grid.setColumnHidden(2, true);

    const QList<TGridColumnEntry> entries = GridColumnEntries(&grid);
    ASSERT_EQ(entries.size(), 4);
    // Entries follow the visual order, not the model's. HPHONE is model column 3 but entry 1, and
    // the hidden OFFICE moves from 2 to entry 3, where its mark is F.
    EXPECT_EQ(entries.at(1).fieldName, QStringLiteral("HPHONE"));
    EXPECT_EQ(entries.at(2).title, QStringLiteral("이름")); // the sort mark is not a title
    EXPECT_EQ(entries.at(3).mark, QStringLiteral("F"));
    const QString path = root.file(QStringLiteral("griddata.fini"));
    ASSERT_TRUE(WriteColumnFile(path, entries));
    const auto back = ReadColumnFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at(3).title, QStringLiteral(" ")); // an empty title is written as a blank
    EXPECT_EQ(back->at(1).fieldName, QStringLiteral("HPHONE"));
    EXPECT_EQ(back->at(1).title, QStringLiteral("휴대폰"));
    EXPECT_EQ(back->at(2).mark, QStringLiteral("T"));

    // Loading the file hides what it hides, whatever the grid shows now.
    grid.setColumnHidden(2, false);
    // The column indexes below are logical again: 2 is OFFICE, hidden by its F in the file, and 3
    // is HPHONE, which stays visible wherever it has been moved.
    ASSERT_TRUE(LoadGridLayout(&grid, path));
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(3));
}

TEST(ListColors, TheRulesInTheirOrder)
{
    TListColorRules r;
    // The pair gives NAME a text and a background colour of its own, picked so that the result
    // differs from the defaults and the row shading can be calculated.
    r.pairs.insert(QStringLiteral("NAME"), { RgbColor(1, 2, 3), RgbColor(100, 100, 100) });
    r.buttonFace = RgbColor(240, 240, 240);
    const TListCellColors blue { kColorBlack, kMultiSelectColor };
    // The fourth argument marks a row of the multiple selection and the fifth the current row. The
    // selection colour beats the column's own pair, except on SELEC, which keeps the button face.
    EXPECT_EQ(r.colors("NAME", 1, "", true, false), blue);
    EXPECT_EQ(r.colors("SELEC", 1, "", true, false).back, r.buttonFace);
    EXPECT_EQ(r.colors("NAME", 2, "", false, false),
        (TListCellColors { RgbColor(1, 2, 3), RgbColor(100, 100, 100) }));
    // Odd rows are shaded: row 1 adds 7 to each channel of the pair's background, 100 to 107,
    // while row 2 above shows the pair unchanged.
    EXPECT_EQ(r.colors("NAME", 1, "", false, false).back, RgbColor(107, 107, 107));
    EXPECT_EQ(r.colors("BIRTHDAY", 1, "여", false, false).back, RgbColor(253, 221, 143));
    EXPECT_EQ(r.colors("BIRTHDAY", 1, "+", false, false).back, RgbColor(200, 242, 254));
    EXPECT_EQ(r.colors("ADD11", 2, "", false, true),
        (TListCellColors { r.look.selectFColor, r.look.selectBColor }));
    // A resident number the user may not read: text and background alike, even when current.
    EXPECT_EQ(
        r.colors("JUMINNO", 1, "", false, true), (TListCellColors { kMultiSelectColor, kMultiSelectColor }));
    // With hiddenShow set, the number's text must no longer use the colour that hid it. Only the
    // inequality is checked, not the exact colour.
    r.hiddenShow = true;
    EXPECT_NE(r.colors("JUMINNO", 1, "", false, false).text, kMultiSelectColor);
}

TEST(ListColors, DetailGrids)
{
    // INOUT takes its background from the cell's text, and the two amount columns take their text
    // colour from whether the amount is 0.
    EXPECT_EQ(CashCellColors("INOUT", "수입", false).back, RgbColor(81, 162, 103));
    EXPECT_EQ(CashCellColors("INOUT", "지출", false).back, RgbColor(255, 128, 0));
    // Only the amount of its kind is readable: a 0 is white on white.
    EXPECT_EQ(CashCellColors("INMONEY", "0", false).text, kColorWhite);
    EXPECT_EQ(CashCellColors("INMONEY", "1500", false).text, RgbColor(0, 0, 255));
    EXPECT_EQ(CashCellColors("OUTMONEY", "30000", false).text, RgbColor(255, 0, 0));
    // On the current row the 0 is hidden too: its text takes on the highlight colour, because
    // white text would show against the light blue.
    EXPECT_EQ(CashCellColors("OUTMONEY", "0", true),
        (TListCellColors { RgbColor(195, 234, 255), RgbColor(195, 234, 255) }));
    EXPECT_EQ(CallCellColors("SUBAL", "걸기", 1, false, false, 0).back, RgbColor(0, 217, 0));
    EXPECT_EQ(CallCellColors("GUBUN", "녹취", 1, false, false, 0).text, RgbColor(255, 0, 0));
    // The last argument is the background of even rows. Row 2 takes it here, while the calls on
    // row 1 pass 0 and still get their column's colour.
    EXPECT_EQ(CallCellColors("DOC", "x", 2, false, false, RgbColor(1, 2, 3)).back, RgbColor(1, 2, 3));
    // With the fourth argument true the highlight replaces the green that SUBAL could show on an
    // ordinary row.
    EXPECT_EQ(CallCellColors("SUBAL", "수신", 1, true, false, 0).back, RgbColor(195, 234, 255));
}

TEST(SeekDialog, WrongDatesKeepItOpenAndGoodOnesClose)
{
    TfrmSeekdata dialog(TSeekEnv {});
    QStringList told;
    // Messages go through this replaceable function, so the test can count them and no message box
    // waits for an answer.
    dialog.inform = [&](const QString &t) { told << t; };
    // 30 February does not exist, so the range is refused before any condition is accepted: SeekOk
    // stays false, the result stays 0 and exactly one message is told.
    dialog.edBirthdays->setText(QStringLiteral("2024-02-30"));
    dialog.edBirthdaye->setText(QStringLiteral("2024-03-01"));
    dialog.btnOkClick();
    EXPECT_FALSE(dialog.SeekOk);
    EXPECT_EQ(dialog.result(), 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.at(0), QString::fromUtf16(kMsgBirthdayError));

    // Both dates are valid but in reverse order. That is not an error: the dialog exchanges them,
    // so the start field ends up with 2024-03-01, and closes with SeekOk set.
    dialog.edBirthdays->setText(QStringLiteral("2024-05-10"));
    dialog.edBirthdaye->setText(QStringLiteral("2024-03-01"));
    dialog.edName->setText(QStringLiteral("O'Neil"));
    dialog.cblLimit->setEditText(QStringLiteral("500"));
    dialog.btnOkClick();
    EXPECT_TRUE(dialog.SeekOk);
    EXPECT_EQ(dialog.SeekLimit, 500);
    EXPECT_EQ(dialog.edBirthdays->text(), QStringLiteral("2024-03-01")); // exchanged visibly
    // The name comes first in the condition and the birthday range after it. O'Neil appears only
    // as a placeholder, so its quote cannot end a string in the SQL text.
    EXPECT_TRUE(dialog.SeekWhere.text.startsWith(QStringLiteral("NAME LIKE ? AND ((BIRTHCHK")));
}

TEST(SmallDialogs, DeleteScopeAndDuplicateWarning)
{
    TfrmDatadelete_mode limited(false);
    // The dialog is not shown here, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the button would appear if its dialog did.
    EXPECT_FALSE(limited.rbSelect->isVisibleTo(&limited));
    TfrmDatadelete_mode scope(true);
    // The confirmation is replaced so that no question box opens. Refusing it turns the chosen
    // block into dsCancel, and agreeing below lets the chosen scope through as dsListed.
    scope.confirm = [] { return false; };
    scope.rbBlock->setChecked(true);
    scope.deleteClicked();
    EXPECT_EQ(scope.answer(), dsCancel);
    scope.confirm = [] { return true; };
    scope.rbSelect->setChecked(true);
    scope.deleteClicked();
    EXPECT_EQ(scope.answer(), dsListed);

    TfrmViewManinfo warning;
    // The entries go in before show(), and the height and the count text are read after it: three
    // entries give 360 and a text naming 3.
    warning.lbList->addItems({ "a", "b", "c" });
    warning.show();
    EXPECT_EQ(warning.height(), 360);
    EXPECT_EQ(warning.labEtc->text(), QStringLiteral("( 외 3 명 )"));
}

class ListFormDb : public ::testing::Test
{
protected:
    TOwnerScope admin()
    {
        TOwnerScope u;
        u.userId = QStringLiteral("admin");
        u.name = QStringLiteral("관리자");
        u.writeOk = u.deleteOk = true;
        return u;
    }
};

// Stands in for the customer editor and notes which row was current at the moment of the call. The
// name is read through a function because the editor goes into the environment before the form,
// and so its rows, exists.
class FakeEditor : public ICustomerEditor
{
public:
    int edits = 0;
    QString editedName;
    std::function<QString()> current;
    bool isOpen() const override { return false; }
    void bringToFront() override { }
    void editCurrentRow(Page, const QString &) override
    {
        ++edits;
        editedName = current ? current() : QString();
    }
};

TEST_F(ListFormDb, ListsMarksSearchesAndOpensTheCaller)
{
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("listform"));
    SKIP_WITHOUT_DB(scratch);
    ScratchRoot root;
    // a1 and a2 share a phone number for the search with two holders, and a3 has none. The names
    // begin with different consonants, so each index tab picks out its own row.
    scratch.addCustomer(QStringLiteral("a1"), QStringLiteral("나똠"), { { "HPHONE", "010-2222-3333" } });
    scratch.addCustomer(QStringLiteral("a2"), QStringLiteral("다햏"), { { "HPHONE", "010-2222-3333" } });
    scratch.addCustomer(QStringLiteral("a3"), QStringLiteral("하나"), {});

    TListFormEnv env;
    env.ctx = { scratch.db(), admin(), true };
    env.settings.programFolder = root.path() + QLatin1Char('/');
    FakeEditor editor;
    env.editor = &editor;
    QStringList counts;
    env.showRecordCount = [&](QAbstractItemModel *, const QString &title, int n) {
        counts << title + QLatin1Char(' ') + TRecordCounter::CountText(n);
    };
    TfrmListdata form(env);
    // Replaced before show(), so that a message during the first listing cannot open a box and
    // stop the test.
    form.inform = [](const QString &) {};
    // The lambda refers to the form. That holds because the form is declared after the editor and
    // is therefore destroyed before it.
    editor.current = [&] { return form.list().rows().fieldText(QStringLiteral("NAME")); };
    form.resize(1200, 800);
    form.show();
    // Lets the work queued by show() run before the rows and the reported count are read.
    QApplication::processEvents();
    EXPECT_EQ(form.list().rows().rowCount(), 3);
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.last(), QStringLiteral("검색결과 3 건"));
    // The grid shows the mark column first and the name second.
    EXPECT_EQ(GridFieldName(form.grid(), form.grid()->horizontalHeader()->logicalIndex(0)),
        QStringLiteral("SELEC"));

    // Tab ㄴ: 나똠; "다햏" sorts after exactly "다" and belongs to ㄷ.
    form.indexTabs()->setCurrentIndex(3);
    EXPECT_EQ(form.list().rows().rowCount(), 1);
    form.indexTabs()->setCurrentIndex(4);
    EXPECT_EQ(form.list().rows().rowCount(), 1);

    // Enter in the name input runs the quick search.
    auto *edName = form.findChild<QLineEdit *>(QStringLiteral("edName"));
    ASSERT_NE(edName, nullptr);
    edName->setText(QStringLiteral("햏"));
    // Emits the signal by name, so the search runs without keyboard focus or a real key press,
    // which the offscreen platform may not deliver.
    QMetaObject::invokeMethod(edName, "returnPressed");
    EXPECT_EQ(form.list().rows().rowCount(), 1);
    EXPECT_EQ(form.indexTabs()->currentIndex(), kTabSearch);

    // A click on the mark column's title marks every row of the condition.
    const int selec = form.list().rows().columnIndex(QStringLiteral("SELEC"));
    Q_EMIT form.grid()->horizontalHeader()->sectionClicked(selec);
    // The quick search left one row, so one mark is expected in the whole table: the two customers
    // outside the condition must stay unmarked. The count is read from the database, not from the
    // grid.
    EXPECT_EQ(scratch.db()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE SELEC = ?"), { "☞" })
                  .toInt(),
        1);
    EXPECT_EQ(form.list().rows().headerData(selec, Qt::Horizontal).toString(), QStringLiteral("■"));
    // The second click works as a toggle: every listed row is marked by now, so the marks are
    // taken away again and the count returns to 0.
    Q_EMIT form.grid()->horizontalHeader()->sectionClicked(selec);
    EXPECT_EQ(scratch.db()
                  .selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE SELEC = ?"), { "☞" })
                  .toInt(),
        0);

    // A phone search with two holders opens the editor on the first.
    form.SeekByPhone(QStringLiteral("01022223333"));
    EXPECT_EQ(editor.edits, 1);
    EXPECT_EQ(editor.editedName, QStringLiteral("나똠"));
    EXPECT_EQ(form.indexTabs()->currentIndex(), kTabSearch);

    // The known caller opens on the edit timer.
    TListCaller caller;
    caller.OID = QStringLiteral("a3");
    form.ShowCaller(caller);
    EXPECT_TRUE(form.editTimer().isActive());
    // ShowCaller only starts the timer. The test stops it and calls EditCurrent itself, so the
    // outcome does not depend on waiting and the editor is not opened a second time.
    form.editTimer().stop();
    form.EditCurrent();
    EXPECT_EQ(editor.editedName, QStringLiteral("하나"));

    // A search that finds nothing: an empty list and "0 건".
    form.list().RunQuery(SqlCondition { QStringLiteral("NAME = ?"), { QStringLiteral("없음'") } });
    QApplication::processEvents();
    EXPECT_EQ(form.list().rows().rowCount(), 0);
    EXPECT_EQ(counts.last(), QStringLiteral("검색결과 0 건"));
    form.close();
}

TEST_F(ListFormDb, PickerFindsAQuotedCompanyAndCarriesIt)
{
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("picker"));
    SKIP_WITHOUT_DB(scratch);
    const QString office = QString(19, QChar(u'똠')) + QStringLiteral("'s Co");
    scratch.addCustomer(
        QStringLiteral("p1"), QStringLiteral("김햏"), { { "OFFICE", office }, { "DDNAME", "박" } });
    TfrmGetOfficename picker(TDbContext { scratch.db(), admin(), true });
    picker.inform = [](const QString &) {};
    // No company matches this text, so pick() has no row to take and Picked.ok must remain false.
    picker.edSeek->setText(QStringLiteral("없는회사"));
    picker.search();
    picker.pick();
    EXPECT_FALSE(picker.Picked.ok);
    picker.edSeek->setText(QStringLiteral("'s"));
    picker.search();
    ASSERT_EQ(picker.rows().rowCount(), 1);
    picker.pick();
    EXPECT_TRUE(picker.Picked.ok);
    // The name is 19 Korean characters plus 5 plain ones, 24 in all, and must come back uncut with
    // its quote.
    EXPECT_EQ(picker.Picked.OFFICE, office);
    EXPECT_EQ(picker.Picked.DDNAME, QStringLiteral("박"));
}

// Counts the print calls and offers the list report only. Offers() decides whether the print
// command is available, so it must answer true for ListModes.
class FakePrint : public IPrintService
{
public:
    int prints = 0;
    bool Offers(Report report) const override { return report == Report::ListModes; }
    void PrintFromList(QWidget *, TCustomerList &) override { ++prints; }
    void PrintCustomerDetail(QWidget *, TDbContext &, const QString &, const TDetailCaptions &) override { }
};

// Keeps only the customer's key and ignores the first argument, because the test asks which
// customer was dialled.
class FakeDial : public IDialService
{
public:
    QString dialledOid;
    bool CanDial() const override { return true; }
    void DialCustomer(const QString &, const QString &oid) override { dialledOid = oid; }
};

TEST_F(ListFormDb, CommandsFollowTheRightsAndTheServicesThatAreThere)
{
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("listcmdform"));
    SKIP_WITHOUT_DB(scratch);
    ScratchRoot root;
    scratch.addCustomer(QStringLiteral("a1"), QStringLiteral("나똠"), { { "OFFICE", "똠상사" }, { "FAX2", "02- 555-1234" } });

    TListFormEnv env;
    env.ctx = { scratch.db(), admin(), true };
    env.settings.programFolder = root.path() + QLatin1Char('/');
    env.canExport = true;
    FakeEditor editor;
    env.editor = &editor;
    env.showRecordCount = [](QAbstractItemModel *, const QString &, int) {};
    {
        TfrmListdata form(env);
        form.inform = [](const QString &) {};
        editor.current = [&] { return form.list().rows().fieldText(QStringLiteral("OFFICE")); };
        form.resize(1200, 800);
        form.show();
        QApplication::processEvents();
        // Nothing registered: print, dial and messages greyed.
        for (const char *name : { "sbPrint", "nnHangup", "tbSms", "tbFax" }) {
            EXPECT_FALSE(form.commandAction(QLatin1String(name))->isEnabled()) << name;
        }
        EXPECT_TRUE(form.commandAction(QStringLiteral("tbToExcel"))->isVisible());
        // A picture is saved only when the environment variable names a folder. Nothing is checked
        // with it.
        if (const char *out = getenv("VUDOVOR_SHOT_DIR")) {
            form.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/list-commands.png"));
        }

        FakePrint print;
        FakeDial dial;
        // The services are registered after the form was built, so updateCommands() must run
        // before the triggers: Qt ignores trigger() on an action that is still disabled.
        SetPrintService(&print);
        SetDialService(&dial);
        form.updateCommands();
        form.commandAction(QStringLiteral("sbPrint"))->trigger();
        form.commandAction(QStringLiteral("nnHangup"))->trigger();
        // The registered pointers refer to local objects, so they are withdrawn before the block
        // ends. Otherwise the next form would reach for destroyed services.
        SetPrintService(nullptr);
        SetDialService(nullptr);
        EXPECT_EQ(print.prints, 1);
        EXPECT_EQ(dial.dialledOid, QStringLiteral("a1"));

        // F3: a new row with the company copied, in the editor.
        QAction *copy = form.commandAction(QStringLiteral("sbCopy"));
        EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::Key_F3));
        copy->trigger();
        EXPECT_EQ(editor.edits, 1);
        EXPECT_EQ(editor.editedName, QStringLiteral("똠상사"));
        // The copy is only a pending row at this point, not yet stored. cancel() drops it, so
        // closing the form does not meet an unfinished insert.
        EXPECT_EQ(form.list().rows().state(), db::RowSet::State::Insert);
        form.list().rows().cancel();
        form.close();
    }
    // Without the rights the commands are not offered at all.
    env.ctx.user.writeOk = env.ctx.user.deleteOk = false;
    env.canExport = false;
    TfrmListdata limited(env);
    for (const char *name : { "sbAppend", "sbCopy", "sbDelete", "tbToExcel" }) {
        // The form is never shown, yet the check is meaningful: an action's isVisible() is its own
        // setting and does not depend on a window being on screen.
        EXPECT_FALSE(limited.commandAction(QLatin1String(name))->isVisible()) << name;
    }
}

} // namespace

// A detail read that fails is told once (and logged), not left as an empty tab.
TEST_F(ListFormDb, AFailingDetailReadIsReported)
{
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("listdetail"));
    SKIP_WITHOUT_DB(scratch);
    ScratchRoot root;
    scratch.addCustomer(QStringLiteral("a1"), QStringLiteral("나똠"), {});
    scratch.addCustomer(QStringLiteral("a2"), QStringLiteral("다햏"), {});
    // The detail statements meet tables this database refuses to read.
    scratch.db().execute(QStringLiteral("DROP TABLE CTI"));
    scratch.db().execute(QStringLiteral("DROP TABLE CASH"));

    TListFormEnv env;
    env.ctx = { scratch.db(), admin(), true };
    env.settings.programFolder = root.path() + QLatin1Char('/');
    TfrmListdata form(env);
    QStringList told;
    form.inform = [&](const QString &text) { told << text; };
    form.resize(1200, 800);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.list().rows().rowCount(), 2);

    auto *tabs = form.findChild<QTabWidget *>(QStringLiteral("pcSubmenu"));
    ASSERT_NE(tabs, nullptr);
    auto *calls = form.findChild<QTableView *>(QStringLiteral("rdgCti"));
    auto *cash = form.findChild<QTableView *>(QStringLiteral("rdgCash"));
    ASSERT_TRUE(calls && cash);
    // The table view is itself the tab page, so it can be passed directly. Switching to it starts
    // the first detail read, which fails and gives the one message.
    tabs->setCurrentWidget(calls);
    QApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("고객의 통화 내역을 읽지 못했습니다.")))
        << told.first().toStdString();
    // Moving on to the next customer fails the same way: told once only.
    form.grid()->selectRow(1);
    QApplication::processEvents();
    EXPECT_EQ(told.size(), 1);
    tabs->setCurrentWidget(cash);
    QApplication::processEvents();
    // The count stays at 1 through three failing reads: calls for the first customer, calls for
    // the second, and cash. The limit holds for the form, not for each tab or table.
    EXPECT_EQ(told.size(), 1);
    form.close();
}

// A user-field title typed in the user-field form reaches the open list's
// header and the detailed search it opens.
TEST_F(ListFormDb, AUserFieldTitleReachesTheHeaderAndTheDetailedSearch)
{
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("userfieldlist"));
    SKIP_WITHOUT_DB(scratch);
    ScratchRoot root;
    scratch.addCustomer(QStringLiteral("a1"), QStringLiteral("나똠"), { { "EXT1", "2024-05-02" } });
    TListFormEnv env;
    env.ctx = { scratch.db(), admin(), true };
    env.settings.programFolder = root.path() + QLatin1Char('/');
    // Titles are loaded into the environment before the form is built, so that the first header
    // already shows them.
    LoadOfficeFieldTitles(env.ctx, env.userInfo.FieldTitles);
    TfrmListdata form(env);
    form.inform = [](const QString &) {};
    form.show();
    QApplication::processEvents();
    const auto header = [&form](const char *field) {
        TListRowSet &rows = form.list().rows();
        return rows.headerData(rows.columnIndex(QLatin1String(field)), Qt::Horizontal).toString();
    };
    // Builds a new search dialog on each call from the form's current environment, so the captions
    // show what a user opening it at that moment would see.
    const auto seekCaptions = [&form] {
        TfrmSeekdata seek(form.seekEnv());
        QStringList texts;
        for (const QLabel *l : seek.findChildren<QLabel *>()) {
            texts << l->text();
        }
        return texts;
    };
    EXPECT_EQ(header("EXT1"), QStringLiteral("예약일"));
    EXPECT_TRUE(seekCaptions().contains(QStringLiteral("예약일")));

    // The user-field form edits this copy through the pointer. The open list keeps its old titles
    // until ApplyUserInfo hands the changed copy over.
    TUserInfo info = env.userInfo;
    TfrmUserfield fields(env.ctx, &info.FieldTitles);
    fields.show();
    fields.edExt1->setText(QStringLiteral("방문똠일"));
    // Called directly in place of leaving the field, which is when the typed title is taken over.
    // The reject() that follows does not undo it: titlesChanged() is still true.
    fields.LeaveDateTitle(0);
    fields.reject();
    ASSERT_TRUE(fields.titlesChanged());
    form.ApplyUserInfo(info);
    EXPECT_EQ(header("EXT1"), QStringLiteral("방문똠일"));
    const QStringList captions = seekCaptions();
    EXPECT_TRUE(captions.contains(QStringLiteral("방문똠일")));
    EXPECT_FALSE(captions.contains(QStringLiteral("예약일")));

    // Two fixed columns: the mark and the name stay at the left, also after
    // the listing runs again.
    form.setFixedColumns(2);
    form.RunQuery();
    QApplication::processEvents();
    const auto fixedFields = [&form] {
        // The fixed columns are drawn by a second table view, a child of the grid named after it.
        // If it is not found the list stays empty, and the comparison fails instead of a null
        // pointer being used.
        auto *frozen = form.grid()->findChild<QTableView *>(form.grid()->objectName() + QStringLiteral("_frozen"));
        QStringList fields;
        for (int c = 0; frozen && c < frozen->model()->columnCount(); ++c) {
            if (!frozen->isColumnHidden(c)) {
                fields << GridFieldName(form.grid(), c);
            }
        }
        return fields;
    };
    EXPECT_EQ(fixedFields(), (QStringList { QStringLiteral("SELEC"), QStringLiteral("NAME") }));
    EXPECT_EQ(form.fixedColumns(), 2);
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        form.resize(900, 600);
        // Scrolled fully to the right, so the picture shows whether the two fixed columns stay in
        // place while the others move.
        form.grid()->horizontalScrollBar()->setValue(form.grid()->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        form.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/list_fixed.png"));
    }
    form.close();
}
