// The call log window offscreen over a real call table: search, the
// consultation panel, closing with a typed consultation, deletes.
#include "calllogsupport.h"
#include "scratchroot.h"
#include "pdftext.h"
#include "unCtiLog.h"
#include "unCtiLogPrint.h"
#include "unPrintServiceImpl.h"
#include "unPrintPreview.h"
#include "unReportPaint.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace
{

// Drives a TfrmCtiLog through its child widgets and button handlers, then checks the rows it
// lists, the CTI columns it stored and the text of its PDF. SetUp adds three calls; open() builds
// a window with a fixed clock, a list that collects its messages and a preset reply to its
// questions. Window, print setup and tests share one scratch folder, so what is saved there can be
// read back. The clock fixes the opening period: seven days back from 2024-03-07 is 2024-02-29,
// which takes in two of the three calls.
const QDateTime kNow(QDate(2024, 3, 7), QTime(15, 0));

class CtiLogForm : public CallLogDb
{
protected:
    void SetUp() override
    {
        CallLogDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // asked here before any row is added.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The talk time comes from these two stamps: 10:00:00 to 10:02:03 shows as 02:03. As the
        // newest call it is also the row the window starts on.
        addCall("240307:100000:000001", "2024-03-07 10:00:00",
            { { "NAME", "홍길똠" }, { "TELNO", "010-1234-5678" }, { "GUBUN", "통화" }, { "CETIME", "2024-03-07 10:02:03" },
                { "DDNAME", "김똠" }, { "SUBAL", "수신" } });
        // No CETIME here, and an agent other than the limited user's, so this row drops out of the
        // list opened with amOwn.
        addCall("240306:090000:000002", "2024-03-06 09:00:00", { { "NAME", "박햏" }, { "DDNAME", "박햏" }, { "SUBAL", "걸기" } });
        addCall("240201:090000:000003", "2024-02-01 09:00:00", { { "NAME", "오래똠" } });
    }
    std::unique_ptr<TfrmCtiLog> open(const TOwnerScope &user = TestUser())
    {
        TCallLogEnv env;
        env.ctx = ctx;
        // env.ctx is a copy, so another user here changes this window only and db() and ctx stay
        // as they were for the checks.
        env.ctx.user = user;
        env.settings.programFolder = root.path() + QLatin1Char('/');
        env.settings.clock = [] { return kNow; };
        // Set for the limited user's window too; that one still lists a single row, so it is the
        // user's scope that narrows it.
        env.isAdmin = true;
        auto form = std::make_unique<TfrmCtiLog>(env);
        form->inform = [this](const QString &t) { messages << t; };
        // The reply is read when the question comes, so a test may change answer after the window
        // is open.
        form->ask = [this](const QString &t) {
            messages << t;
            return answer;
        };
        form->resize(1200, 700);
        form->show();
        return form;
    }
    // Looks up by object name and by type; findChild gives null if either does not fit, so the
    // names used in the tests must match the form's.
    template <class T> T *child(TfrmCtiLog &f, const char *name) { return f.findChild<T *>(QLatin1String(name)); }

    ScratchRoot root;
    QStringList messages;
    bool answer = true;
};

} // namespace

TEST_P(CtiLogForm, OpensOnTheWeekAndSearches)
{
    auto f = open();
    // The week before 2024-03-07: the February call is not listed.
    ASSERT_EQ(f->rows().rowCount(), 2);
    EXPECT_EQ(f->rows().fieldText("OID"), QStringLiteral("240307:100000:000001")); // newest first
    EXPECT_EQ(f->rows().timesText(0), QStringLiteral("02:03"));
    // One syllable from the end of the second caller's name: the search matches inside a name, not
    // only the whole of it.
    child<QLineEdit>(*f, "edName")->setText(QStringLiteral("햏"));
    f->bcmdSeekClick();
    ASSERT_EQ(f->rows().rowCount(), 1);
    EXPECT_EQ(f->rows().fieldText("NAME"), QStringLiteral("박햏"));

    // A limited user sees only his own calls.
    f.reset();
    // A new window, so the name typed into the first one no longer narrows the list.
    f = open(TestUser(amOwn));
    ASSERT_EQ(f->rows().rowCount(), 1);
    EXPECT_EQ(f->rows().fieldText("DDNAME"), QStringLiteral("김똠"));
}

