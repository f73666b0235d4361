/*
 * Lays out the margins, header, footer and list columns shared by reports, placing items in pixels
 * at 96 per inch while bands are sized in millimetres. Widths are taken from the margins at the
 * moment of the call, so margins must be set before furniture or columns are added.
 */
#include "unBandWriter.h"

double BandWidthPx(const TReport &r)
{
    // A 210 mm page with 10 mm side margins gives 190 * 96 / 25.4, about 718 pixels.
    return (r.pageSize.width() - r.margins.left() - r.margins.right()) * 96 / 25.4;
}

void ApplySetupMargins(TReport &r, const TPrintSetupRecord &g)
{
    r.margins = QMarginsF(g.pg_left, g.pg_top, g.pg_right, g.pg_bottom);
}

void AddPageHeader(TReport &r, const QString &title, double titlePx, const QString &face)
{
    // Low enough that the detail sheet keeps three customers a page.
    r.pageHeader.height = PxToMm(42);
    TBandWriter w(r.pageHeader, face);
    const double width = BandWidthPx(r);
    TReportItem &date = w.text(0, 24, 150, {}, { 11 });
    date.system = TReportItem::System::Date;
    TReportItem &page = w.text(width - 100, 24, 100, {}, { 11 }, Qt::AlignRight);
    page.system = TReportItem::System::PageNumber;
    TReportItem &t = w.text(0, 0, width, title, { titlePx, true }, Qt::AlignHCenter);
    // Replaces the writer's face for the title; the face passed in reaches just the date and page
    // number.
    t.font.family = QStringLiteral("맑은 고딕");
    w.rule(0, 40, width, 0);
}

void AddPageFooter(TReport &r, const QString &text)
{
    r.pageFooter.height = PxToMm(20);
    TBandWriter(r.pageFooter, QStringLiteral("굴림")).text(0, 2, BandWidthPx(r), text, { 11 }, Qt::AlignRight);
}

QString GeneralPrintFace(const TPrintSetup &setup)
{
    const QString &face = setup[kPrnGeneral].lab_font_name;
    return face.isEmpty() ? QStringLiteral("굴림체") : face;
}

QVector<double> AddListColumns(TReport &r, const QString &face, const std::vector<TListColumn> &columns)
{
    const double width = BandWidthPx(r);
    r.columnHeader.height = PxToMm(24);
    r.columnHeader.fill = QColor(218, 244, 254);
    r.detail.height = PxToMm(20);
    TBandWriter h(r.columnHeader, face);
    TBandWriter d(r.detail, face);
    QVector<double> lefts;
    double x = 0;
    for (const TListColumn &c : columns) {
        // With 718 pixels and widths 100, 200 and 0, the left edges are 0, 100 and 300 and the
        // last column gets 418. A zero width belongs last, since a later column would start at the
        // right margin.
        const double w = c.width > 0 ? c.width : width - x;
        h.text(x + 2, 4, w - 4, c.title, { 12, true }, c.align);
        d.expr(x + 2, 2, w - 4, c.value, { 11 }, c.align);
        lefts << x;
        x += w;
    }
    return lefts;
}

std::function<QString(const TDataRow &)> TrimmedField(const char *field)
{
    // The lambda owns its copy of the name, so it does not depend on the caller's pointer.
    return [f = QString::fromLatin1(field)](const TDataRow &r) { return r.text(f).trimmed(); };
}
