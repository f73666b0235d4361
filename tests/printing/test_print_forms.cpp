// The margins dialog, the print chooser and the sender's label dialog,
// offscreen: what they read, correct and store.
#include "printers.h"
#include "scratchroot.h"
#include "unIniFile.h"
#include "unMemoReports.h"
#include "unPrnCfg.h"
#include "unPrnmode.h"
#include "unPrintPreview.h"
#include "unReportPaint.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TSettingsContext Context(const ScratchRoot &root)
{
    TSettingsContext ctx;
    ctx.programFolder = root.path() + QLatin1Char('/');
    return ctx;
}

// Goes through PrnSetupIniPath, the file the dialogs read, so call it before the dialog or load
// that must see the value. ASSERT_TRUE needs a void function and leaves just this helper: if the
// write fails, the calling test is marked failed but runs on.
void WriteSetup(const TSettingsContext &ctx, const char *section, const char *key, const QString &value)
{
    TIniFile ini(PrnSetupIniPath(ctx));
    ini.writeString(QLatin1String(section), QLatin1String(key), value);
    ASSERT_TRUE(ini.updateFile());
}

} // namespace

TEST(PrnCfgFormTest, StartPositionsAreCorrectedAndEveryControlIsStored)
{
    ScratchRoot root;
    const TSettingsContext ctx = Context(root);
    // The stored layout must be on disk before the dialog is built. 7 is not one of the numbers
    // checked below, where rbOffice2 is saved as 3 and rbAddr as 4, so it stands for an unknown
    // value that falls back to the address layout.
    WriteSetup(ctx, "PRINT_SETUP_NORMAL", "mode0_zipcode_position", QStringLiteral("7"));
    TPrintSetup shared;
    TfrmPrnCfg dialog(shared, ctx);
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("rbAddr"))->isChecked()) << "7 shows the address layout";

    // Each row is typed into a start position and must come back corrected: 30 drops to 27, 0
    // rises to 1, 12 drops to 8, and 16 is in range and stays. Row order matters, because the last
    // edStart1 row leaves the 1 that is expected in the saved record.
    const struct {
        const char *edit;
        const char *typed, *shown;
    } starts[] = { { "edStart1", "30", "27" }, { "edStart1", "0", "1" }, { "edStart3", "12", "8" }, { "edStart2", "16", "16" } };
    for (const auto &c : starts) {
        QLineEdit *e = dialog.edit(QLatin1String(c.edit));
        e->setText(QLatin1String(c.typed));
        // setText() does not emit editingFinished, so the signal is raised by hand, as leaving the
        // field would do. Without it the correction would not be triggered here.
        Q_EMIT e->editingFinished();
        EXPECT_EQ(e->text(), QLatin1String(c.shown)) << c.edit << " " << c.typed;
    }
    // These three edits get no editingFinished, so Save() itself has to cope with the raw text:
    // "7.5mm" yields 7.5 and a text with no digits yields 0.
    dialog.edit(QStringLiteral("edTop1"))->setText(QStringLiteral("7.5mm"));
    dialog.edit(QStringLiteral("edLeft2"))->setText(QStringLiteral("열"));
    // The syllable 똠 is not among those of KS X 1001, so this text comes back intact only if the
    // file's encoding covers more than plain EUC-KR.
    dialog.edit(QStringLiteral("edPrnbottom"))->setText(QStringLiteral("똠상사 고객관리"));
    dialog.findChild<QRadioButton *>(QStringLiteral("rbOffice2"))->setChecked(true);
    ASSERT_TRUE(dialog.Save());

    // A fresh record is filled from the file, so the checks prove what was written and not what
    // the dialog still holds in shared.
    TPrintSetup saved;
    LoadPrintSetup(saved, true, ctx);
    EXPECT_EQ(saved[kPrnSmall].skip_labels, 1);
    EXPECT_EQ(saved[kPrnParcel].skip_labels, 8);
    EXPECT_DOUBLE_EQ(saved[kPrnSmall].pg_top, 7.5) << "the number at the start";
    EXPECT_DOUBLE_EQ(saved[kPrnLarge].pg_left, 0.0) << "letters save as 0";
    EXPECT_EQ(saved[kPrnGeneral].prn_bottom_txt, QStringLiteral("똠상사 고객관리"));
    EXPECT_EQ(saved[kPrnGeneral].zipcode_position, 3);
    EXPECT_EQ(saved[kPrnSmall].font_size_name, 10) << "track bars keep their values";

    // The same dialog saves a second time. The address layout is now written as 4, so the unknown
    // 7 from the start is replaced by a regular value.
    dialog.findChild<QRadioButton *>(QStringLiteral("rbAddr"))->setChecked(true);
    ASSERT_TRUE(dialog.Save());
    LoadPrintSetup(saved, true, ctx);
    EXPECT_EQ(saved[kPrnGeneral].zipcode_position, 4);
}

