// The tools' windows offscreen: the statistics chart drawn into an image,
// the reassignment over a limited and an unlimited listing, the damaged-row
// cleaner's question, and the picture viewer's zoom steps.
#include "custtoolssupport.h"
#include "scratchroot.h"
#include "unDamdang_change.h"
#include "unDataRepairForms.h"
#include "unListReport.h"
#include "unListSettings.h"
#include "unListdata.h"
#include "unPhotoView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace
{

// Drives the forms as a user would, through their widgets and click handlers, then checks both
// what they show and what the database holds. Messages and questions go to the replaceable inform
// and ask callbacks, so the tests collect the texts and give the answers without a dialog waiting.
// ToolsForms supplies the database, a scratch program folder and this fixed time as the clock,
// which makes 2024-03-05 "today" on whatever day the tests run. The picture viewer needs no
// database and is tested without the fixture.
const QDateTime kNow(QDate(2024, 3, 5), QTime(18, 0));

// Adds settings of its own to the database fixture: files go under the scratch folder and the
// clock stands still at kNow.
class ToolsForms : public CustToolsDb
{
protected:
    void SetUp() override
    {
        CustToolsDb::SetUp();
        // Stops before the settings are filled when the base could not set up its database.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        settings.programFolder = root.path() + QLatin1Char('/');
        settings.clock = [] { return kNow; };
    }
    ScratchRoot root;
    TSettingsContext settings;
};

// Pixels that differ from the corner's colour.
int inkPixels(const QImage &image)
{
    // Needs an image with at least one pixel, so callers check for a null image first.
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    // Looks at every second pixel both ways, a quarter of the image: a result of 2000 stands for
    // about 8000 differing pixels.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            ink += image.pixel(x, y) != background;
        }
    }
    return ink;
}

