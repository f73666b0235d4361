/*
 * Describes three small reports as bands of items, and turns grid cells or memo text into rows for
 * such reports. The builders print nothing: they place items in pixels through TBandWriter and
 * convert band heights to millimetres. Headings are fixed while building, whereas column values
 * are functions that get their row later, during the run. The ledger's callbacks also share one
 * set of running sums, which come out right only in the order run start, month header, detail
 * rows, month footer.
 */
#include "unMemoReports.h"

#include "dbCursorTableModel.h"
#include "unBandWriter.h"
#include "unSubfunction.h"

#include <memory>

namespace
{

const QString kGulim = QStringLiteral("굴림");

// An amount column: "0" and empty print nothing.
QString AmountText(const TDataRow &r, const QString &field)
{
    // Only the exact text "0" counts as zero here, so "0.0" is still formatted as an amount. Text
    // that is not a number prints as it stands.
    const QString t = r.text(field).trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        return {};
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? FormatMoney("%16.0f", v) : t;
}

// Empty text or text that is no number converts to 0 and so adds nothing to a sum. A fraction is
// cut off row by row, before adding: 1.9 counts as 1.
qint64 AmountOf(const TDataRow &r, const QString &field)
{
    return qint64(r.text(field).trimmed().toDouble());
}

} // namespace

std::vector<TDataRow> ModelRows(db::CursorTableModel &model)
{
    // Must come before rowCount(), which sizes and bounds the loop below.
    model.fetchAll();
    const QStringList names = model.columnNames();
    // One name table serves all the rows. The values are appended in the same column order, since
    // a value belongs to the name at its index.
    const auto shared = TDataRow::makeNames(names);
    std::vector<TDataRow> rows;
    rows.reserve(size_t(model.rowCount()));
    for (int r = 0; r < model.rowCount(); ++r) {
        QVector<QVariant> values;
        values.reserve(names.size());
        for (int c = 0; c < names.size(); ++c) {
            values << model.data(model.index(r, c), Qt::DisplayRole);
        }
        rows.emplace_back(shared, std::move(values));
    }
    return rows;
}

TReport BuildMemoListReport(const TPrintSetup &setup, const QString &title, const QString &office)
{
    TReport r;
    r.name = QStringLiteral("간편메모란 리스트");
    r.printEmpty = true;
    // The margins are set before BandWidthPx() takes the width from the report; the right-hand
    // items are placed from that width.
    ApplySetupMargins(r, setup[kPrnGeneral]);
    const QString face = GeneralPrintFace(setup);
    const double width = BandWidthPx(r);

    r.title.height = PxToMm(60);
    TBandWriter t(r.title, kGulim);
    t.text(0, 0, width, title.trimmed().isEmpty() ? QStringLiteral("간편메모란 리스트") : title.trimmed(), { 22, true },
         Qt::AlignHCenter)
        .name = QStringLiteral("qlabTitle");
    t.text(0, 36, width / 2, office.trimmed(), { 12 }).name = QStringLiteral("qlabOffice");
    t.text(width - 150, 36, 150, {}, { 12 }, Qt::AlignRight).system = TReportItem::System::Date;

    r.columnHeader.height = PxToMm(24);
    r.columnHeader.fill = QColor(218, 244, 254);
    TBandWriter h(r.columnHeader, kGulim);
    h.text(4, 4, 200, QStringLiteral("제  목"), { 12, true });
    h.text(214, 4, width - 214, QStringLiteral("내  용"), { 12, true });

    // The memo's particulars on the left; its title, a rule as wide as the
    // title, and the text that grows the band on the right.
    r.detail.height = PxToMm(112);
    // The memo's values use the face from the setup; the captions get a writer of their own below
    // to stay in the fixed face.
    TBandWriter d(r.detail, face);
    d.rule(0, 0, width, 0);
    const std::pair<const char16_t *, std::function<QString(const TDataRow &)>> lines[] = {
        { u"이름:", TrimmedField("NAME") },
        { u"구분:", TrimmedField("MMGUBUN") },
        { u"진행상태:", TrimmedField("MMSTATE") },
        { u"약속일:", TrimmedField("NEXTDATE") },
        { u"등록일:",
            [](const TDataRow &row) {
                const QString both = row.text(QStringLiteral("WDATE")).trimmed() + QLatin1Char(' ')
                    + row.text(QStringLiteral("WTIME")).trimmed();
                // The outer trim removes the joining blank when the date or the time is empty.
                return both.trimmed();
            } },
    };
    // Five lines of 20 px from 6 start at 6, 26, 46, 66 and 86 and end at 106, inside the 112 px
    // band. A sixth line would need a higher band.
    double y = 6;
    for (const auto &[caption, value] : lines) {
        TBandWriter(r.detail, kGulim).text(4, y, 60, QString::fromUtf16(caption), { 11 });
        d.expr(64, y, 140, value, { 11 });
        y += 20;
    }
    // The values on the left end at 64 + 140 = 204, which leaves a gap of 10 px. The same 214
    // places the content heading in the column header, so change both together.
    const double x = 214, w = width - 214;
    d.field(x, 6, w, QStringLiteral("TITLE"), { 12, true });
    d.rule(x, 24, w, 0);
    TReportItem &doc = d.field(x, 30, w, QStringLiteral("DOC"), { 11 });
    // From 30 the box reaches 106, level with the end of the left-hand lines.
    doc.rect.setHeight(PxToMm(76));
    doc.wordWrap = true;
    doc.stretch = true;
    doc.align = Qt::AlignLeft | Qt::AlignTop;
    return r;
}