TEST(PrnCfgFormTest, DefaultsStayInTheSharedRecordUntilTheNextLoad)
{
    ScratchRoot root;
    const TSettingsContext ctx = Context(root);
    // The same key gets a different value in each section, so the number in the edit field tells
    // which section was read: 3 from the normal settings, 9 from the defaults.
    WriteSetup(ctx, "PRINT_SETUP_NORMAL", "mode1_pg_top", QStringLiteral("3"));
    WriteSetup(ctx, "PRINT_SETUP_DEFAULT", "mode1_pg_top", QStringLiteral("9"));
    TPrintSetup shared;
    {
        // The inner scope destroys the dialog before shared is examined. The dialog works on the
        // caller's record, so what LoadDefaults() put there outlives it.
        TfrmPrnCfg dialog(shared, ctx);
        dialog.show();
        EXPECT_EQ(dialog.edit(QStringLiteral("edTop1"))->text(), QStringLiteral("3"));
        dialog.LoadDefaults();
        EXPECT_EQ(dialog.edit(QStringLiteral("edTop1"))->text(), QStringLiteral("9"));
        dialog.reject(); // "닫기": nothing saved
    }
    EXPECT_DOUBLE_EQ(shared[kPrnSmall].pg_top, 9.0) << "prints from the same chooser use the defaults";
    // reject() does not roll the record back, so memory and file now differ: shared holds 9 while
    // a new load still gives 3.
    TPrintSetup file;
    LoadPrintSetup(file, true, ctx);
    EXPECT_DOUBLE_EQ(file[kPrnSmall].pg_top, 3.0);
}