// Writes a picture only when VUDOVOR_SHOT_DIR names a folder. The result of saving is not looked
// at, so a folder that cannot be written fails no test.
void saveShot(QWidget &w, const char *name)
{
    const QByteArray dir = qgetenv("VUDOVOR_SHOT_DIR");
    if (!dir.isEmpty()) {
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

// The counts shown so far, counted by the form's signal.
struct CountWatch {
    explicit CountWatch(TfrmListReport &form)
    {
        // The connection counts into this very object, so hand the watch on by reference; a copy
        // would stay at its old number.
        QObject::connect(&form, &TfrmListReport::countsShown, [this] { ++shown; });
    }
    int size() const { return shown; }
    int shown = 0;
};

// Waits until more than `before` counts have been shown, so pass the number already seen. Gives up
// after 20 seconds and returns false.
bool waitCounts(CountWatch &watch, int before)
{
    QElapsedTimer t;
    t.start();
    while (watch.size() <= before && t.elapsed() < 20000) {
        // No event loop is running in a test, so the form's events are handled here, in slices of
        // up to 50 ms.
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return watch.size() > before;
}

} // namespace

TEST_P(ToolsForms, StatisticsCountTodayDrawEveryChartAndKeepTheAddressWindow)
{
    // Three customers dated today and one dated yesterday; the first letters of ADD11 put
    // customers 1 and 3 in the same region for the check at the end.
    for (const auto &[oid, concern, add11, wdate] : { std::tuple { "1", "거래처", "서울특별시", "2024-03-05" },
             std::tuple { "2", "거래처", "부산광역시", "2024-03-05" }, std::tuple { "3", "VIP", "서울 중구", "2024-03-05" },
             std::tuple { "4", "어제", "경기도", "2024-03-04" } }) {
        addCustomer(QLatin1String(oid), QStringLiteral("고객"),
            { { "CONCERN1", QString::fromUtf8(concern) }, { "ADD11", QString::fromUtf8(add11) }, { "WDATE", wdate } });
    }
    TListGraphEnv env { ctx, {}, settings };
    env.userInfo.office = QStringLiteral("똠방상사");
    TfrmListReport form(env);
    // No message is expected in this test, so any that comes is a failure.
    form.inform = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
    // Connected before the form is shown, so that the first count cannot be missed.
    CountWatch shown(form);
    form.resize(1100, 720);
    form.show();
    ASSERT_TRUE(waitCounts(shown, 0));
    // Only the customers registered today; the label says so.
    EXPECT_EQ(form.counts(), QList<TStatCount>({ { "거래처", 2 }, { "VIP", 1 } }));
    EXPECT_EQ(form.seekLabel()->text(), QStringLiteral("검색조건: 등록일( 2024-03-05 ~ 2024-03-05 )"));
    EXPECT_FALSE(form.addrBox()->isVisible());
    for (int tab = 0; tab < 3; ++tab) {
        form.tabs()->setCurrentIndex(tab);
        form.marks()->button(tab == 2 ? 5 : 1)->click();
        // What the chart let go goes as the event loop would let it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // processEvents leaves deferred deletions alone, which is why those were sent separately
        // just before; this handles the rest ahead of the picture.
        QApplication::processEvents();
        const QImage image = form.chartView()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(inkPixels(image), 2000) << "tab " << tab;
        // One series only: drawing another tab must replace the old chart's series, not add to it.
        EXPECT_EQ(form.chartView()->chart()->series().size(), 1);
        // A pie has no axes; bars and the line have two.
        EXPECT_EQ(form.chartView()->chart()->axes().size(), tab == 2 ? 0 : 2) << "tab " << tab;
        if (tab == 0) {
            saveShot(form, "custtools_statistics_bar");
        }
    }
    saveShot(form, "custtools_statistics");
    // Tabs and labels draw again without a new count.
    EXPECT_EQ(shown.size(), 1);

    // A search with every input empty counts every customer.
    form.applySeek({});
    ASSERT_TRUE(waitCounts(shown, 1));
    // Yesterday's customer is now included: 거래처 with two, VIP with one and 어제 with one make three
    // groups.
    EXPECT_EQ(form.counts().size(), 3);
    EXPECT_TRUE(form.seekLabel()->text().isEmpty());

    // The region item shows its window; a start outside 1..20 is put right and stored.
    form.itemList()->setCurrentIndex(2);
    ASSERT_TRUE(waitCounts(shown, 2));
    EXPECT_TRUE(form.addrBox()->isVisible());
    // The baseline for the next two waits: each edit below must bring one more count than the one
    // before it.
    const int before = int(shown.size());
    form.addrStart()->setEditText(QStringLiteral("25"));
    ASSERT_TRUE(waitCounts(shown, before));
    // 25 lies outside the range and becomes 1, not the nearest bound, 20.
    EXPECT_EQ(form.addrStart()->currentText(), QStringLiteral("1"));
    form.addrLength()->setEditText(QStringLiteral("4"));
    ASSERT_TRUE(waitCounts(shown, before + 1));
    // Read anew from the settings rather than from the form, so this shows that the values were
    // stored.
    TGraphReportInfo stored;
    LoadGraphReportInfo(stored, settings);
    EXPECT_EQ(stored.graph_addr_start, QStringLiteral("1"));
    EXPECT_EQ(stored.graph_addr_gugan, QStringLiteral("4"));
    // A length of 4 yields the two syllables 서울, so each Hangul syllable takes up two. Cut at four
    // syllables, 서울특별시 and 서울 중구 would fall into different groups.
    EXPECT_EQ(form.counts().value(0), TStatCount({ "서울", 2 }));
}

TEST_P(ToolsForms, ReassignTheListHandsOverExactlyTheListedRows)
{
    struct Case {
        const char *what;
        int limit;
        qint64 handed;
    };
    // A limit of 0 loads all five of 김똠's customers, a limit of 2 only two of them, and just as
    // many are to be handed over.
    for (const Case &c : { Case { "unlimited", 0, 5 }, Case { "limited", 2, 2 } }) {
        // The second case needs all five customers back with 김똠.
        SetUp();
        for (const auto &[oid, id, name] : { std::tuple { "u1", "kim", "김똠" }, std::tuple { "u2", "lee", "이햏" } }) {
            db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME) VALUES (?, ?, ?)"),
                { QString::fromUtf8(oid), QString::fromUtf8(id), QString::fromUtf8(name) });
        }
        for (int i = 1; i <= 5; ++i) {
            addCustomer(QStringLiteral("k%1").arg(i), QStringLiteral("가%1").arg(i), { { "DDNAME", "김똠" } });
        }
        // Outside the listing's condition, so it must keep its member in both cases.
        addCustomer(QStringLiteral("x1"), QStringLiteral("하나"), { { "DDNAME", "박똠" } });
        TListFormEnv listEnv;
        listEnv.ctx = ctx;
        listEnv.settings = settings;
        // Declared before the dialog, which is given its address, so that it is destroyed after
        // it.
        TfrmListdata list(listEnv);
        list.inform = [](const QString &) {};
        list.show();
        QApplication::processEvents();
        ASSERT_TRUE(list.RunQuery(SqlCondition { QStringLiteral("DDNAME = ?"), { QStringLiteral("김똠") } },
            std::nullopt, c.limit, true));
        TfrmDamdang_change dialog({ ctx, &list });
        QStringList said;
        dialog.inform = [&](const QString &t) { said << t; };
        ASSERT_EQ(dialog.pages()->count(), 2);
        // The second page is the one that works on the open list; the first is for handing over
        // from member to member.
        dialog.pages()->setCurrentIndex(1);
        dialog.cbNewlist->setCurrentText(QStringLiteral("이햏"));
        dialog.show();
        saveShot(dialog, "custtools_reassign");
        dialog.sbChangeClick();
        // Must hold before said[0] is read.
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith(QString::fromUtf16(kMsgReassignDone))) << said[0].toStdString();
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE DDNAME = ?"), { QStringLiteral("이햏") })
                      .toLongLong(),
            c.handed)
            << c.what;
        EXPECT_EQ(value("ADDR", "x1", "DDNAME"), "박똠");
        // The list is run again: its condition now finds the rows not handed over.
        EXPECT_EQ(list.list().rows().rowCount(), 5 - c.handed) << c.what;
    }
    // Without an open list only the member page is offered; empty names are refused.
    TfrmDamdang_change alone({ ctx, nullptr });
    EXPECT_EQ(alone.pages()->count(), 1);
    QStringList said;
    alone.inform = [&](const QString &t) { said << t; };
    alone.sbChangeClick();
    EXPECT_EQ(said, QStringList({ QString::fromUtf16(kMsgReassignNames) }));
}

