#pragma once
// The band-report engine: a report is a page setup and bands of items in
// millimetres; a run walks a row source, calls each band's hook, lays the
// bands out on pages and hands every finished page to a sink. The page list
// depends only on the report and the rows: text is measured on one fixed
// reference device, so preview, printer and PDF at any resolution get the
// same pages, and a run restarts from the report's template (its hooks and
// its before-run setup run again), so printing from the preview repeats the
// preview exactly.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// Report positions at design time are pixels at 96 per inch.
constexpr double PxToMm(double px)
{
    return px * 25.4 / 96.0;
}
// A font height given in pixels at design time, as points.
constexpr double PxToPt(double px)
{
    return px * 72.0 / 96.0;
}

// One row of a report's data: fields by name (case-blind), shared names.
class TDataRow
{
public:
    using Names = QHash<QString, int>; // upper-cased name -> column

    TDataRow() = default;
    TDataRow(std::shared_ptr<const Names> names, QVector<QVariant> values)
        : m_names(std::move(names))
        , m_values(std::move(values))
    {
    }
    static TDataRow fromPairs(const std::vector<std::pair<QString, QVariant>> &pairs);
    static std::shared_ptr<const Names> makeNames(const QStringList &names);

    bool isNull() const { return !m_names; }
    bool has(const QString &field) const;
    QVariant value(const QString &field) const;
    // The text with the padding of CHAR columns removed.
    QString text(const QString &field) const;
    void set(const QString &field, const QVariant &value); // only a field the row has

private:
    int indexOf(const QString &field) const;
    std::shared_ptr<const Names> m_names;
    QVector<QVariant> m_values;
};

// The rows of a run. restart() comes first in every run.
class IReportSource
{
public:
    virtual ~IReportSource() = default;
    virtual void restart() = 0;
    virtual bool next(TDataRow &row) = 0;
    // Why the rows could not be read (empty when nothing failed).
    virtual QString error() const { return {}; }
};

class TRowVectorSource : public IReportSource
{
public:
    explicit TRowVectorSource(std::vector<TDataRow> rows = {})
        : m_rows(std::move(rows))
    {
    }
    void restart() override { m_pos = 0; }
    bool next(TDataRow &row) override;
    std::vector<TDataRow> &rows() { return m_rows; }

private:
    std::vector<TDataRow> m_rows;
    size_t m_pos = 0;
};

struct TItemFont {
    QString family = QStringLiteral("굴림");
    double pointSize = 9.0;
    bool bold = false;
};

struct TReportItem {
    enum class Kind { Text, Box, Line, Image };
    enum class System { None, PageNumber, Date };

    QString name;
    Kind kind = Kind::Text;
    QRectF rect; // millimetres within the band
    QString text;
    QString field; // when set the text is the row's value
    std::function<QString(const TDataRow &)> expr; // when set the text is its value
    System system = System::None;
    TItemFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false; // lines broken at the item's width
    bool stretch = false; // with wordWrap: the item (and its band) grows to hold every line
    bool autoSize = false; // the width follows the text, kept at the side of its alignment
    bool visible = true;
    QColor penColor = Qt::black; // Box and Line
    double penWidth = 0.2; // millimetres; 0: no outline
    QColor fill = Qt::transparent;
    QImage image; // Image: stretched into the rect keeping its proportions, centred
};

struct TReportBand;
// A band's hook before each print: false suppresses the band (it takes no
// place). It may change the band's items for this print only.
using TBandHook = std::function<bool(TReportBand &band, const TDataRow &row)>;

struct TReportBand {
    QString name;
    double height = 0; // millimetres; 0 with no items: the band is absent
    QVector<TReportItem> items;
    QColor fill = Qt::transparent;
    bool newPage = false; // a detail band that starts a page of its own
    TBandHook beforePrint;

    bool isEmpty() const { return height <= 0 && items.isEmpty(); }
    TReportItem *item(const QString &name);
    TReportItem &add(TReportItem item);
};

struct TReportGroup {
    std::function<QString(const TDataRow &)> key;
    TReportBand header, footer;
};

// Rows printed under each master row, with an optional header band that
// prints before them when there is at least one.
struct TSubDetail {
    std::function<std::vector<TDataRow>(const TDataRow &master)> rows;
    TReportBand header, band;
};

struct TReport {
    QString name;
    QSizeF pageSize { 210.0, 297.0 }; // millimetres, A4 portrait
    QMarginsF margins { 15.0, 15.0, 15.0, 15.0 }; // left, top, right, bottom
    int columns = 1;
    double columnGap = 0.0;
    bool columnsDown = false; // fill a column to the bottom before the next (else across first)
    TReportBand title, pageHeader, columnHeader, detail, pageFooter, summary; // title: first page, under the header
    std::vector<TReportGroup> groups; // outermost first
    std::vector<TSubDetail> subDetails;
    std::vector<TReportBand> detailChildren; // after each detail and its sub-details
    // A row for which it answers true is a placeholder: it fills a position
    // like any row but is not counted as printed data.
    std::function<bool(const TDataRow &)> isPlaceholder;
    // Runs on the run's own copy before the first band.
    std::function<void(TReport &)> beforeRun;
    // A run without rows still prints one page of its title, headers,
    // summary and footer (lists whose headers say what was asked for); by
    // default a run without data prints nothing.
    bool printEmpty = false;

    double columnWidth() const;
};

// What the painter draws: positions on the page in millimetres; texts are
// already cut and broken into lines.
struct TPageItem {
    TReportItem::Kind kind = TReportItem::Kind::Text;
    QString name;
    QRectF rect;
    QStringList lines;
    double lineHeight = 0; // millimetres
    TItemFont font;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft;
    QColor penColor = Qt::black;
    double penWidth = 0;
    QColor fill = Qt::transparent;
    QImage image;
};

struct TReportPage {
    QSizeF size;
    std::vector<TPageItem> items;
    // Texts of the page in drawing order (for tests and search).
    QStringList texts() const;
};

struct TRunStats {
    int pages = 0;
    int detailBands = 0; // detail bands placed, placeholders included
    int dataRows = 0; // rows of data printed (placeholders not counted)
    QString error; // the row source's failure
};

// Gets each finished page; false stops the run.
using TPageSink = std::function<bool(TReportPage &page, int pageIndex)>;

TRunStats RunReport(const TReport &report, IReportSource &source, const TPageSink &sink);
// The whole page list (for tests and small reports).
std::vector<TReportPage> RenderPages(const TReport &report, IReportSource &source, TRunStats *stats = nullptr);

// Text measured on the reference device, in millimetres.
double TextWidthMm(const QString &text, const TItemFont &font);
double LineHeightMm(const TItemFont &font);
// The longest start of the text (whole characters) that fits the width.
QString CutToWidthMm(const QString &text, const TItemFont &font, double width);
// Lines of at most the width, broken between words where possible and inside
// a word only between whole characters.
QStringList WrapToWidthMm(const QString &text, const TItemFont &font, double width);
// Korean font faces of the reports mapped to the fonts installed here.
void InstallReportFontSubstitutes();
