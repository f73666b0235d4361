#pragma once
// Laying out a band's items in design pixels (96 per inch) as the reports
// are drawn, and the page furniture the built-in reports share.

#include "unPrintSetup.h"
#include "unReport.h"

#include <functional>

struct TCellFont {
    double px = 12;
    bool bold = false;
};

class TBandWriter
{
public:
    TBandWriter(TReportBand &band, QString face)
        : m_band(band)
        , m_face(std::move(face))
    {
    }
    TReportItem &text(double x, double y, double w, const QString &text, TCellFont f = {}, Qt::Alignment a = Qt::AlignLeft)
    {
        TReportItem i = base(x, y, w, f, a);
        i.text = text;
        return m_band.add(i);
    }
    TReportItem &field(double x, double y, double w, const QString &field, TCellFont f = {}, Qt::Alignment a = Qt::AlignLeft)
    {
        TReportItem i = base(x, y, w, f, a);
        i.name = field;
        i.field = field;
        return m_band.add(i);
    }
    TReportItem &expr(double x, double y, double w, std::function<QString(const TDataRow &)> e, TCellFont f = {},
        Qt::Alignment a = Qt::AlignLeft, const QString &name = {})
    {
        TReportItem i = base(x, y, w, f, a);
        i.name = name;
        i.expr = std::move(e);
        return m_band.add(i);
    }
    TReportItem &rule(double x, double y, double w, double h, QColor colour = Qt::black)
    {
        TReportItem i;
        i.kind = TReportItem::Kind::Line;
        i.rect = QRectF(PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(h));
        i.penColor = colour;
        i.penWidth = 0.15;
        return m_band.add(i);
    }
    TReportItem &box(double x, double y, double w, double h, QColor pen, QColor fill = Qt::transparent)
    {
        TReportItem i;
        i.kind = TReportItem::Kind::Box;
        i.rect = QRectF(PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(h));
        i.penColor = pen;
        i.penWidth = 0.2;
        i.fill = fill;
        return m_band.add(i);
    }
    TReportItem &image(double x, double y, double w, double h, const QString &name)
    {
        TReportItem i;
        i.name = name;
        i.kind = TReportItem::Kind::Image;
        i.rect = QRectF(PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(h));
        return m_band.add(i);
    }

private:
    TReportItem base(double x, double y, double w, TCellFont f, Qt::Alignment a) const
    {
        TReportItem i;
        i.rect = QRectF(PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(f.px * 1.35));
        i.font = { m_face, PxToPt(f.px), f.bold };
        i.align = a | Qt::AlignVCenter;
        return i;
    }
    TReportBand &m_band;
    QString m_face;
};

// The printable width between the margins, in design pixels.
double BandWidthPx(const TReport &r);
// Page margins from a print setup record (left, top, right, bottom).
void ApplySetupMargins(TReport &r, const TPrintSetupRecord &g);
// The page header of the customer reports: date, page number, title, rule.
void AddPageHeader(TReport &r, const QString &title, double titlePx, const QString &face);
// The footer text at the bottom right of every page.
void AddPageFooter(TReport &r, const QString &text);
// One column of a list: its heading, its width in design pixels (0: the rest
// of the line) and what each row shows in it.
struct TListColumn {
    QString title;
    double width = 0;
    std::function<QString(const TDataRow &)> value;
    Qt::Alignment align = Qt::AlignLeft;
};
// The tinted column header and a detail line of 20 pixels with the columns
// side by side; answers each column's left edge.
QVector<double> AddListColumns(TReport &r, const QString &face, const std::vector<TListColumn> &columns);
// The row's text of the field, trimmed.
std::function<QString(const TDataRow &)> TrimmedField(const char *field);

// The general print font (record 0), "굴림체" when none is set.
QString GeneralPrintFace(const TPrintSetup &setup);