TEST_P(ToolsForms, CleanerAsksWithTheCountAndReports)
{
    addCustomer("240305:000000:000001", "가", { { "WDATE", "2024-03-05" } });
    addCustomer("240305:000000:000002", "나", { { "WDATE", "2024-03-05" } });
    TfrmError_clear form({ ctx, 1 });
    QStringList said, asked;
    form.inform = [&](const QString &t) { said << t; };
    // The answer depends on how often it was asked, so one form goes through both the refusal and
    // the deletion.
    form.ask = [&](const QString &t) {
        asked << t;
        return asked.size() > 1; // no the first time, yes the second
    };
    // Nothing is chosen yet: the table is asked for first, and only once it is set does the next
    // click complain about the date. Neither click reaches the question.
    form.bcmdDeleteClick();
    form.cbTable->setCurrentText(QStringLiteral("ADDR"));
    form.bcmdDeleteClick();
    EXPECT_EQ(said, QStringList({ "삭제할 테이블이 선택되지 않았습니다. ", "삭제할 자료의 날짜가 선택되지 않았습니다. " }));
    form.edDay->setText(QStringLiteral("2024-03-05"));
    form.show();
    saveShot(form, "custtools_error_clear");
    form.bcmdDeleteClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("2건"))) << asked[0].toStdString();
    // The first answer was no, so both rows are still there.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 2);
    form.bcmdDeleteClick();
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR")).toInt(), 0);
    EXPECT_EQ(said.last(), QStringLiteral("작업이 완료되었습니다. (2건 삭제)"));
    // Nothing left that day: said, nothing asked.
    form.bcmdDeleteClick();
    // Still two: with no row left for that day the form does not get as far as asking.
    EXPECT_EQ(asked.size(), 2);
}

TEST_P(ToolsForms, UnattendedReformatKeepsItsMarkerUntilAPassIsComplete)
{
    addCustomer("a1", "가", { { "HPHONE", "010)1234-0001" } });
    const QString marker = root.file(QStringLiteral("_run_v2000.run"));
    // An empty file will do: the test goes by whether the marker exists.
    root.write(QStringLiteral("_run_v2000.run"), {});
    TOwnerScope own = ToolsUser(amOwn);
    // A user who sees only his own rows cannot finish the pass for everyone.
    auto runOnce = [&](const TOwnerScope &user) {
        // The pass may open a message box that blocks the call below. The box runs an event loop
        // of its own, in which this timer still fires and closes it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits("QMessageBox")) {
                    w->close();
                }
            }
        });
        // Repeats every 100 ms, since a box may open late or a second one may follow.
        closer.start(100);
        RunTelReformatIfWaiting(TRepairEnv { { ctx.db, user, true }, 1 }, marker, nullptr);
    };
    runOnce(own);
    // The marker stays, so a later start by a user with a wider scope runs the pass again.
    EXPECT_TRUE(QFile::exists(marker));
    runOnce(ctx.user);
    EXPECT_FALSE(QFile::exists(marker));
    // The bracket after the prefix has become a hyphen.
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), "010-1234-0001");
}

