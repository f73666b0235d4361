// Customer reports over the product's database: the print targets, every
// print mode written to PDF and read back with pdftotext, the detail report
// with each customer's own family, masked resident numbers, and the list's
// print command through the chooser.
#include "../customers/customersupport.h"
#include "pdftext.h"
#include "scratchroot.h"
#include "unCustomerList.h"
#include "unPrintJobs.h"
#include "unPrintPreview.h"
#include "unPrintServiceImpl.h"
#include "unPrnCashMode.h"
#include "unPrnmode.h"
#include "dbRowSet.h"
#include "unReportPaint.h"
#include "unSubfunction.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TOwnerScope Admin()
{
    TOwnerScope u;
    u.userId = QStringLiteral("admin");
    u.officeId = QStringLiteral("office1");
    u.name = QStringLiteral("관리자");
    u.writeOk = true;
    u.deleteOk = true;
    return u;
}

// Each test gets its own fixture: a database for the target in GetParam(), five customers, a
// customer list that has already run its query, and a temporary folder for the PDFs. The list
// print jobs reuse the list's last statement, so they follow its order. Members are destroyed in
// reverse order, so m_list goes before the carry and the database it was built on.
class PrintDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("printing"));
        // Without a database the setup stops quietly and m_list stays null, which is why each test
        // calls SKIP_WITHOUT_DB before touching either.
        if (!m_db->ok()) {
            return;
        }
        // Names sort 가 < 김 < 박 < 이 < 최 in the listing.
        m_db->addCustomer("p1", "김똠순",
            { { "PRN_ADR", "집" }, { "ZIP1", "04524" }, { "ADD11", "서울시 중구 세종대로" }, { "ADD12", "110 똠빌라" },
                { "JONCHING", "님" }, { "SELEC", "☞" }, { "HPHONE", "010-1234-5678" }, { "OFFICE", "똠상사" },
                { "JUMINNO", ScrambleResidentNumber(QStringLiteral("800101-1234567")) }, { "MEMO", "단골 고객 메모" } });
        m_db->addCustomer("p2", "박햏",
            { { "PRN_ADR", "직장" }, { "ZIP2", "123-456" }, { "ADD21", "부산시 해운대구" }, { "ADD22", "센텀로 7" },
                { "OFFICE", "햏전자" }, { "DUTY", "과장" }, { "JONCHING", "님" }, { "TEL2", "051-777-8888" } });
        // SELEC holds the mark that TPrintTarget::Marked looks for; p1 and p3 have it.
        m_db->addCustomer("p3", "이순신",
            { { "PRN_ADR", "집" }, { "ZIP1", "31000" }, { "ADD11", "충남 아산시" }, { "ADD12", "현충사길 1" },
                { "SELEC", "☞" }, { "TEL1", "041-539-4600" } });
        // Added fourth but sorted first, so the list order differs from the insertion order. It
        // also has no zip code.
        m_db->addCustomer("p4", "가나다라", { { "PRN_ADR", "집" }, { "ADD11", "대구시 중구" }, { "ADD12", "동성로 2" } });
        // An address kind that is neither home nor office: in the list, but without a label.
        m_db->addCustomer("p5", "최기타", { { "PRN_ADR", "기타" }, { "ADD11", "어디에도 없는 주소" } });
        // One family member each for p1 and p3, so the detail report can be checked for rows
        // printed under the wrong customer.
        m_db->db().execute(QStringLiteral(
            "INSERT INTO FAMILY (OID, ADDROID, NAME, CONCERN, BIRTHDAY, JUMINNO) VALUES ('f1', 'p1', '김아들', '자', "
            "'2010-05-05', '')"));
        m_db->db().execute(QStringLiteral(
            "INSERT INTO FAMILY (OID, ADDROID, NAME, CONCERN, BIRTHDAY, JUMINNO) VALUES ('f2', 'p3', '이면', '자', "
            "'1577-01-01', '')"));
        TDbContext ctx { m_db->db(), Admin(), true };
        m_list = std::make_unique<TCustomerList>(ctx, TCustomerListSettings {}, m_carry);
        ASSERT_TRUE(m_list->RunQuery()) << m_list->lastError().toStdString();
    }
    TPrintJobEnv env()
    {
        TPrintJobEnv e;
        e.list.setup = DefaultPrintSetup();
        // Fixed at 0 so the labels use the main layout whatever the default setup says.
        e.list.setup[kPrnGeneral].zipcode_position = 0;
        TSettingsContext none;
        none.programFolder = m_dir.path() + QLatin1Char('/');
        LoadPrintTitles(e.list.titles, none); // the built-in titles
        // Only OFFICE has a caption of its own; for any other field the answer is an empty string.
        e.list.fieldTitle = [](const QString &f) { return f == QLatin1String("OFFICE") ? QStringLiteral("회사명") : QString(); };
        return e;
    }
    // Runs a list print mode to a PDF file and returns its text, or the error message if writing
    // failed. Both come back as a string, so a caller that must tell them apart passes ok.
    QString pdfOf(int mode, TPrintTarget target = TPrintTarget::All, const QStringList &keys = {},
        TPrintJobEnv e = {}, bool *ok = nullptr)
    {
        // An empty font name marks the default argument, which is then replaced by env() as a
        // whole. A caller's own environment must keep its font name, or its other settings, such
        // as hiddenShow, would be lost with it.
        if (!e.list.setup[kPrnGeneral].lab_font_name.size()) {
            e = env();
        }
        TPrintJob job = MakeListPrintJob(mode, target, m_db->db(), m_list->lastStatement(), keys, e);
        const QString path = m_dir.filePath(QStringLiteral("mode%1.pdf").arg(mode));
        QString message;
        const bool written = ExportReportPdf(job.report, job.source(), path, &message);
        if (ok) {
            *ok = written;
        }
        return written ? PdfText(path) : message;
    }
    std::unique_ptr<TCustomerDb> m_db;
    TNewCustomerCarry m_carry;
    std::unique_ptr<TCustomerList> m_list;
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(PrintDb, TargetsGiveAllMarkedOrSelectedRowsInListOrder)
{
    SKIP_WITHOUT_DB(*m_db);
    const auto names = [&](TPrintTarget target, const QStringList &keys) {
        TStatementSource src(m_db->db(), m_list->lastStatement(), target, keys);
        src.restart();
        QStringList out;
        TDataRow row;
        while (src.next(row)) {
            out << row.text(QStringLiteral("NAME"));
        }
        return out;
    };
    EXPECT_EQ(names(TPrintTarget::All, {}), QStringList({ "가나다라", "김똠순", "박햏", "이순신", "최기타" }));
    EXPECT_EQ(names(TPrintTarget::Marked, {}), QStringList({ "김똠순", "이순신" }));
    EXPECT_EQ(names(TPrintTarget::Selected, { "p3", "p4", "p2" }), QStringList({ "가나다라", "박햏", "이순신" }))
        << "selected in another order, printed in the list's";
    // An empty selection means no rows, not all of them.
    EXPECT_TRUE(names(TPrintTarget::Selected, {}).isEmpty());
}

