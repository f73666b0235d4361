/*
 * Lays a report's bands out on pages and passes finished pages to a sink. RunReport installs the
 * font substitutes, then a TRun copies the report, restarts the source and pulls rows: a change of
 * group key closes and opens groups, then the detail, its sub-details and its child bands follow.
 * A band goes through prepare(), which resolves texts and height on a copy, then a page-break
 * check, then place(), which turns it into page items. m_y, m_column and m_rowHeight hold the
 * position these steps share. A sink that returns false ends the run.
 */
#include "unReport.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBoundaryFinder>

#include <cmath>
#include <mutex>

// ---- rows -----------------------------------------------------------------------

std::shared_ptr<const TDataRow::Names> TDataRow::makeNames(const QStringList &names)
{
    auto index = std::make_shared<Names>();
    for (int i = 0; i < names.size(); ++i) {
        // A repeated name keeps its last column: for OID, NAME, OID the index gives OID 2, and the
        // first OID can no longer be reached by name.
        index->insert(names.at(i).toUpper(), i);
    }
    return index;
}

TDataRow TDataRow::fromPairs(const std::vector<std::pair<QString, QVariant>> &pairs)
{
    QStringList names;
    QVector<QVariant> values;
    for (const auto &[name, value] : pairs) {
        names << name;
        values << value;
    }
    return TDataRow(makeNames(names), std::move(values));
}

int TDataRow::indexOf(const QString &field) const
{
    return m_names ? m_names->value(field.toUpper(), -1) : -1;
}

bool TDataRow::has(const QString &field) const
{
    return indexOf(field) >= 0;
}

QVariant TDataRow::value(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && i < m_values.size() ? m_values.at(i) : QVariant();
}

QString TDataRow::text(const QString &field) const
{
    QString s = value(field).toString();
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) {
        s.chop(1);
    }
    return s;
}

void TDataRow::set(const QString &field, const QVariant &value)
{
    const int i = indexOf(field);
    if (i >= 0 && i < m_values.size()) {
        m_values[i] = value;
    }
}

bool TRowVectorSource::next(TDataRow &row)
{
    if (m_pos >= m_rows.size()) {
        return false;
    }
    row = m_rows[m_pos++];
    return true;
}

TReportItem *TReportBand::item(const QString &name)
{
    for (TReportItem &i : items) {
        if (i.name == name) {
            return &i;
        }
    }
    return nullptr;
}

TReportItem &TReportBand::add(TReportItem item)
{
    items.push_back(std::move(item));
    return items.back();
}

double TReport::columnWidth() const
{
    const double content = pageSize.width() - margins.left() - margins.right();
    // Gaps lie between columns: with 180 mm of content, 3 columns and a gap of 3 mm, a column is
    // (180 - 6) / 3 = 58 mm wide. Zero columns count as one, and the width stays at least 1 mm.
    const int n = std::max(1, columns);
    return std::max(1.0, (content - columnGap * (n - 1)) / n);
}

QStringList TReportPage::texts() const
{
    QStringList out;
    for (const TPageItem &i : items) {
        if (i.kind == TReportItem::Kind::Text && !i.lines.isEmpty()) {
            out << i.lines.join(QLatin1Char('\n'));
        }
    }
    return out;
}

// ---- measuring --------------------------------------------------------------------

namespace {

// Every measure is taken at this resolution, whatever the target device.
constexpr int kReferenceDpi = 1200;
constexpr double kRefDotsPerMm = kReferenceDpi / 25.4;

const QImage &ReferenceDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(kReferenceDpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(kReferenceDpi / 0.0254)));
        return img;
    }();
    return device;
}

QFont ToQFont(const TItemFont &f)
{
    QFont font(f.family);
    // QFont rejects a size of zero or less, so such a size becomes 9 points. The painting code has
    // the same fallback, and the two must agree or drawn text would not match its measured width.
    font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 9.0);
    font.setBold(f.bold);
    return font;
}

// Metrics of the few fonts a report uses, kept: a label run measures every
// item of every label.
const QFontMetricsF &Metrics(const TItemFont &f)
{
    // One cache per thread, so no lock is needed. The returned reference points into the hash and
    // may not outlive the next insert, so finish with one font before asking for another.
    thread_local QHash<QString, QFontMetricsF> cache;
    const QString key = QStringLiteral("%1|%2|%3").arg(f.family).arg(f.pointSize).arg(f.bold);
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        it = cache.insert(key, QFontMetricsF(ToQFont(f), &ReferenceDevice()));
    }
    return *it;
}

// Positions after each whole character (grapheme cluster).
QVector<int> CharacterEnds(const QString &text)
{
    QVector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0) {
        ends << finder.position();
    }
    return ends;
}

} // namespace

