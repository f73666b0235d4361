// The statistics windows offscreen: the chart of the item statistics drawn
// into an image, and the tables of the team, agent and type statistics.
#include "calllogsupport.h"
#include "scratchroot.h"
#include "pdftext.h"
#include "unCtiLogReport.h"
#include "unListCtiReport.h"
#include "unPrintPreview.h"
#include "unReportPaint.h"
#include "unListCtiReportHms.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTableWidget>

namespace
{

const QDateTime kNow(QDate(2024, 3, 5), QTime(18, 0));

class StatsForms : public CallLogDb
{
protected:
    void SetUp() override
    {
        CallLogDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const QList<std::pair<const char *, const char *>> calls { { "2024-03-05 00:00:00", "거래처" },
            { "2024-03-05 09:10:00", "거래처" }, { "2024-03-05 23:59:59", "VIP" }, { "2024-03-04 09:00:00", "어제" } };
        int i = 0;
        for (const auto &[cstime, concern] : calls) {
            addCall(QString::number(++i), QLatin1String(cstime),
                { { "CONCERN1", concern }, { "SOSOCK", "영업햏" }, { "DDNAME", "김똠" }, { "SUBAL", "수신" },
                    { "CETIME", "2024-03-05 23:59:59" }, { "STATE", "문의" } });
        }
        env.ctx = ctx;
        env.settings.programFolder = root.path() + QLatin1Char('/');
        env.settings.clock = [] { return kNow; };
    }
    ScratchRoot root;
    TCallLogEnv env;
};

// Pixels that differ from the corner's colour.
int inkPixels(const QImage &image)
{
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            ink += image.pixel(x, y) != background;
        }
    }
    return ink;
}

} // namespace

TEST_P(StatsForms, ItemChartCountsTodayAndIsDrawn)
{
    TfrmListCtiReport form(env);
    form.inform = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
    form.resize(1000, 700);
    form.show();
    // Today from 00:00:00 to 23:59:59, both ends included; yesterday's call is not counted.
    EXPECT_EQ(form.counts(), QList<TStatCount>({ { "거래처", 2 }, { "VIP", 1 } }));
    for (int tab = 0; tab < 3; ++tab) {
        form.tabs()->setCurrentIndex(tab);
        form.marks()->button(tab == 2 ? 5 : 1)->click();
        // Switching the tab draws the same counts again, without a new count.
        EXPECT_EQ(form.counts().size(), 2);
        const QImage image = form.chartView()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(inkPixels(image), 2000) << "tab " << tab;
        EXPECT_EQ(form.chartView()->chart()->series().size(), 1);
    }
    form.itemList()->setCurrentIndex(8); // the hour
    EXPECT_EQ(form.counts(), QList<TStatCount>({ { "00", 1 }, { "09", 1 }, { "23", 1 } }));
    // A detailed search with nothing in it counts every call the user may see.
    form.applySeek({});
    EXPECT_EQ(form.counts(), QList<TStatCount>({ { "00", 1 }, { "09", 2 }, { "23", 1 } }));
}