TEST_P(PrintDb, LabelPdfHoldsTheKoreanNamesAndAddressesInLabelOrder)
{
    SKIP_WITHOUT_DB(*m_db);
    // Small labels print the address on one line and spread three-syllable names. The spread 1 2 3
    // - 4 5 6 is p2's ZIP2, so it has to follow p1's name and come before the office address.
    const QString small = pdfOf(2);
    EXPECT_TRUE(InOrder(small,
        { "대구시 중구 동성로 2", "가나다라", "서울시 중구 세종대로 110 똠빌라", "김  똠 순", "1 2 3 - 4 5 6",
            "부산시 해운대구 센텀로 7", "햏전자", "박햏", "충남 아산시 현충사길 1", "이  순 신" }));
    EXPECT_FALSE(small.contains(QStringLiteral("최기타"))) << "neither home nor office: no label";
    const QString large = pdfOf(3, TPrintTarget::Marked);
    EXPECT_TRUE(InOrder(large, { "서울시 중구 세종대로", "110 똠빌라", "김똠순", "충남 아산시", "현충사길 1", "이순신" }));
    EXPECT_FALSE(large.contains(QStringLiteral("박햏")));
    const QString parcel = pdfOf(8, TPrintTarget::Selected, { "p2" });
    EXPECT_TRUE(InOrder(parcel, { "부산시 해운대구", "센텀로 7", "연락번호:", "051-777-8888", "123-456", "햏전자", "박햏", "과장님" }));
}