double TextWidthMm(const QString &text, const TItemFont &font)
{
    return Metrics(font).horizontalAdvance(text) / kRefDotsPerMm;
}

double LineHeightMm(const TItemFont &font)
{
    return Metrics(font).height() / kRefDotsPerMm;
}

QString CutToWidthMm(const QString &text, const TItemFont &font, double width)
{
    const QFontMetricsF &fm = Metrics(font);
    // The extra half dot, about 0.01 mm, absorbs rounding, so a width that was itself measured
    // from the text does not cut its last character.
    const double limit = width * kRefDotsPerMm + 0.5;
    if (fm.horizontalAdvance(text) <= limit) {
        return text;
    }
    const QVector<int> ends = CharacterEnds(text);
    // Binary search over the cluster ends for the longest prefix within the limit, which assumes
    // that a longer prefix is not narrower. best stays 0, and the result empty, when even the
    // first cluster is too wide.
    int lo = 0, hi = int(ends.size()) - 1, best = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fm.horizontalAdvance(text.left(ends[mid])) <= limit) {
            best = ends[mid];
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return text.left(best);
}

QStringList WrapToWidthMm(const QString &text, const TItemFont &font, double width)
{
    QStringList out;
    const QFontMetricsF &fm = Metrics(font);
    const double limit = width * kRefDotsPerMm + 0.5;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString para = paragraph;
        if (para.endsWith(QLatin1Char('\r'))) {
            para.chop(1);
        }
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        while (!para.isEmpty()) {
            if (fm.horizontalAdvance(para) <= limit) {
                out << para;
                break;
            }
            QString head = CutToWidthMm(para, font, width);
            if (head.isEmpty()) { // not even one character fits: print it anyway
                // Without this the remainder would not shrink and the loop would not end.
                head = para.left(CharacterEnds(para).value(0, 1));
            }
            // Moves a cut inside a word back to the last space: if "aaa bb" fits of "aaa bbb", the
            // line is "aaa" and "bbb" follows. No step back is needed when the next character is a
            // space. A space at index 0 does not count, as it would give an empty line.
            const int space = head.lastIndexOf(QLatin1Char(' '));
            if (space > 0 && head.size() < para.size() && para.at(head.size()) != QLatin1Char(' ')) {
                head = head.left(space);
            }
            out << head;
            para = para.mid(head.size());
            while (para.startsWith(QLatin1Char(' '))) {
                para.remove(0, 1);
            }
        }
    }
    return out;
}

void InstallReportFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString gothic = QStringLiteral("NanumGothic");
        const QString coding = QStringLiteral("NanumGothicCoding");
        const QString myeongjo = QStringLiteral("NanumMyeongjo");
        const std::pair<const char16_t *, QString> map[] = {
            { u"굴림", gothic },
            { u"돋움", gothic },
            { u"맑은 고딕", gothic },
            { u"Tahoma", gothic },
            { u"굴림체", coding },
            { u"돋움체", coding },
            { u"바탕", myeongjo },
            { u"바탕체", myeongjo },
            { u"궁서", myeongjo },
            { u"궁서체", myeongjo },
        };
        for (const auto &[face, font] : map) {
            QFont::insertSubstitutions(QString::fromUtf16(face), { font, gothic });
        }
    });
}

// ---- the run --------------------------------------------------------------------

namespace {

// State of one run, used once. It works on its own copy of the report but holds the source and the
// sink by reference, so both must outlive it. The date is taken once, so pages printed across
// midnight show the same day.
class TRun
{
public:
    TRun(const TReport &report, IReportSource &source, const TPageSink &sink)
        : m_report(report)
        , m_source(source)
        , m_sink(sink)
        , m_date(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))
    {
    }

    TRunStats run();

private:
    struct Prepared {
        TReportBand band;
        double height = 0;
    };

    bool prepare(const TReportBand &tmpl, const TDataRow &row, double width, Prepared &out);
    void place(const Prepared &p, double x, double y, double width);
    void startPage();
    bool finishPage();
    void flushRow();
    bool placeFull(const TReportBand &tmpl, const TDataRow &row);
    bool placeDetail(const TDataRow &row);
    bool placeAfterDetail(const TDataRow &row);
    double bottomLimit() const;

    TReport m_report;
    IReportSource &m_source;
    const TPageSink &m_sink;
    QString m_date;
    TRunStats m_stats;
    TReportPage m_page;
    bool m_pageOpen = false;
    int m_pageIndex = -1;
    double m_y = 0;
    double m_contentTop = 0;
    int m_column = 0;
    double m_rowHeight = 0;
    bool m_stopped = false;
    // Pages finished before any data printed wait here, so a run without
    // data never reaches the printer.
    std::vector<TReportPage> m_held;
    TDataRow m_lastRow;
};