TEST_P(StatsForms, TablesFollowTheTabsAndRefuseABadDate)
{
    TfrmListCtiReportHms form(THmsForm::Agent, env);
    QStringList messages;
    form.inform = [&](const QString &t) { messages << t; };
    form.show();
    EXPECT_EQ(form.edDatestart->text(), QStringLiteral("2024-03-05"));
    ASSERT_EQ(form.grid()->columnCount(), 26);
    ASSERT_EQ(form.grid()->rowCount(), 3); // header, 영업햏.김똠, totals
    EXPECT_EQ(form.grid()->item(1, 0)->text(), QStringLiteral("영업햏.김똠"));
    EXPECT_EQ(form.grid()->item(1, 25)->text(), QStringLiteral("3"));
    EXPECT_EQ(form.grid()->item(2, 25)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(form.grid()->item(1, 0)->background().color(), QColor(223, 241, 251));

    form.tabs()->setCurrentIndex(2); // months
    EXPECT_EQ(form.grid()->columnCount(), 14);
    EXPECT_EQ(form.grid()->item(1, 3)->text(), QStringLiteral("3"));

    form.edDatestart->setText(QStringLiteral("2024-13-45"));
    const QString before = form.grid()->item(1, 3)->text();
    form.RunHmsStatistics();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(form.grid()->item(1, 3)->text(), before);

    TfrmListCtiReportHms times(THmsForm::Time, env);
    times.show();
    ASSERT_EQ(times.grid()->columnCount(), 4);
    EXPECT_EQ(times.grid()->item(2, 0)->text(), QStringLiteral("합계"));
    EXPECT_EQ(times.grid()->item(2, 1)->text(), QStringLiteral("3"));
}

// The chart report: the chart drawn on the first page, the counts numbered
// from 1 flowing down the first column, then the second, the office at the
// foot; the form's print hands over the chart it shows and its counts.
TEST_P(StatsForms, ChartReportPrintsTheChartAndTheCountsInTwoColumns)
{
    env.userInfo.office = QStringLiteral("똠방상사 본점");
    TfrmListCtiReport form(env);
    form.resize(1000, 700);
    form.show();
    std::vector<TReportPage> pages;
    QString text;
    SetPreviewHook([&](TPrintJob &job) {
        pages = RenderPages(job.report, job.source());
        const QString path = root.path() + QStringLiteral("/chart.pdf");
        QString message;
        text = ExportReportPdf(job.report, job.source(), path, &message) ? PdfText(path) : message;
    });
    form.bcmdPrintClick();
    ASSERT_EQ(pages.size(), 1u);
    if (const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR"); !dir.isEmpty()) {
        RenderPageImage(pages[0], 110).save(dir + QStringLiteral("/calllog-chart-report.png"));
    }
    const TPageItem *chart = nullptr;
    for (const TPageItem &i : pages[0].items) {
        if (i.name == QLatin1String("chart")) {
            chart = &i;
        }
    }
    ASSERT_NE(chart, nullptr);
    EXPECT_GT(inkPixels(chart->image), 20000);
    EXPECT_TRUE(InOrder(text, { form.itemList()->currentText(), "No", "구분", "집계", "1", "거래처", "2", "2", "VIP", "1",
                                  "똠방상사 본점" }));
    SetPreviewHook({});

    QList<TStatCount> many;
    for (int i = 0; i < 60; ++i) {
        many.append({ QStringLiteral("항목%1").arg(i + 1), 100 - i });
    }
    TRowVectorSource rows(StatCountRows(many));
    pages = RenderPages(BuildCtiChartReport(QStringLiteral("대분류"), {}, QImage()), rows);
    ASSERT_GE(pages.size(), 2u);
    // Row positions by number on the first page: down the left column, then the right.
    QMap<int, QPointF> at;
    for (const TPageItem &i : pages[0].items) {
        if (i.name == QLatin1String("NO")) {
            at.insert(i.lines.value(0).toInt(), i.rect.topLeft());
        }
    }
    ASSERT_GE(at.size(), 4);
    EXPECT_EQ(at.firstKey(), 1);
    const int lastLeft = [&] {
        int n = 1;
        while (at.contains(n + 1) && at[n + 1].x() == at[1].x()) {
            ++n;
        }
        return n;
    }();
    ASSERT_TRUE(at.contains(lastLeft + 1));
    EXPECT_GT(at[lastLeft + 1].x(), at[1].x() + 80); // the second column, 4 mm past the first
    EXPECT_LT(at[lastLeft + 1].y(), at[lastLeft].y());
    EXPECT_EQ(at.lastKey(), 2 * lastLeft);
}

INSTANTIATE_TEST_SUITE_P(Both, StatsForms, VUDOVOR_FB_TARGETS);
