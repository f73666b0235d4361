/*
 * Builds the printed call list and the printed statistics with their chart, along with the rows
 * for them. Items are placed in pixels at 96 to the inch, while band heights are kept in
 * millimetres. Call rows come either from running a statement again or from a grid's model, and
 * both ways fill TIMES, which the list prints as a column. The call list is laid out anew at every
 * run because its margins can change; the chart report is laid out once with fixed margins.
 */
#include "unCtiLogReport.h"

#include "unBandWriter.h"
#include "unCtiLogQuery.h"
#include "unMemoReports.h"

namespace
{

const QString kGulim = QStringLiteral("굴림");

} // namespace

TCtiLogPrintSource::TCtiLogPrintSource(db::Database db, const QString &sql, const QVariantList &params)
    : m_rows(std::move(db), TListStatement { sql, params })
{
}

// GUBUN, CSTIME and CETIME are read by name, so the statement has to select them. LogSelect's text
// does, and its empty TIMES is the placeholder overwritten here.
bool TCtiLogPrintSource::next(TDataRow &row)
{
    if (!m_rows.next(row)) {
        return false;
    }
    row.set(QStringLiteral("TIMES"),
        TalkTimeText(row.text(QStringLiteral("GUBUN")).trimmed(), row.text(QStringLiteral("CSTIME")).trimmed(),
            row.text(QStringLiteral("CETIME")).trimmed()));
    return true;
}

// A model without TIMES gets it as an extra last column. The talk time is worked out from the
// row's own times in either case, so a TIMES value already in the model is replaced. An empty
// model returns at once.
std::vector<TDataRow> CallRowsForPrint(db::CursorTableModel &model)
{
    std::vector<TDataRow> rows = ModelRows(model);
    if (rows.empty()) {
        return rows;
    }
    QStringList names = model.columnNames();
    const bool computed = names.contains(QStringLiteral("TIMES"), Qt::CaseInsensitive);
    if (!computed) {
        names << QStringLiteral("TIMES");
    }
    // One set of names serves all the rows; the values below must follow the same order.
    const auto shared = TDataRow::makeNames(names);
    std::vector<TDataRow> out;
    out.reserve(rows.size());
    for (const TDataRow &r : rows) {
        QVector<QVariant> values;
        values.reserve(names.size());
        for (const QString &n : names) {
            values << r.value(n);
        }
        TDataRow row(shared, std::move(values));
        row.set(QStringLiteral("TIMES"),
            TalkTimeText(r.text(QStringLiteral("GUBUN")).trimmed(), r.text(QStringLiteral("CSTIME")).trimmed(),
                r.text(QStringLiteral("CETIME")).trimmed()));
        out.push_back(std::move(row));
    }
    return out;
}

namespace
{

// The bands in shares of the width between the margins.
void LayOutCtiLog(TReport &r, const QString &period)
{
    // The same report passes through here when it is built and again before each run; without
    // clearing the bands, every pass would add its items on top of the last.
    r.pageHeader = r.columnHeader = r.detail = r.pageFooter = TReportBand();
    const double width = BandWidthPx(r);
    r.pageHeader.height = PxToMm(78);
    TBandWriter p(r.pageHeader, kGulim);
    p.text(0, 0, 60, QStringLiteral("출력일자:"), { 12 });
    p.text(60, 0, 150, {}, { 12 }).system = TReportItem::System::Date;
    p.text(width - 160, 0, 80, QStringLiteral("Page No."), { 12 }, Qt::AlignRight);
    p.text(width - 76, 0, 76, {}, { 12 }).system = TReportItem::System::PageNumber;
    p.text(0, 18, width, QStringLiteral("통화내역"), { 24, true }, Qt::AlignHCenter);
    p.text(0, 56, 40, QStringLiteral("기간:"), { 12 });
    p.text(40, 56, width - 40, period, { 12 }).name = QStringLiteral("qlabTime");

    static const std::pair<const char *, const char16_t *> columns[] = {
        { "SUBAL", u"[수/발]" },
        { "TELNO", u"[전화번호]" },
        { "NAME", u"[이름]" },
        { "OFFICE", u"[회사]" },
        { "TIMES", u"[통화시간]" },
        { "CSTIME", u"[통화시각]" },
        { "DOC", u"주요내용" },
    };
    // One share per column, in the order of the columns above, adding up to 1. At a width of 1000
    // pixels, SUBAL gets 70 and DOC 310. A new column needs its own share, taken from the others.
    static const double shares[] = { 0.07, 0.13, 0.11, 0.15, 0.08, 0.15, 0.31 };
    std::vector<TListColumn> list;
    for (size_t i = 0; i < std::size(columns); ++i) {
        list.push_back({ QString::fromUtf16(columns[i].second), width * shares[i], TrimmedField(columns[i].first) });
    }
    AddListColumns(r, kGulim, list);
    TBandWriter d(r.detail, kGulim);
    d.rule(0, 19, width, 0, QColor(160, 160, 160));

    r.pageFooter.height = PxToMm(22);
    TBandWriter(r.pageFooter, kGulim).text(0, 4, width, QStringLiteral("Sorvanti 고객 (상세정보)"), { 11 }, Qt::AlignHCenter);
}

} // namespace