// Fills out with a copy of the band ready to be placed, so changes by the hook and below leave the
// template as it was. Returns false for an absent band or one its hook suppresses; out is then not
// to be placed.
bool TRun::prepare(const TReportBand &tmpl, const TDataRow &row, double width, Prepared &out)
{
    if (tmpl.isEmpty()) {
        return false;
    }
    out.band = tmpl;
    if (out.band.beforePrint && !out.band.beforePrint(out.band, row)) {
        return false;
    }
    double height = out.band.height;
    for (TReportItem &item : out.band.items) {
        if (!item.visible || item.kind != TReportItem::Kind::Text) {
            continue;
        }
        QString text = item.text;
        // A system value wins over expr, expr over field, and field over the item's own text. The
        // hook has run by now, so text it sets shows only on an item without the other three.
        if (item.system == TReportItem::System::PageNumber) {
            text = QString::number(m_pageIndex + 1);
        } else if (item.system == TReportItem::System::Date) {
            text = m_date;
        } else if (item.expr) {
            text = item.expr(row);
        } else if (!item.field.isEmpty()) {
            text = row.text(item.field);
        }
        item.text = text;
        if (item.rect.width() <= 0 && !item.autoSize) {
            item.rect.setRight(width);
        }
        if (item.autoSize) {
            const double w = TextWidthMm(text, item.font);
            const double old = item.rect.width();
            if (item.align & Qt::AlignRight) {
                item.rect.setLeft(item.rect.right() - w);
            } else if (item.align & Qt::AlignHCenter) {
                // Keeps the centre: left 10 and width 40 with a text 20 wide gives left 10 + (40 -
                // 20) / 2 = 20, so the middle stays at 30.
                item.rect.setLeft(item.rect.left() + (old - w) / 2);
                item.rect.setWidth(w);
            } else {
                item.rect.setWidth(w);
            }
        }
        if (item.stretch && item.wordWrap) {
            const double lh = LineHeightMm(item.font);
            const int n = int(WrapToWidthMm(text, item.font, item.rect.width()).size());
            if (n * lh > item.rect.height()) {
                const double grow = n * lh - item.rect.height();
                item.rect.setHeight(n * lh);
                // The band grows by the largest growth among its items, not by their sum. A 6 mm
                // band whose 5 mm item needs 3 lines of 4 mm grows by 12 - 5 = 7 to 13 mm; another
                // item growing by 3 changes nothing.
                height = std::max(height, out.band.height + grow);
            }
        }
    }
    out.height = height;
    return true;
}

void TRun::place(const Prepared &p, double x, double y, double width)
{
    if (p.band.fill.alpha() > 0) {
        TPageItem fill;
        fill.kind = TReportItem::Kind::Box;
        fill.rect = QRectF(x, y, width, p.height);
        fill.fill = p.band.fill;
        fill.penWidth = 0;
        m_page.items.push_back(std::move(fill));
    }
    for (const TReportItem &item : p.band.items) {
        if (!item.visible) {
            continue;
        }
        TPageItem out;
        out.kind = item.kind;
        out.name = item.name;
        out.rect = item.rect.translated(x, y);
        out.font = item.font;
        out.color = item.color;
        out.align = item.align;
        out.penColor = item.penColor;
        out.penWidth = item.penWidth;
        out.fill = item.fill;
        if (item.kind == TReportItem::Kind::Image) {
            if (item.image.isNull()) {
                continue;
            }
            out.image = item.image;
        } else if (item.kind == TReportItem::Kind::Text) {
            if (item.text.isEmpty()) {
                continue;
            }
            out.lineHeight = LineHeightMm(item.font);
            const QStringList lines = item.wordWrap ? WrapToWidthMm(item.text, item.font, item.rect.width())
                                                    : item.text.split(QLatin1Char('\n'));
            // Without stretch, the whole lines that fit the item's height are kept, at least one.
            // The 0.05 forgives a slightly short item: 11.9 mm with 4 mm lines is 2.975, and
            // counts as 3.
            const int fit = item.stretch ? int(lines.size())
                                         : std::max(1, int(std::floor(item.rect.height() / out.lineHeight + 0.05)));
            for (int i = 0; i < lines.size() && i < fit; ++i) {
                out.lines << (item.autoSize ? lines[i] : CutToWidthMm(lines[i], item.font, item.rect.width()));
            }
        }
        m_page.items.push_back(std::move(out));
    }
}