TEST_P(PrintDb, EveryListModeWritesItsPdf)
{
    SKIP_WITHOUT_DB(*m_db);
    // The wanted texts must occur in the given order, so customers are listed by sorted name and
    // p1's family before p3. Modes 2, 3 and 8 are covered by the label test above.
    const struct {
        int mode;
        QStringList wanted;
    } cases[] = {
        { 0, { "등록자 상세 리스트", "가나다라", "김똠순", "회사명", "똠상사" } },
        { 1, { "전화번호 및  FAX 번호만", "이름", "회사명", "김똠순", "010-1234-5678", "출력: [Sorvanti] 고객관리 프로그램" } },
        { 4, { "이름", "김똠순", "똠상사", "010-1234-5678", "박햏", "햏전자", "051-777-8888" } },
        { 6, { "김똠순", "휴대폰", "010-1234-5678", "04524 서울시 중구 세종대로 110 똠빌라" } },
        { 7, { "김똠순", "똠상사", "H) 04524 서울시 중구" } },
        { 9, { "박햏", "햏전자", "과장", "051-777-8888" } },
        { 10, { "등록자 상세 리스트", "김똠순", "가족사항", "김아들", "MEMO", "단골 고객 메모", "이순신", "이면" } },
        { 11, { "김  똠 순", "똠상사" } },
    };
    for (const auto &c : cases) {
        bool ok = false;
        const QString text = pdfOf(c.mode, TPrintTarget::All, {}, {}, &ok);
        ASSERT_TRUE(ok) << c.mode << ": " << text.toStdString();
        EXPECT_TRUE(InOrder(text, c.wanted)) << "mode " << c.mode;
    }
    // Pictures of each mode's first page when a folder is given.
    if (const QString shots = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !shots.isEmpty() && GetParam() == FbTarget::Embedded) {
        // Only the embedded target draws the pictures: the file names carry just the mode, so a
        // second target would overwrite them.
        for (int mode : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }) {
            TPrintJobEnv e = env();
            e.sender.dm_name = QStringLiteral("똠상사");
            e.sender.dm_addr1 = QStringLiteral("서울시 중구 을지로 100");
            e.sender.dm_zipcode = QStringLiteral("04524");
            e.sender.dm_copys = 5;
            TPrintJob job = MakeListPrintJob(mode, TPrintTarget::All, m_db->db(), m_list->lastStatement(), {}, e);
            const auto pages = RenderPages(job.report, job.source());
            if (!pages.empty()) {
                RenderPageImage(pages[0], 110).save(QStringLiteral("%1/print-mode%2.png").arg(shots).arg(mode));
            }
        }
    }
    // Each customer's family prints under that customer only.
    const QString detail = pdfOf(10);
    // The mode 10 case above has already found all three names, so these comparisons judge
    // position alone; indexOf would give -1 for a missing one. p1's family must come before p3
    // begins, and p3's must follow it.
    const qsizetype lee = detail.indexOf(QStringLiteral("이순신"));
    EXPECT_LT(detail.indexOf(QStringLiteral("김아들")), lee);
    EXPECT_GT(detail.indexOf(QStringLiteral("이면")), lee);
}

TEST_P(PrintDb, ResidentNumbersPrintMaskedWithoutTheRight)
{
    SKIP_WITHOUT_DB(*m_db);
    // JUMINNO is stored scrambled, so the report has to decode it in either case; without
    // hiddenShow the first six digits stay readable and an asterisk follows them.
    TPrintJobEnv e = env();
    const QString masked = pdfOf(0, TPrintTarget::Selected, { "p1" }, e);
    EXPECT_TRUE(masked.contains(QStringLiteral("800101*"))) << masked.toStdString();
    EXPECT_FALSE(masked.contains(QStringLiteral("1234567")));
    e.list.hiddenShow = true;
    EXPECT_TRUE(pdfOf(10, TPrintTarget::Selected, { "p1" }, e).contains(QStringLiteral("800101-1234567")));
}

