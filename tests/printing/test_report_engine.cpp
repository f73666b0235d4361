// The band engine on the pages it produces: columns and page breaks,
// suppressed bands, groups and summary, growing text, repeatable runs and
// the same page geometry at any printer resolution.
#include "printers.h"
#include "unReport.h"
#include "unReportPaint.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Numbers start at 1 and teams change after three rows: rows 1 to 3 are T0, 4 to 6 are T1 and row
// 7 is T2. The group test relies on equal teams being adjacent.
std::vector<TDataRow> Rows(int n, const QString &prefix = QStringLiteral("고객"))
{
    std::vector<TDataRow> rows;
    for (int i = 1; i <= n; ++i) {
        rows.push_back(TDataRow::fromPairs({ { QStringLiteral("NAME"), QStringLiteral("%1%2").arg(prefix).arg(i) },
            { QStringLiteral("TEAM"), QStringLiteral("T%1").arg((i - 1) / 3) } }));
    }
    return rows;
}

// The name equals the field, so tests can find the item again with band.item() or by the name on
// the finished page. The rectangle is in millimetres from the corner of the band, not of the page.
TReportItem Field(const QString &field, QRectF rect)
{
    TReportItem i;
    i.name = field;
    i.field = field;
    i.rect = rect;
    return i;
}

// A 3 x 9 label sheet: 63.3 mm columns, 29.9 mm rows.
TReport LabelSheet()
{
    TReport r;
    r.margins = QMarginsF(7, 14, 7, 12);
    r.columns = 3;
    r.columnGap = 1;
    // On a page 297 mm high, 271 mm remain between the margins and nine rows take about 269.1 mm.
    // Less than 2 mm is spare, so a slightly taller row or wider margin would push the ninth row
    // to the next page.
    r.detail.height = PxToMm(113);
    r.detail.add(Field(QStringLiteral("NAME"), QRectF(2, 2, 50, 6)));
    return r;
}

// One printed text: zero-based page index, rectangle in page millimetres with the margins
// included, and its lines joined by newlines.
struct Placed {
    int page;
    QRectF rect;
    QString text;
};

// Keeps the order in which the engine placed the items, so with one text per label entry i belongs
// to data row i. Boxes are dropped.
std::vector<Placed> TextsOf(const std::vector<TReportPage> &pages)
{
    std::vector<Placed> out;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const TPageItem &i : pages[p].items) {
            if (i.kind == TReportItem::Kind::Text) {
                out.push_back({ int(p), i.rect, i.lines.join(QLatin1Char('\n')) });
            }
        }
    }
    return out;
}

} // namespace

TEST(ReportEngineTest, LabelSheetFillsAcrossThenDownAndBreaksAfterTheLastPosition)
{
    // One row more than the 27 positions of the sheet, so exactly one label has to move to a
    // second page.
    TRowVectorSource rows(Rows(28));
    TRunStats stats;
    const auto pages = RenderPages(LabelSheet(), rows, &stats);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(stats.dataRows, 28);
    const auto placed = TextsOf(pages);
    ASSERT_EQ(placed.size(), 28u);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(placed[i].page, 0) << i;
        // The page width less both margins and two gaps, over three columns: about 64.67 mm. For i
        // = 4, column 1 and row 1, the text starts at 7 + 65.67 + 2 = 74.67 mm across and 14 +
        // 29.9 + 2 = 45.9 mm down.
        const double colW = (210.0 - 14 - 2) / 3;
        EXPECT_NEAR(placed[i].rect.left(), 7 + (i % 3) * (colW + 1) + 2, 1e-6) << i;
        EXPECT_NEAR(placed[i].rect.top(), 14 + (i / 3) * PxToMm(113) + 2, 1e-6) << i;
    }
    EXPECT_EQ(placed[27].page, 1);
    EXPECT_EQ(placed[27].text, QStringLiteral("고객28"));
    // The 28th label is back at the first position: margin plus item offset gives 7 + 2 = 9 and 14
    // + 2 = 16.
    EXPECT_NEAR(placed[27].rect.topLeft().x(), 9, 1e-6);
    EXPECT_NEAR(placed[27].rect.top(), 16, 1e-6);
}