std::vector<TDataRow> MemoParagraphRows(const QString &text)
{
    static const auto names = TDataRow::makeNames({ QStringLiteral("LINE") });
    QString plain = text;
    // The pairs go first; otherwise the next replacement would make two breaks of each.
    // "a\r\nb\rc" gives the three rows a, b and c.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::vector<TDataRow> rows;
    // Empty parts are kept, so blank lines of the memo stay as rows, and an empty memo gives one
    // row with an empty LINE.
    for (const QString &line : plain.split(QLatin1Char('\n'))) {
        rows.emplace_back(names, QVector<QVariant> { line });
    }
    return rows;
}

TReport BuildSingleMemoReport(const QString &name, const QString &office)
{
    TReport r;
    r.name = QStringLiteral("메모란을 프린트 하고 있습니다.");
    r.printEmpty = true;
    const double width = BandWidthPx(r);
    r.pageHeader.height = PxToMm(40);
    TBandWriter p(r.pageHeader, kGulim);
    p.text(0, 0, width, QStringLiteral("메모사항"), { 22, true }, Qt::AlignHCenter);
    p.rule(0, 36, width, 0);

    r.title.height = PxToMm(36);
    TBandWriter t(r.title, kGulim);
    t.text(0, 8, 60, QStringLiteral("이름 :"), { 12 });
    t.text(60, 8, width / 2 - 60, name.trimmed(), { 12, true }).name = QStringLiteral("qlabName");
    t.text(width / 2, 8, 60, QStringLiteral("소속 :"), { 12 });
    t.text(width / 2 + 60, 8, width / 2 - 60, office.trimmed(), { 12, true }).name = QStringLiteral("qlabOffice");

    // One line of the size 12 text, 12 * 1.35 = 16.2 px; a paragraph that wraps relies on the
    // stretch set below.
    r.detail.height = PxToMm(12 * 1.35);
    TReportItem &line = TBandWriter(r.detail, kGulim).field(0, 0, width, QStringLiteral("LINE"), { 12 });
    line.wordWrap = true;
    line.stretch = true;
    line.align = Qt::AlignLeft | Qt::AlignTop;
    return r;
}

QString CashPeriodText(const TCashReportInfo &info)
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("출력구간: %1 부터 %2 까지").arg(info.from.toString(f), info.to.toString(f));
}