TEST_P(PrintDb, NothingToPrintAndUnwritablePathsAreToldNeverCrash)
{
    SKIP_WITHOUT_DB(*m_db);
    bool ok = true;
    // p5 is selected and in the list, but its address kind gives no label, so the job has a row
    // and still nothing to print.
    EXPECT_EQ(pdfOf(2, TPrintTarget::Selected, { "p5" }, {}, &ok), QStringLiteral("출력할 자료가 없습니다."));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("mode2.pdf")))) << "no blank pages written";

    TPrintJob job = MakeListPrintJob(2, TPrintTarget::All, m_db->db(), m_list->lastStatement(), {}, env());
    QString message;
    // /proc takes no new folders, so opening the file fails even for a user with full rights.
    EXPECT_FALSE(ExportReportPdf(job.report, job.source(), QStringLiteral("/proc/no-such-dir/labels.pdf"), &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("PDF 파일을 만들 수 없습니다."))) << message.toStdString();

    // The bad statement does not stop the job from being made; the error surfaces when the export
    // reads the rows and has to come back as a message.
    TPrintJob broken = MakeListPrintJob(2, TPrintTarget::All, m_db->db(), { "SELECT * FROM NO_SUCH_TABLE", {} }, {}, env());
    EXPECT_FALSE(ExportReportPdf(broken.report, broken.source(), m_dir.filePath("x.pdf"), &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST_P(PrintDb, ListPrintCommandRunsTheChosenModeOverTheChosenTarget)
{
    SKIP_WITHOUT_DB(*m_db);
    ScratchRoot root;
    TPrintServiceEnv env;
    env.ctx = TSettingsContext::current();
    env.userName = QStringLiteral("관리자");
    TPrintServiceImpl service([env] { return env; });
    QStringList previewed;
    // The hook renders each job and collects the page texts; they pile up across prints, hence the
    // clear() before the second one.
    SetPreviewHook([&previewed](TPrintJob &job) {
        for (const TReportPage &p : RenderPages(job.report, job.source())) {
            previewed << p.texts();
        }
    });
    const auto chooseWhenShown = [](int mode, int target) {
        // PrintFromList blocks in the modal chooser, so the choice must be queued first: the zero
        // timer fires inside the dialog's event loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [mode, target] {
            auto *chooser = qobject_cast<TfrmPrnmode *>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->setTarget(target);
            chooser->choose(mode);
        });
    };
    // Mode 2 is the small label and target 1 the marked customers, p1 and p3.
    chooseWhenShown(2, 1);
    service.PrintFromList(nullptr, *m_list);
    EXPECT_TRUE(InOrder(previewed.join('\n'), { "김  똠 순", "이  순 신" }));
    EXPECT_FALSE(previewed.join('\n').contains(QStringLiteral("박햏")));

    // A detail print from the record form of one customer, with its captions.
    previewed.clear();
    TDbContext ctx { m_db->db(), Admin(), true };
    TDetailCaptions captions;
    captions.office = QStringLiteral("거래처");
    service.PrintCustomerDetail(nullptr, ctx, QStringLiteral("p2"), captions);
    EXPECT_TRUE(InOrder(previewed.join('\n'), { "박햏", "거래처", "햏전자" }));
    // The hook refers to the local previewed, so it must be removed before that goes out of scope.
    SetPreviewHook({});
}