TEST(PrnmodeFormTest, ModesTitlesAndTheSenderDialog)
{
    ScratchRoot root;
    const TSettingsContext ctx = Context(root);
    TPrintSetup setup;
    TPrintTitles titles;
    // env holds pointers to setup and titles, so both must outlive the choosers. The four choosers
    // below share these records and the same scratch folder.
    TPrintChooserEnv env { ctx, &setup, &titles, QStringLiteral("김똠순"), QStringLiteral("서울시 중구"), QString() };
    {
        TfrmPrnmode chooser(env);
        // Checked before show(), so the caption has to be in place once the constructor returns.
        EXPECT_EQ(chooser.modeButton(0)->text(), QStringLiteral("등록자 상세 리스트    ( 3명씩 )"));
        chooser.show();
        chooser.findChild<QPushButton *>(QStringLiteral("bcmdClose"))->click();
        // 255 is what PrintMode() gives when the window was closed without a choice; the buttons
        // give their own index, such as 3 or 5 below.
        EXPECT_EQ(chooser.PrintMode(), 255);
    }
    {
        TfrmPrnmode chooser(env);
        chooser.show();
        // The target is set before the click, because the click completes the choice; both values
        // are then read from the chooser.
        chooser.setTarget(2);
        chooser.modeButton(3)->click();
        EXPECT_EQ(chooser.PrintMode(), 3);
        EXPECT_EQ(chooser.PrintTarget(), 2);
    }
    {
        // A title edited through the text dialog becomes the caption and is stored.
        TfrmPrnmode chooser(env);
        chooser.show();
        // editTitle() blocks in a modal dialog, so the typing and the OK click must be queued
        // before it is called; the dialog's own event loop then runs them. The ASSERT leaves only
        // this lambda, so without an active dialog nothing is typed or clicked.
        QTimer::singleShot(0, [] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            d->findChild<QLineEdit *>(QStringLiteral("edDoc"))->setText(QStringLiteral("우리 고객 전화목록"));
            d->findChild<QPushButton *>(QStringLiteral("bcmdOk"))->click();
        });
        chooser.editTitle(1);
        EXPECT_EQ(chooser.modeButton(1)->text(), QStringLiteral("우리 고객 전화목록"));
        TPrintTitles stored;
        LoadPrintTitles(stored, ctx);
        EXPECT_EQ(stored.title[1], QStringLiteral("우리 고객 전화목록"));
    }
    {
        // Cancelling the sender dialog returns to the chooser; its print chooses mode 5.
        TfrmPrnmode chooser(env);
        chooser.show();
        int shown = 0;
        // The hook stands in for running the sender dialog, so no modal loop is needed. The first
        // call returns 0, a cancel; the second fills in a field, prints and returns the dialog's
        // result, which the chooser uses to accept mode 5.
        chooser.runSenderDialog = [&shown](TfrmPrnmode_mylabel &d) {
            ++shown;
            if (shown == 1) {
                return 0;
            }
            d.findChild<QLineEdit *>(QStringLiteral("edSosok"))->setText(QStringLiteral("영업부"));
            d.Print();
            return d.printResult();
        };
        chooser.modeButton(5)->click();
        EXPECT_EQ(chooser.PrintMode(), 255);
        EXPECT_TRUE(chooser.isVisible()) << "the chooser shows again";
        chooser.modeButton(5)->click();
        EXPECT_EQ(chooser.PrintMode(), 5);
        EXPECT_EQ(chooser.senderLabel().dm_name, QStringLiteral("김똠순")) << "the user's name by default";
        EXPECT_EQ(chooser.senderLabel().dm_sosok, QStringLiteral("영업부"));
        TSenderLabel stored;
        // Nothing from env is passed to this load, so the address found afterwards must have been
        // written to the file together with the typed department.
        LoadSenderLabel(stored, ctx, QString(), QString(), QString());
        EXPECT_EQ(stored.dm_sosok, QStringLiteral("영업부"));
        EXPECT_EQ(stored.dm_addr1, QStringLiteral("서울시 중구"));
    }
}