TEST(ReportEngineTest, SuppressedBandTakesNoSpaceAndNothingWithoutDataIsSent)
{
    TReport r = LabelSheet();
    // With one column, neighbouring rows lie exactly one band height apart, so a gap left by the
    // suppressed row would show in the distance.
    r.columns = 1;
    // Returning false suppresses the band for that row. Of the three names only 고객2 ends in 2.
    r.detail.beforePrint = [](TReportBand &, const TDataRow &row) {
        return !row.text(QStringLiteral("NAME")).endsWith(QLatin1Char('2'));
    };
    TRowVectorSource rows(Rows(3));
    const auto placed = TextsOf(RenderPages(r, rows));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].text, QStringLiteral("고객3"));
    EXPECT_NEAR(placed[1].rect.top() - placed[0].rect.top(), PxToMm(113), 1e-6) << "row 2 left no gap";

    // Now each row is suppressed while the page header still has content, which leaves a page with
    // a header and no data.
    r.detail.beforePrint = [](TReportBand &, const TDataRow &) { return false; };
    r.pageHeader.height = 10;
    r.pageHeader.add(Field(QStringLiteral("NAME"), QRectF(0, 0, 50, 6)));
    int sent = 0;
    const TRunStats stats = RunReport(r, rows, [&sent](TReportPage &, int) { return ++sent, true; });
    EXPECT_EQ(sent, 0) << "a header-only page never reaches the printer";
    EXPECT_EQ(stats.dataRows, 0);

    // Placeholders fill positions but are not data on their own.
    r.detail.beforePrint = nullptr;
    r.isPlaceholder = [](const TDataRow &row) { return row.text(QStringLiteral("NAME")).isEmpty(); };
    // The only row has an empty name and so counts as a placeholder. sent is not reset in between;
    // it is still 0 from the run before.
    TRowVectorSource blanks({ TDataRow::fromPairs({ { QStringLiteral("NAME"), QString() } }) });
    RunReport(r, blanks, [&sent](TReportPage &, int) { return ++sent, true; });
    EXPECT_EQ(sent, 0);
}

TEST(ReportEngineTest, GroupFootersOnEveryKeyChangeAndTheSummaryAfterTheLastRow)
{
    TReport r;
    r.detail.height = 5;
    r.detail.add(Field(QStringLiteral("NAME"), QRectF(0, 0, 60, 5)));
    TReportGroup g;
    // A group ends where the key differs from the row before, so rows have to arrive sorted by
    // key.
    g.key = [](const TDataRow &row) { return row.text(QStringLiteral("TEAM")); };
    g.header.height = 5;
    g.header.add(Field(QStringLiteral("TEAM"), QRectF(0, 0, 60, 5)));
    g.footer.height = 5;
    TReportItem foot;
    // The footer is evaluated with the last row of the group that ends, not with the row that
    // caused the break: the first one reads 고객3, although 고객4 has already changed the key.
    foot.expr = [](const TDataRow &row) { return QStringLiteral("끝 %1").arg(row.text(QStringLiteral("NAME"))); };
    foot.rect = QRectF(0, 0, 60, 5);
    g.footer.add(foot);
    // The group is copied into the report, so it must be complete by now; later changes to g would
    // have no effect.
    r.groups.push_back(g);
    r.summary.height = 5;
    TReportItem sum;
    sum.text = QStringLiteral("합계");
    sum.rect = QRectF(0, 0, 60, 5);
    r.summary.add(sum);
    TRowVectorSource rows(Rows(7));
    QStringList texts;
    for (const Placed &p : TextsOf(RenderPages(r, rows))) {
        texts << p.text;
    }
    // The last group has no following key to end it, so the end of the data must close it, and the
    // summary comes after that footer.
    EXPECT_EQ(texts,
        QStringList({ "T0", "고객1", "고객2", "고객3", "끝 고객3", "T1", "고객4", "고객5", "고객6", "끝 고객6", "T2",
            "고객7", "끝 고객7", "합계" }));
}

TEST(ReportEngineTest, WrappedTextGrowsItsBandAndLongTextIsCutAtWholeCharacters)
{
    TReport r;
    r.detail.height = 10;
    // wordWrap breaks the text into lines and stretch lets the item grow with them. It starts at 2
    // mm, right below the name, and its 5 mm are far too low for the 180 characters used here.
    TReportItem memo = Field(QStringLiteral("MEMO"), QRectF(0, 2, 40, 5));
    memo.wordWrap = true;
    memo.stretch = true;
    r.detail.add(memo);
    r.detail.add(Field(QStringLiteral("NAME"), QRectF(0, 0, 20, 2)));
    const QString longMemo = QString(QStringLiteral("똠방각하 뭉게솔 ")).repeated(20);
    TRowVectorSource rows({ TDataRow::fromPairs({ { "NAME", "첫째" }, { "MEMO", longMemo } }),
        TDataRow::fromPairs({ { "NAME", "둘째" }, { "MEMO", "짧다" } }) });
    const auto pages = RenderPages(r, rows);
    // Both rows must share a page, since the positions compared below mean nothing across pages.
    ASSERT_EQ(pages.size(), 1u);
    const TPageItem *grown = nullptr;
    double second = 0;
    for (const TPageItem &i : pages[0].items) {
        // The second row's memo is a single line, so asking for more than one line picks the grown
        // item. value(0) further down gives an empty string for an item without lines, where an
        // index would be out of range.
        if (i.name == QLatin1String("MEMO") && i.lines.size() > 1) {
            grown = &i;
        }
        if (i.lines.value(0) == QStringLiteral("둘째")) {
            second = i.rect.top();
        }
    }
    ASSERT_NE(grown, nullptr);
    EXPECT_GT(grown->lines.size(), 5);
    // Wrapping drops the blank at a line break, so the lines are rejoined with one blank and both
    // sides are simplified before comparing.
    EXPECT_EQ(grown->lines.join(QLatin1Char(' ')).simplified(), longMemo.simplified()) << "no word lost";
    EXPECT_GE(second + 1e-6, grown->rect.bottom()) << "the next row starts below the grown text";

    // A single line too long for its item: whole syllables, never half of one.
    TItemFont f;
    const QString addr = QStringLiteral("서울특별시 강남구 테헤란로 123길 45 똠빌딩 7층 701호");
    const QString cut = CutToWidthMm(addr, f, 30);
    EXPECT_TRUE(addr.startsWith(cut));
    EXPECT_LT(cut.size(), addr.size());
    EXPECT_LE(TextWidthMm(cut, f), 30.1);
    // One more character would exceed 30 mm, so the cut is the longest prefix that fits and not
    // just a short one.
    EXPECT_GT(TextWidthMm(addr.left(cut.size() + 1), f), 30.0);
}