TEST_P(ToolsForms, ReformatByHandListsTheRewrittenRows)
{
    // This number needs rewriting, while the one in the next row already has its hyphens.
    addCustomer("a1", "가", { { "HPHONE", "010)1234-0001" } });
    addCustomer("a2", "나", { { "TEL1", "02-555-1234" } });
    TfrmMakeTelReformat form({ ctx, 1 }, false);
    QStringList said;
    form.inform = [&](const QString &t) { said << t; };
    form.show();
    const TReformatResult r = form.bcmdOkClick();
    QApplication::processEvents();
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("자료 변환이 모두 완료 되었습니다."))) << said[0].toStdString();
    // A log line gives the table, a running number, and the old and new value.
    EXPECT_TRUE(form.mmLog->toPlainText().contains(QStringLiteral("[ADDR] 1 번째: [ 010)1234-0001 -> 010-1234-0001 ]변환됨")))
        << form.mmLog->toPlainText().toStdString();
    saveShot(form, "custtools_reformat");
    // The row itself is checked too, as the log alone would not show that the change was saved.
    EXPECT_EQ(value("ADDR", "a1", "HPHONE"), "010-1234-0001");
}

TEST(PhotoView, ZoomStepsAndPicturesThatAreNone)
{
    struct Case {
        int step;
        QSize want;
    };
    const QSize picture(400, 200);
    // From 400x200 the steps give a quarter, half, three quarters, one and a half, two and four
    // times the size. The room of 300x300 does not limit them: step 6 gives 1600x800.
    for (const Case &c : { Case { 0, { 100, 50 } }, Case { 1, { 200, 100 } }, Case { 2, { 300, 150 } },
             Case { 4, { 600, 300 } }, Case { 5, { 800, 400 } }, Case { 6, { 1600, 800 } } }) {
        EXPECT_EQ(PhotoZoomedSize(picture, { 300, 300 }, c.step), c.want) << c.step;
    }
    // Fitted: shrunk into the room keeping its shape, never blown up.
    EXPECT_EQ(PhotoZoomedSize(picture, { 300, 300 }, kPhotoFitStep), QSize(300, 150));
    // The room would allow twice the size, but the picture stays as it is.
    EXPECT_EQ(PhotoZoomedSize(picture, { 800, 800 }, kPhotoFitStep), picture);

    ScratchRoot root;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(root.file(QStringLiteral("p.jpg"))));
    TfrmPhotoView view(root.file(QStringLiteral("p.jpg")));
    view.show();
    EXPECT_EQ(view.windowTitle(), root.file(QStringLiteral("p.jpg")));
    EXPECT_FALSE(view.picture().isNull());
    // The same step 5 as in the table above, this time through the window: 400x200 is shown at
    // 800x400.
    view.RadioButton1Click(5);
    EXPECT_EQ(view.imgView->pixmap().size(), QSize(800, 400));
    saveShot(view, "custtools_photoview");

    root.write(QStringLiteral("broken.jpg"), "not a picture");
    TfrmPhotoView broken(root.file(QStringLiteral("broken.jpg")));
    // Both this file and the missing one below give a null picture; only problem() tells them
    // apart, with a text for a file that cannot be read as a picture and none for a file that is
    // not there.
    EXPECT_TRUE(broken.picture().isNull());
    EXPECT_FALSE(broken.problem().isEmpty());
    TfrmPhotoView missing(root.file(QStringLiteral("none.jpg")));
    EXPECT_TRUE(missing.picture().isNull());
    EXPECT_TRUE(missing.problem().isEmpty());
}

// Covers the ToolsForms tests only; PhotoView is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(Both, ToolsForms, VUDOVOR_FB_TARGETS);