// Pictures of the chooser, the margins dialog and a label preview with
// Korean data when a picture folder is given.
TEST(PrintFormsLook, PicturesWhenAFolderIsGiven)
{
    const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
    // GTEST_SKIP returns from the test, so an ordinary run stops here. Past this point nothing is
    // asserted; the pictures are meant to be looked at.
    if (dir.isEmpty()) {
        GTEST_SKIP() << "VUDOVOR_SHOT_DIR not set";
    }
    ScratchRoot root;
    const TSettingsContext ctx = Context(root);
    TPrintSetup setup;
    TPrintTitles titles;
    TPrintChooserEnv env { ctx, &setup, &titles, QStringLiteral("김똠순"), QString(), QString() };
    TfrmPrnmode chooser(env);
    chooser.show();
    QApplication::processEvents();
    chooser.grab().save(dir + QStringLiteral("/print-chooser.png"));
    TfrmPrnCfg cfg(setup, ctx);
    cfg.show();
    // A tab widget shows one page at a time, so each is made current and given a round of events
    // before it is grabbed. File names count from 0, like the tab index.
    for (int page = 0; page < cfg.pages()->count(); ++page) {
        cfg.pages()->setCurrentIndex(page);
        QApplication::processEvents();
        cfg.grab().save(dir + QStringLiteral("/print-margins-%1.png").arg(page));
    }
    std::vector<TDataRow> rows;
    const char *names[] = { "김똠순", "박햏", "이순신", "남궁민수", "최뷁" };
    // Names repeat after five rows, and rows 0, 3, 6, 9 and 12 ask for the office address while
    // the others ask for home. The house numbers run from 100 to 113, so a label can be traced to
    // its row.
    for (int i = 0; i < 14; ++i) {
        rows.push_back(TDataRow::fromPairs({ { "NAME", QString::fromUtf8(names[i % 5]) }, { "PRN_ADR", i % 3 ? "집" : "직장" },
            { "ZIP1", "04524" }, { "ADD11", "서울특별시 중구 세종대로" }, { "ADD12", QStringLiteral("%1 똠빌라").arg(100 + i) },
            { "ZIP2", "123-456" }, { "ADD21", "부산광역시 해운대구 센텀중앙로" }, { "ADD22", "97 햏타워 12층" },
            { "OFFICE", "(주)똠방상사" }, { "BRANCH", "영업부" }, { "DUTY", "과장" }, { "JONCHING", "님" } }));
    }
    // The job owns its row sources and is captured by reference in the paint handler. It is
    // declared before the preview so that it is destroyed after it.
    TPrintJob job;
    TPrintSetup s = DefaultPrintSetup();
    s[kPrnGeneral].zipcode_position = 0;
    job.report = BuildAddressLabelReport(TLabelMode::Small, s);
    job.sources.push_back(std::make_unique<TRowVectorSource>(rows));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    // Connected before show(), because the preview asks for its pages when it first becomes
    // visible. The request can come again, so the job must be printable more than once.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&job](QPrinter *p) { PrintJobOnPrinter(*p, job); });
    preview.resize(900, 1100);
    preview.show();
    // Handling one event can queue others, so several rounds are run to let the preview settle
    // before it is grabbed.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    preview.grab().save(dir + QStringLiteral("/print-preview-labels.png"));

    // The ledger and the memo list pages as they print.
    TRowVectorSource cash({ TDataRow::fromPairs({ { "INOUTDAY", "2025-01-03" }, { "INOUT", "입금" }, { "CASHITEM", "매출" },
                                { "DOC", "계약금" }, { "INMONEY", "50000" }, { "OUTMONEY", "0" }, { "CASH", "현금" },
                                { "NAME", "김똠순" }, { "OFFICE", "똠상사" } }),
        TDataRow::fromPairs({ { "INOUTDAY", "2025-02-07" }, { "INOUT", "출금" }, { "CASHITEM", "환불" }, { "DOC", "부분 환불" },
            { "INMONEY", "0" }, { "OUTMONEY", "12000" }, { "CASH", "카드" }, { "NAME", "김똠순" } }) });
    // The totals are handed over as finished text and must be kept in step with the rows by hand:
    // 50,000 in less 12,000 out leaves 38,000.
    const TCashReportInfo info { QDate(2025, 1, 1), QDate(2025, 2, 28), QStringLiteral("50,000"), QStringLiteral("12,000"),
        QStringLiteral("38,000") };
    RenderPageImage(RenderPages(BuildCashReport(info, true), cash).front(), 110).save(dir + QStringLiteral("/print-cash.png"));
    // The sentence is repeated six times to show how the list lays out a long memo.
    TRowVectorSource memos({ TDataRow::fromPairs({ { "NAME", "김똠순" }, { "MMGUBUN", "상담" }, { "MMSTATE", "진행중" },
        { "NEXTDATE", "2025-02-01" }, { "WDATE", "2025-01-05" }, { "WTIME", "10:20:00" }, { "TITLE", "견적 상담" },
        { "DOC", QStringLiteral("방문하여 견적을 드렸고 다음 주에 다시 연락하기로 함. ").repeated(6) } }) });
    RenderPageImage(RenderPages(BuildMemoListReport(s, QStringLiteral("김똠순"), QStringLiteral("똠상사")), memos).front(), 110)
        .save(dir + QStringLiteral("/print-memos.png"));
}