TReport BuildCashReport(const TCashReportInfo &info, bool monthSums)
{
    TReport r;
    r.name = QStringLiteral("입금/출금 원장 출력");
    // A4 landscape, set before the width is taken from the report.
    r.pageSize = QSizeF(297.0, 210.0);
    r.printEmpty = true;
    const double width = BandWidthPx(r);

    // The running number and the month's sums of one run.
    struct Sums {
        int number = 0;
        qint64 in = 0, out = 0;
    };
    // Shared ownership, because the callbacks below outlive this function inside the returned
    // report. Copies of the report share the same sums.
    auto sums = std::make_shared<Sums>();
    // Without this reset a second run of the same report would go on numbering where the first one
    // ended.
    r.beforeRun = [sums](TReport &) { *sums = Sums(); };

    r.pageHeader.height = PxToMm(62);
    TBandWriter p(r.pageHeader, kGulim);
    p.text(0, 0, width, QStringLiteral("입/출금 원장 리스트"), { 22, true }, Qt::AlignHCenter);
    p.text(0, 38, width / 2, CashPeriodText(info), { 12 }).name = QStringLiteral("qlabTime");
    p.text(width - 260, 38, 150, {}, { 12 }, Qt::AlignRight).system = TReportItem::System::Date;
    p.text(width - 100, 38, 100, {}, { 12 }, Qt::AlignRight).system = TReportItem::System::PageNumber;

    const auto amount = [](const char *field) {
        return [f = QString::fromLatin1(field)](const TDataRow &row) { return AmountText(row, f); };
    };
    // The number cell only reads the counter; the detail's beforePrint raises it, so the first row
    // shows 1.
    const QVector<double> at = AddListColumns(r, kGulim,
        { { QStringLiteral("No"), 40, [sums](const TDataRow &) { return QString::number(sums->number); } },
            { QStringLiteral("날 자"), 90, TrimmedField("INOUTDAY") },
            { QStringLiteral("입/출"), 50, TrimmedField("INOUT") },
            { QStringLiteral("계  정"), 110, TrimmedField("CASHITEM") },
            { QStringLiteral("내  역"), 250, TrimmedField("DOC") },
            { QStringLiteral("입금(원)"), 110, amount("INMONEY"), Qt::AlignRight },
            { QStringLiteral("출금(원)"), 110, amount("OUTMONEY"), Qt::AlignRight },
            { QStringLiteral("결재방법"), 80, TrimmedField("CASH") },
            { QStringLiteral("고객명"), 80, TrimmedField("NAME") },
            { QStringLiteral("업체명"), 0, TrimmedField("OFFICE") } });
    // The entries of the INMONEY and OUTMONEY columns, by their index in the list above. A column
    // inserted before them shifts both, and the totals below are placed by them.
    const double inX = at[5], outX = at[6];
    TBandWriter d(r.detail, kGulim);
    d.rule(0, 19, width, 0, QColor(190, 190, 190));
    r.detail.beforePrint = [sums](TReportBand &, const TDataRow &row) {
        ++sums->number;
        sums->in += AmountOf(row, QStringLiteral("INMONEY"));
        sums->out += AmountOf(row, QStringLiteral("OUTMONEY"));
        return true;
    };

    TReportGroup month;
    // For a day written yyyy-mm-dd the first seven characters are year and month. The rows must
    // come in date order so that a month's rows stand together; the header prints the same text as
    // the key.
    month.key = [](const TDataRow &row) { return row.text(QStringLiteral("INOUTDAY")).trimmed().left(7); };
    month.header.height = PxToMm(22);
    TBandWriter(month.header, kGulim)
        .expr(2, 3, 200, [](const TDataRow &row) { return row.text(QStringLiteral("INOUTDAY")).trimmed().left(7); },
            { 12, true })
        .name = QStringLiteral("Yearmonth");
    // The sums restart with each month (a footer may be laid out twice when
    // it moves to the next page, so it only reads them).
    month.header.beforePrint = [sums](TReportBand &, const TDataRow &) {
        // The running number is left alone and goes on across the months.
        sums->in = sums->out = 0;
        return true;
    };
    month.footer.height = PxToMm(24);
    TBandWriter f(month.footer, kGulim);
    f.text(inX - 200, 3, 190, QStringLiteral("월별 합계"), { 12, true }, Qt::AlignRight);
    // Read when the footer is laid out, after the month's rows were added; a fixed text would
    // freeze the sum at 0 while building.
    f.expr(inX + 2, 3, 106, [sums](const TDataRow &) { return FormatMoney("%16.0f", double(sums->in)); }, { 12, true },
         Qt::AlignRight)
        .name = QStringLiteral("qlabMonth_in_sum");
    f.expr(outX + 2, 3, 106, [sums](const TDataRow &) { return FormatMoney("%16.0f", double(sums->out)); }, { 12, true },
         Qt::AlignRight)
        .name = QStringLiteral("qlabMonth_out_sum");
    // The month's income less its expense: 500000 in and 120000 out give 380000, and the result
    // can be negative.
    f.expr(outX + 126, 3, 200,
         [sums](const TDataRow &) { return FormatMoney("%16.0f", double(sums->in - sums->out)); }, { 12, true })
        .name = QStringLiteral("qlabMonth_cha");
    f.rule(0, 22, width, 0);
    // Without monthSums only the footer is held back; the grouping and the month header remain.
    month.footer.beforePrint = [monthSums](TReportBand &, const TDataRow &) { return monthSums; };
    // Moved only when both bands are complete, as items added to month afterwards would not reach
    // the report.
    r.groups.push_back(std::move(month));

    r.summary.height = PxToMm(34);
    TBandWriter s(r.summary, kGulim);
    s.rule(0, 2, width, 0);
    s.text(inX - 200, 8, 190, QStringLiteral("전체 합계"), { 13, true }, Qt::AlignRight);
    // The grand totals are ready texts from info, not the sums counted here, so the caller must
    // supply totals that match the rows.
    s.text(inX + 2, 8, 106, info.inMoney.trimmed(), { 13, true }, Qt::AlignRight).name = QStringLiteral("qlabInmoney");
    s.text(outX + 2, 8, 106, info.outMoney.trimmed(), { 13, true }, Qt::AlignRight).name = QStringLiteral("qlabOutmoney");
    s.text(outX + 126, 8, 120, info.balance.trimmed(), { 13, true }).name = QStringLiteral("qlabBalance");
    s.text(outX + 246, 8, width - outX - 246, QStringLiteral("(입금총액 - 출금총액)"), { 11 });
    return r;
}
