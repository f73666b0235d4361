// Customer reports over the product's database: the print targets, every
// print mode written to PDF and read back with pdftotext, the detail report
// with each customer's own family, masked resident numbers, and the list's
// print command through the chooser.
#include "../customers/customersupport.h"
#include "scratchroot.h"
#include "unCustomerList.h"
#include "unPrintJobs.h"
#include "unPrintPreview.h"
#include "unPrintServiceImpl.h"
#include "unPrnmode.h"
#include "unReportPaint.h"
#include "unSubfunction.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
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

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                               QStringLiteral("-") });
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString NoSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The texts in this order within the extracted text. Spaces do not count:
// pdftotext guesses them from the gaps between glyphs.
::testing::AssertionResult InOrder(const QString &extracted, const QStringList &wantedTexts)
{
    if (extracted.contains(QChar(1))) {
        return ::testing::AssertionFailure() << "a space came out as a control character";
    }
    const QString text = NoSpaces(extracted);
    qsizetype at = 0;
    for (const QString &spaced : wantedTexts) {
        const QString w = NoSpaces(spaced);
        const qsizetype found = text.indexOf(w, at);
        if (found < 0) {
            return ::testing::AssertionFailure() << "missing or out of order: " << w.toStdString() << "\nin:\n"
                                                 << text.toStdString();
        }
        at = found + w.size();
    }
    return ::testing::AssertionSuccess();
}

class PrintDb : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override
    {
        m_db = std::make_unique<TCustomerDb>(GetParam(), QStringLiteral("printing"));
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
        m_db->addCustomer("p3", "이순신",
            { { "PRN_ADR", "집" }, { "ZIP1", "31000" }, { "ADD11", "충남 아산시" }, { "ADD12", "현충사길 1" },
                { "SELEC", "☞" }, { "TEL1", "041-539-4600" } });
        m_db->addCustomer("p4", "가나다라", { { "PRN_ADR", "집" }, { "ADD11", "대구시 중구" }, { "ADD12", "동성로 2" } });
        m_db->addCustomer("p5", "최기타", { { "PRN_ADR", "기타" }, { "ADD11", "어디에도 없는 주소" } });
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
        e.list.setup[kPrnGeneral].zipcode_position = 0;
        TSettingsContext none;
        none.programFolder = m_dir.path() + QLatin1Char('/');
        LoadPrintTitles(e.list.titles, none); // the built-in titles
        e.list.fieldTitle = [](const QString &f) { return f == QLatin1String("OFFICE") ? QStringLiteral("회사명") : QString(); };
        return e;
    }
    QString pdfOf(int mode, TPrintTarget target = TPrintTarget::All, const QStringList &keys = {},
        TPrintJobEnv e = {}, bool *ok = nullptr)
    {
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
    EXPECT_TRUE(names(TPrintTarget::Selected, {}).isEmpty());
}

TEST_P(PrintDb, LabelPdfHoldsTheKoreanNamesAndAddressesInLabelOrder)
{
    SKIP_WITHOUT_DB(*m_db);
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
    const qsizetype lee = detail.indexOf(QStringLiteral("이순신"));
    EXPECT_LT(detail.indexOf(QStringLiteral("김아들")), lee);
    EXPECT_GT(detail.indexOf(QStringLiteral("이면")), lee);
}

TEST_P(PrintDb, ResidentNumbersPrintMaskedWithoutTheRight)
{
    SKIP_WITHOUT_DB(*m_db);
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
    EXPECT_EQ(pdfOf(2, TPrintTarget::Selected, { "p5" }, {}, &ok), QStringLiteral("출력할 자료가 없습니다."));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("mode2.pdf")))) << "no blank pages written";

    TPrintJob job = MakeListPrintJob(2, TPrintTarget::All, m_db->db(), m_list->lastStatement(), {}, env());
    QString message;
    EXPECT_FALSE(ExportReportPdf(job.report, job.source(), QStringLiteral("/proc/no-such-dir/labels.pdf"), &message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("PDF 파일을 만들 수 없습니다."))) << message.toStdString();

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
    SetPreviewHook([&previewed](TPrintJob &job) {
        for (const TReportPage &p : RenderPages(job.report, job.source())) {
            previewed << p.texts();
        }
    });
    const auto chooseWhenShown = [](int mode, int target) {
        QTimer::singleShot(0, [mode, target] {
            auto *chooser = qobject_cast<TfrmPrnmode *>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->setTarget(target);
            chooser->choose(mode);
        });
    };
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
    SetPreviewHook({});
}

INSTANTIATE_TEST_SUITE_P(Both, PrintDb, VUDOVOR_FB_TARGETS);