TEST_P(CtiLogForm, ConsultationTypedInThePanelIsSavedAndPostedOnClose)
{
    auto f = open();
    // The panel edits the current row, so there must be one before anything is typed.
    ASSERT_GE(f->rows().currentRow(), 0);
    // setPlainText emits textChanged just as typing does, and that alone must put the row into
    // edit, enable saving and block adding.
    child<QPlainTextEdit>(*f, "dbmMemo1")->setPlainText(QStringLiteral("배송 문의 똠"));
    EXPECT_TRUE(f->rows().isEditing());
    EXPECT_TRUE(child<QPushButton>(*f, "bcmdCtisave")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*f, "bcmdCtiappend")->isEnabled());
    auto *money = child<QLineEdit>(*f, "edAsmoney");
    money->setText(QStringLiteral("50,000"));
    // setText does not emit textEdited, which Qt keeps for the user's own typing, so the signal is
    // sent by hand.
    Q_EMIT money->textEdited(money->text());
    auto *paid = child<QLineEdit>(*f, "edAsinmoney");
    paid->setText(QStringLiteral("20000"));
    Q_EMIT paid->textEdited(paid->text());
    // 50,000 less 20,000: the label shows the rest with a separator, while the column below holds
    // it as plain 30000.
    EXPECT_EQ(child<QLabel>(*f, "labMisoo")->text(), QStringLiteral("30,000"));
    ASSERT_TRUE(f->bcmdCtisaveClick());
    EXPECT_EQ(ctiValue("240307:100000:000001", "MEMO1"), QStringLiteral("배송 문의 똠"));
    EXPECT_EQ(ctiValue("240307:100000:000001", "ASMISOOMONEY"), QStringLiteral("30000"));

    // Typed and not saved: closing posts it.
    child<QPlainTextEdit>(*f, "dbmMemo2")->setPlainText(QStringLiteral("재연락 완료"));
    EXPECT_TRUE(f->close());
    EXPECT_EQ(ctiValue("240307:100000:000001", "MEMO2"), QStringLiteral("재연락 완료"));
    // The start of the period is remembered.
    EXPECT_TRUE(root.read("system/address.ini").contains("seek_cti_startdate=2024-02-29"));
}

TEST_P(CtiLogForm, AFailedSaveKeepsTheTextAndAsksBeforeClosing)
{
    auto f = open();
    child<QPlainTextEdit>(*f, "dbmMemo1")->setPlainText(QStringLiteral("지우면 안 되는 상담"));
    // The table refuses every update while this trigger stands.
    db().execute(QStringLiteral("CREATE EXCEPTION E_CALLLOG_TEST 'refused'"));
    // The trigger names the exception, so the exception is created first, and below the trigger is
    // dropped first.
    db().execute(QStringLiteral("CREATE TRIGGER T_CALLLOG_TEST FOR CTI BEFORE UPDATE AS BEGIN EXCEPTION E_CALLLOG_TEST; END"));
    answer = false;
    // The result is kept and checked later, so the trigger is gone again before any check is made.
    const bool closed = f->close();
    db().execute(QStringLiteral("DROP TRIGGER T_CALLLOG_TEST"));
    db().execute(QStringLiteral("DROP EXCEPTION E_CALLLOG_TEST"));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f->rows().isEditing());
    EXPECT_EQ(child<QPlainTextEdit>(*f, "dbmMemo1")->toPlainText(), QStringLiteral("지우면 안 되는 상담"));
    ASSERT_FALSE(messages.isEmpty());
    // Once the table takes it again, the same text is saved.
    EXPECT_TRUE(f->bcmdCtisaveClick());
    EXPECT_EQ(ctiValue("240307:100000:000001", "MEMO1"), QStringLiteral("지우면 안 되는 상담"));
}

TEST_P(CtiLogForm, DeleteAsksAndTakesTheCurrentRow)
{
    QTemporaryDir rec;
    auto f = open();
    // 0 picks the current row, here the newest call; the -1 further down stands for no choice and
    // must delete nothing.
    f->chooseDeleteScope = [] { return 0; };
    ASSERT_EQ(f->rows().rowCount(), 2);
    f->bcmdCtideleteClick();
    EXPECT_EQ(f->rows().rowCount(), 1);
    // An empty OID means the row is gone, as a stored call has its key there.
    EXPECT_EQ(ctiValue("240307:100000:000001", "OID"), QString());
    f->chooseDeleteScope = [] { return -1; };
    f->bcmdCtideleteClick();
    EXPECT_EQ(f->rows().rowCount(), 1);
}