double TRun::bottomLimit() const
{
    const double footer = m_report.pageFooter.isEmpty() ? 0 : m_report.pageFooter.height;
    return m_report.pageSize.height() - m_report.margins.bottom() - footer;
}

void TRun::startPage()
{
    m_page = TReportPage();
    m_page.size = m_report.pageSize;
    m_pageOpen = true;
    ++m_pageIndex;
    m_y = m_report.margins.top();
    m_column = 0;
    m_rowHeight = 0;
    const double width = m_report.pageSize.width() - m_report.margins.left() - m_report.margins.right();
    Prepared p;
    // The title prints once, under the first page's header.
    for (const TReportBand *b : { &m_report.pageHeader, &m_report.title, &m_report.columnHeader }) {
        // Bands here see m_lastRow. When a detail opens the page that is already the row being
        // printed; when a group header opens it, it is still the row before, or an empty row at
        // the start of the run.
        if ((b != &m_report.title || m_pageIndex == 0) && prepare(*b, m_lastRow, width, p)) {
            place(p, m_report.margins.left(), m_y, width);
            m_y += p.height;
        }
    }
    m_contentTop = m_y;
}

bool TRun::finishPage()
{
    if (!m_pageOpen) {
        return true;
    }
    const double width = m_report.pageSize.width() - m_report.margins.left() - m_report.margins.right();
    Prepared p;
    if (prepare(m_report.pageFooter, m_lastRow, width, p)) {
        place(p, m_report.margins.left(), m_report.pageSize.height() - m_report.margins.bottom() - p.height, width);
    }
    m_pageOpen = false;
    ++m_stats.pages;
    if (m_stats.dataRows == 0 && !m_report.printEmpty) {
        m_held.push_back(std::move(m_page));
        return true;
    }
    // The held pages are the first ones of the run, so their place in m_held is their page index.
    // They go to the sink ahead of the first page finished after a data row has been counted.
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (!m_sink(m_held[i], int(i))) {
            return false;
        }
    }
    m_held.clear();
    return m_sink(m_page, m_pageIndex);
}

void TRun::flushRow()
{
    if (m_column > 0 || m_rowHeight > 0) {
        // Across columns, a partly filled row is closed below its tallest cell, so that the next
        // full-width band starts under it.
        if (!m_report.columnsDown) {
            m_y += m_rowHeight;
        }
        m_column = 0;
        m_rowHeight = 0;
    }
}

// Places a full-width band, opening or breaking the page as needed. A suppressed band counts as
// success; false means the sink refused a page.
bool TRun::placeFull(const TReportBand &tmpl, const TDataRow &row)
{
    const double width = m_report.pageSize.width() - m_report.margins.left() - m_report.margins.right();
    if (!m_pageOpen) {
        startPage();
    }
    Prepared p;
    if (!prepare(tmpl, row, width, p)) {
        return true;
    }
    // Done after prepare(), so a suppressed band does not end a row of columns halfway.
    flushRow();
    // Without the m_contentTop test, a band taller than a page would leave a page with just
    // headers before it. The 1e-6 keeps rounding from forcing a break when the band fits exactly.
    if (m_y + p.height > bottomLimit() + 1e-6 && m_y > m_contentTop + 1e-6) {
        if (!finishPage()) {
            return false;
        }
        startPage();
        prepare(tmpl, row, width, p); // the page number may have changed
    }
    place(p, m_report.margins.left(), m_y, width);
    m_y += p.height;
    return true;
}

// Returns false just when the detail band is absent or suppressed, and the caller then skips what
// follows it. A sink refusal sets m_stopped and returns true, so the caller must check both.
bool TRun::placeDetail(const TDataRow &row)
{
    if (!m_pageOpen) {
        startPage();
    }
    const double colW = m_report.columnWidth();
    Prepared p;
    if (!prepare(m_report.detail, row, colW, p)) {
        return false;
    }
    const int cols = std::max(1, m_report.columns);
    // newPage is read from the prepared copy, so a hook can ask for it per row. A page with
    // nothing below its headers is used as it is.
    if (p.band.newPage && (m_y > m_contentTop + 1e-6 || m_column > 0)) {
        if (!finishPage()) {
            m_stopped = true;
            return true;
        }
        startPage();
    }
    if (m_report.columnsDown) {
        if (m_y + p.height > bottomLimit() + 1e-6 && m_y > m_contentTop + 1e-6) {
            ++m_column;
            m_y = m_contentTop;
            if (m_column >= cols) {
                m_column = 0;
                if (!finishPage()) {
                    m_stopped = true;
                    return true;
                }
                startPage();
            }
        }
        place(p, m_report.margins.left() + m_column * (colW + m_report.columnGap), m_y, colW);
        m_y += p.height;
    } else {
        // Tested at the first cell only, so the cells of a row stay on one page.
        if (m_column == 0 && m_y + p.height > bottomLimit() + 1e-6 && m_y > m_contentTop + 1e-6) {
            if (!finishPage()) {
                m_stopped = true;
                return true;
            }
            startPage();
        }
        place(p, m_report.margins.left() + m_column * (colW + m_report.columnGap), m_y, colW);
        m_rowHeight = std::max(m_rowHeight, p.height);
        if (++m_column >= cols) {
            m_y += m_rowHeight;
            m_column = 0;
            m_rowHeight = 0;
        }
    }
    ++m_stats.detailBands;
    if (!m_report.isPlaceholder || !m_report.isPlaceholder(row)) {
        ++m_stats.dataRows;
    }
    return true;
}