TEST(ReportEngineTest, RunsRepeatFromTheTemplate)
{
    // Run state lives in the hooks, restarted by beforeRun: the preview's
    // pages and the printed pages match.
    auto counter = std::make_shared<int>(0);
    TReport r = LabelSheet();
    // Without this reset the second run would start at 31 and its texts would differ from the
    // first.
    r.beforeRun = [counter](TReport &) { *counter = 0; };
    r.detail.beforePrint = [counter](TReportBand &band, const TDataRow &) {
        // The item gets fixed text and its field is cleared so that the number is printed instead
        // of the row's name. The lookup uses the item's name, which stays, so it works again for
        // the next row.
        band.item(QStringLiteral("NAME"))->text = QString::number(++*counter);
        band.item(QStringLiteral("NAME"))->field.clear();
        return true;
    };
    // Thirty rows spill three labels onto a second page, so the page comparison is meaningful.
    // Both runs use this one source, so each must begin again at its first row.
    TRowVectorSource rows(Rows(30));
    const auto a = TextsOf(RenderPages(r, rows));
    const auto b = TextsOf(RenderPages(r, rows));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(a[i].rect, b[i].rect);
        EXPECT_EQ(a[i].page, b[i].page);
    }
    EXPECT_EQ(a.back().text, QStringLiteral("30"));
}

TEST(ReportEngineTest, PaintedGeometryIsTheSameAtEveryResolution)
{
    TReport r = LabelSheet();
    // Only 24 mm remain between the margins, less than the 29.9 mm band, so this also relies on a
    // band too tall for an empty page still being placed on it. The box ends at 14 + 0.5 + 28 =
    // 42.5 mm, within the page.
    r.pageSize = QSizeF(80, 50); // small, so 1200 dpi stays small in memory
    r.columns = 1;
    TReportItem box;
    box.kind = TReportItem::Kind::Box;
    // The box encloses the name text, so its outline alone decides the extent measured below.
    box.rect = QRectF(0.5, 0.5, 60, 28);
    box.penWidth = 0.3;
    r.detail.add(box);
    TRowVectorSource rows(Rows(1));
    const auto pages = RenderPages(r, rows);
    ASSERT_EQ(pages.size(), 1u);
    // The ink's extent in millimetres, measured on each rendering.
    const auto extent = [&](int dpi) {
        const QImage img = RenderPageImage(pages[0], dpi);
        // The minimum starts past the image and the maximum below zero, so the first dark pixel
        // sets all four. Pixels lighter than mid-grey are ignored, which keeps faint smoothed
        // edges out of the measurement.
        int minX = img.width(), minY = img.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qGray(line[x]) < 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        }
        const double mm = 25.4 / dpi;
        return QRectF(minX * mm, minY * mm, (maxX - minX) * mm, (maxY - minY) * mm);
    };
    const QRectF at300 = extent(300);
    // Margin plus box offset gives 7.5 and 14.5 mm; the tolerance leaves room for the pen width
    // and for rounding to whole pixels.
    EXPECT_NEAR(at300.left(), 7.5, 0.3);
    EXPECT_NEAR(at300.top(), 14.5, 0.3);
    for (int dpi : { 600, 1200 }) {
        const QRectF e = extent(dpi);
        // A pixel at 300 dpi is about 0.085 mm, so 0.2 mm allows little more than two of them.
        // Checking right and bottom as well catches a scale error that the near corner would
        // hardly show.
        EXPECT_NEAR(e.left(), at300.left(), 0.2) << dpi;
        EXPECT_NEAR(e.top(), at300.top(), 0.2) << dpi;
        EXPECT_NEAR(e.right(), at300.right(), 0.2) << dpi;
        EXPECT_NEAR(e.bottom(), at300.bottom(), 0.2) << dpi;
    }
}