// The record form's memo and cash tabs print their own row sets through the
// service: the PDF holds the rows in the order shown; the ledger asks first
// and prints nothing on "취소".
TEST_P(PrintDb, MemoAndCashTabsPrintTheirRowSetsToPdf)
{
    SKIP_WITHOUT_DB(*m_db);
    m_db->db().execute(QStringLiteral(
        "INSERT INTO ADDRMEMO (OID, ADDROID, NAME, TITLE, DOC, WDATE, MMGUBUN) VALUES ('m1', 'p1', '김똠순', '첫 상담', "
        "'견적서 보내기로 함', '2025-01-05', '상담')"));
    // m2 is newer than m1, so the descending query below puts it first.
    m_db->db().execute(QStringLiteral(
        "INSERT INTO ADDRMEMO (OID, ADDROID, NAME, TITLE, DOC, WDATE, MMGUBUN) VALUES ('m2', 'p1', '김똠순', '재방문', "
        "'계약서 서명 완료', '2025-01-09', '방문')"));
    m_db->db().execute(QStringLiteral(
        "INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASHITEM, DOC, INMONEY, OUTMONEY, NAME) VALUES ('c1', 'p1', "
        "'2025-01-05', '입금', '매출', '계약금', 50000, 0, '김똠순')"));
    m_db->db().execute(QStringLiteral(
        "INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASHITEM, DOC, INMONEY, OUTMONEY, NAME) VALUES ('c2', 'p1', "
        "'2025-02-05', '출금', '환불', '부분 환불', 0, 12000, '김똠순')"));
    TPrintServiceEnv env;
    env.ctx.programFolder = m_dir.path() + QLatin1Char('/');
    TPrintServiceImpl service([env] { return env; });
    for (auto r : { IPrintService::Report::MemoList, IPrintService::Report::SingleMemo, IPrintService::Report::Cash }) {
        EXPECT_TRUE(service.Offers(r));
    }
    EXPECT_FALSE(service.Offers(IPrintService::Report::UserLayout));
    QString pdf;
    int previews = 0;
    // Each preview writes its own numbered file, and pdf keeps the text of the latest only; if a
    // print showed no preview, pdf would still hold the one before.
    SetPreviewHook([&](TPrintJob &job) {
        ++previews;
        const QString path = m_dir.filePath(QStringLiteral("tab%1.pdf").arg(previews));
        QString message;
        pdf = ExportReportPdf(job.report, job.source(), path, &message) ? PdfText(path) : message;
    });

    db::RowSet memos;
    memos.setQuery(m_db->db(), QStringLiteral("SELECT * FROM ADDRMEMO WHERE ADDROID = ? ORDER BY WDATE DESC"),
        { QStringLiteral("p1") });
    service.PrintMemoList(nullptr, QStringLiteral("김똠순"), QStringLiteral("똠상사"), memos);
    EXPECT_TRUE(InOrder(pdf, { "김똠순", "똠상사", "재방문", "계약서 서명 완료", "첫 상담", "견적서 보내기로 함" }));

    service.PrintSingleMemo(nullptr, QStringLiteral("김똠순"), QStringLiteral("똠상사"),
        QStringLiteral("첫째 줄\n둘째 줄"));
    EXPECT_TRUE(InOrder(pdf, { "메모사항", "김똠순", "똠상사", "첫째 줄", "둘째 줄" }));

    db::RowSet cash;
    cash.setQuery(m_db->db(), QStringLiteral("SELECT * FROM CASH WHERE ADDROID = ? ORDER BY INOUTDAY, OID"),
        { QStringLiteral("p1") });
    const TCashReportInfo info { QDate(2025, 1, 1), QDate(2025, 2, 28), QStringLiteral("50,000"),
        QStringLiteral("12,000"), QStringLiteral("38,000") };
    // Queued before PrintCash for the same reason as the chooser above. It also checks that the
    // sum box starts out checked, then sets it and clicks the button found by its object name.
    const auto answer = [](bool sums, const char *button) {
        QTimer::singleShot(0, [sums, button] {
            auto *dialog = qobject_cast<TfrmPrn_cash_mode *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->sumBox()->isChecked());
            dialog->sumBox()->setChecked(sums);
            dialog->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    };
    answer(true, "bcmdOk");
    service.PrintCash(nullptr, cash, info);
    // January's 50,000 must appear twice, as the row's amount and again after the month footer's
    // caption; the order proves that each footer closes its own month.
    EXPECT_TRUE(InOrder(pdf, { "입/출금 원장 리스트", "2025-01", "계약금", "50,000", "월별 합계", "50,000", "2025-02",
                                 "부분 환불", "12,000", "월별 합계", "전체 합계", "50,000", "12,000", "38,000" }));
    answer(false, "bcmdOk");
    service.PrintCash(nullptr, cash, info);
    EXPECT_FALSE(pdf.contains(QStringLiteral("월별")));
    EXPECT_TRUE(InOrder(pdf, { "계약금", "부분 환불", "전체 합계", "38,000" }));
    // Cancel must not reach the hook. The counter shows that; pdf could not, as it would just keep
    // its old text.
    const int before = previews;
    answer(true, "bcmdCancel");
    service.PrintCash(nullptr, cash, info);
    EXPECT_EQ(previews, before);
    SetPreviewHook({});
}

// Each TEST_P above runs once per target in VUDOVOR_FB_TARGETS, with its own database and folder.
INSTANTIATE_TEST_SUITE_P(Both, PrintDb, VUDOVOR_FB_TARGETS);