bool TRun::placeAfterDetail(const TDataRow &row)
{
    // A master without sub-rows prints no sub-detail header. That header and the child bands get
    // the master row, the sub-bands their own.
    for (const TSubDetail &sub : m_report.subDetails) {
        const std::vector<TDataRow> rows = sub.rows ? sub.rows(row) : std::vector<TDataRow>();
        if (rows.empty()) {
            continue;
        }
        if (!placeFull(sub.header, row)) {
            return false;
        }
        for (const TDataRow &r : rows) {
            if (!placeFull(sub.band, r)) {
                return false;
            }
        }
    }
    for (const TReportBand &child : m_report.detailChildren) {
        if (!placeFull(child, row)) {
            return false;
        }
    }
    return true;
}

TRunStats TRun::run()
{
    if (m_report.beforeRun) {
        m_report.beforeRun(m_report);
    }
    m_source.restart();
    const size_t groups = m_report.groups.size();
    std::vector<QString> keys(groups);
    bool first = true;
    TDataRow row;
    bool ok = true;
    while (ok && !m_stopped && m_source.next(row)) {
        // changed is the outermost group whose key differs; groups inside it restart too, even
        // when their own key is the same. With groups region and city, a new region closes city,
        // then region, and opens region, then city. On the first row it is 0, so the headers
        // print.
        size_t changed = groups;
        for (size_t g = 0; g < groups; ++g) {
            const QString k = m_report.groups[g].key ? m_report.groups[g].key(row) : QString();
            if (first || k != keys[g]) {
                changed = std::min(changed, g);
            }
            keys[g] = k;
        }
        if (!first) {
            for (size_t g = groups; g-- > changed;) {
                ok = ok && placeFull(m_report.groups[g].footer, m_lastRow);
            }
        }
        for (size_t g = changed; g < groups; ++g) {
            ok = ok && placeFull(m_report.groups[g].header, row);
        }
        first = false;
        // Set after the old groups' footers, which need the previous row, and before
        // placeDetail(), so a page opened there has this row in its headers.
        m_lastRow = row;
        if (placeDetail(row) && !m_stopped) {
            ok = ok && placeAfterDetail(row);
        }
    }
    // next() returns false for a failure as well as at the end, so the error is asked for here.
    // Rows already read are still closed with footers and summary.
    m_stats.error = m_source.error();
    if (ok && !m_stopped && !first) {
        for (size_t g = groups; g-- > 0;) {
            ok = ok && placeFull(m_report.groups[g].footer, m_lastRow);
        }
        ok = ok && placeFull(m_report.summary, m_lastRow);
    } else if (ok && first && m_report.printEmpty && m_stats.error.isEmpty()) {
        startPage();
        ok = placeFull(m_report.summary, m_lastRow);
    }
    if (ok && !m_stopped && m_pageOpen) {
        finishPage();
    }
    if (m_stats.dataRows == 0 && !m_report.printEmpty) {
        m_stats.pages = 0; // held pages are dropped: nothing without data is printed
    }
    return m_stats;
}

} // namespace

TRunStats RunReport(const TReport &report, IReportSource &source, const TPageSink &sink)
{
    // Must come before measuring: Metrics() keeps what it first measured for a font, so later
    // substitutes would not be used.
    InstallReportFontSubstitutes();
    TRun run(report, source, sink);
    return run.run();
}

std::vector<TReportPage> RenderPages(const TReport &report, IReportSource &source, TRunStats *stats)
{
    std::vector<TReportPage> pages;
    const TRunStats s = RunReport(report, source, [&pages](TReportPage &page, int) {
        pages.push_back(std::move(page));
        return true;
    });
    if (stats) {
        *stats = s;
    }
    return pages;
}