TReport BuildCtiLogReport(const QString &period, std::function<TPrintSetupRecord()> general)
{
    TReport r;
    r.name = QStringLiteral("통화 내역 출력중 ....");
    r.pageSize = QSizeF(297.0, 210.0);
    r.printEmpty = true;
    // The margins of the general print setup as they stand when each run starts.
    r.beforeRun = [general, period](TReport &run) {
        if (general) {
            ApplySetupMargins(run, general());
        }
        // The margins must be set first, since every width in the layout comes from the space
        // between them.
        LayOutCtiLog(run, period);
    };
    // Gives the report its bands before any run, measured with the margins it has now.
    LayOutCtiLog(r, period);
    return r;
}

// The three names are the fields the detail band of BuildCtiChartReport prints. An empty list
// gives no rows.
std::vector<TDataRow> StatCountRows(const QList<TStatCount> &counts)
{
    static const auto names
        = TDataRow::makeNames({ QStringLiteral("NO"), QStringLiteral("ITEMTITLE"), QStringLiteral("ITEMCOUNT") });
    std::vector<TDataRow> rows;
    rows.reserve(size_t(counts.size()));
    for (qsizetype i = 0; i < counts.size(); ++i) {
        rows.emplace_back(names,
            QVector<QVariant> { QString::number(i + 1), counts[i].title, QString::number(counts[i].count) });
    }
    return rows;
}

TReport BuildCtiChartReport(const QString &title, const QString &office, const QImage &chart)
{
    TReport r;
    r.name = QStringLiteral("데이타 (그래프)  출력");
    // 15 mm on either side of a 210 mm page leave 180 mm, the width of the chart. Two columns with
    // 4 mm between them are then 88 mm each.
    r.margins = QMarginsF(15, 20, 15, 20);
    r.columns = 2;
    r.columnGap = 4;
    r.columnsDown = true;
    r.printEmpty = true;
    const double width = BandWidthPx(r);
    const double colW = r.columnWidth() * 96 / 25.4;
    const double gap = r.columnGap * 96 / 25.4;

    // 44 pixels, about 11.6 mm, hold the title text above the picture; 100 mm of chart and 4 mm of
    // space follow, about 115.6 mm in all.
    r.title.height = PxToMm(44) + kChartReportHeightMm + 4;
    TBandWriter t(r.title, kGulim);
    t.text(0, 4, width, title, { 22, true }, Qt::AlignHCenter).name = QStringLiteral("qlabTitle");
    TReportItem &picture = t.image(0, 44, kChartReportWidthMm * 96 / 25.4, kChartReportHeightMm * 96 / 25.4,
        QStringLiteral("chart"));
    picture.image = chart;

    r.columnHeader.height = PxToMm(24);
    TBandWriter h(r.columnHeader, kGulim);
    // The header band runs across both columns, so its labels are drawn twice, the second time
    // shifted by colW + gap. The detail band is laid out for a single column with the same offsets
    // (2, 44, colW - 76); change them together.
    for (int c = 0; c < 2; ++c) {
        const double x = c * (colW + gap);
        h.text(x + 2, 3, 40, QStringLiteral("No"), { 12, true });
        h.text(x + 44, 3, colW - 120, QStringLiteral("구분"), { 12, true }).name = QStringLiteral("qlabItem");
        h.text(x + colW - 76, 3, 74, QStringLiteral("집계"), { 12, true }, Qt::AlignRight);
        h.rule(x, 22, colW, 0);
    }
    r.detail.height = PxToMm(20);
    TBandWriter d(r.detail, kGulim);
    d.field(2, 2, 40, QStringLiteral("NO"), { 11 });
    d.field(44, 2, colW - 120, QStringLiteral("ITEMTITLE"), { 11 });
    d.field(colW - 76, 2, 74, QStringLiteral("ITEMCOUNT"), { 11 }, Qt::AlignRight);

    r.pageFooter.height = PxToMm(22);
    TBandWriter(r.pageFooter, kGulim).text(0, 4, width, office, { 11 }, Qt::AlignRight).name = QStringLiteral("qlabOffice");
    return r;
}