// The print runs the log's search again: the PDF holds the period and the
// calls in the grid's order with their talk times; the general margins as
// saved when each print starts; an empty search prints header and footer.
TEST_P(CtiLogForm, PrintsTheSearchedCallsToPdf)
{
    auto f = open();
    TSettingsContext settings;
    // The same folder as the window's, so the margins saved here are the ones its print reads.
    settings.programFolder = root.path() + QLatin1Char('/');
    TPrintSetup setup = DefaultPrintSetup();
    setup[kPrnGeneral].pg_left = 25;
    ASSERT_TRUE(SavePrintSetup(setup, true, settings));
    QString text;
    double left = 0;
    // The hook holds references to text and left, so it is taken out again at the end of the test.
    SetPreviewHook([&](TPrintJob &job) {
        const QString path = root.path() + QStringLiteral("/calls.pdf");
        QString message;
        // If the export fails, its message becomes the text, and the failed order check then shows
        // the reason.
        text = ExportReportPdf(job.report, job.source(), path, &message) ? PdfText(path) : message;
        // left begins at 0, which no margin could undercut; a huge value lets the smallest item
        // position win, afresh for each print.
        left = 1e9;
        const auto pages = RenderPages(job.report, job.source());
        // The picture is for looking at and is written only when the variable names a folder; no
        // check depends on it.
        if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty() && !pages.empty()) {
            RenderPageImage(pages.front(), 110).save(dir + QStringLiteral("/calllog-print.png"));
        }
        for (const TReportPage &page : pages) {
            for (const TPageItem &i : page.items) {
                left = std::min(left, i.rect.left());
            }
        }
    });
    f->bcmdPrintClick();
    EXPECT_TRUE(InOrder(text, { "출력일자:", "Page No.", "1", "통화내역", "기간:",
                                  "2024-02-29 00:00:00 부터 2024-03-07 23:59:59 까지", "[수/발]", "[전화번호]", "[이름]",
                                  "[회사]", "[통화시간]", "[통화시각]", "주요내용", "수신", "010-1234-5678", "홍길똠", "02:03",
                                  "2024-03-07 10:00:00", "걸기", "박햏", "2024-03-06 09:00:00", "Sorvanti 고객 (상세정보)" }));
    EXPECT_FALSE(text.contains(QStringLiteral("오래똠")));
    EXPECT_DOUBLE_EQ(left, 25.0);

    // Saved while the window is already open and has printed once: the next print must take 12 and
    // not keep 25.
    setup[kPrnGeneral].pg_left = 12;
    ASSERT_TRUE(SavePrintSetup(setup, true, settings));
    child<QLineEdit>(*f, "edName")->setText(QStringLiteral("아무도없음"));
    f->bcmdSeekClick();
    ASSERT_EQ(f->rows().rowCount(), 0);
    f->bcmdPrintClick();
    EXPECT_TRUE(InOrder(text, { "통화내역", "기간:", "주요내용", "Sorvanti 고객 (상세정보)" }));
    EXPECT_FALSE(text.contains(QStringLiteral("홍길똠")));
    EXPECT_DOUBLE_EQ(left, 12.0);

    // The record form's calls of one customer, through the print service once
    // the program has handed it the call log's print.
    TPrintServiceEnv env;
    env.ctx = settings;
    TPrintServiceImpl service([env] { return env; });
    EXPECT_FALSE(service.Offers(IPrintService::Report::CallLog));
    // Until a printer is set the service does not offer the call log report; the same function
    // then prints rows it is handed.
    service.setCallsPrinter(&PrintCallRows);
    ASSERT_TRUE(service.Offers(IPrintService::Report::CallLog));
    db::RowSet calls;
    // The query has no dates of its own; the period handed to PrintCalls is printed as it is
    // given.
    calls.setQuery(db(), QStringLiteral("SELECT * FROM CTI WHERE NAME = ? ORDER BY CSTIME DESC"), { QStringLiteral("홍길똠") });
    service.PrintCalls(nullptr, calls, QStringLiteral("2024-03-01 00:00:00 부터 2024-03-31 23:59:59 까지"));
    EXPECT_TRUE(InOrder(text, { "통화내역", "2024-03-01 00:00:00 부터 2024-03-31 23:59:59 까지", "홍길똠", "02:03",
                                  "Sorvanti 고객 (상세정보)" }));
    EXPECT_FALSE(text.contains(QStringLiteral("박햏")));
    EXPECT_DOUBLE_EQ(left, 12.0);
    SetPreviewHook({});
}

// A TEST_P runs only for the parameters given here, so each test above runs once for every target
// in the list.
INSTANTIATE_TEST_SUITE_P(Both, CtiLogForm, VUDOVOR_FB_TARGETS);
