#pragma once
// The look and layout rules every grid of the program shares, apart from any
// widget: class-library colour values and their lighter shades, the grid
// settings of GRID_FONT, the column files ("griddata.fini", "gridctilog.fini"),
// the sort order of a grid and the sort mark in its column titles.

#include "unFieldTitle.h" // kFieldNameRole: the header role naming a column's field

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TIniFile;

// A colour as the class library stores it: red in the low byte, then green,
// then blue (value = red + 256 * green + 65536 * blue).
using TColor = quint32;

constexpr TColor RgbColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}
constexpr int ColorRed(TColor c) { return int(c & 0xFF); }
constexpr int ColorGreen(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int ColorBlue(TColor c) { return int((c >> 16) & 0xFF); }

inline constexpr TColor kColorWhite = 16777215;
inline constexpr TColor kColorBlack = 0;
// Rows chosen in a grid's multiple selection (red 195, green 234, blue 255).
inline constexpr TColor kMultiSelectColor = 16771779;

struct THsl {
    int hue = 0;        // whole degrees, 0..359
    int saturation = 0; // whole percent
    int lightness = 0;  // whole percent
};

THsl RgbToHsl(TColor color);
TColor HslToRgb(int hue, int saturationPercent, int lightnessPercent);
// One channel as a fraction of 255.
double HueToRgb(double t, double q, double p);
// The colour with its hue and saturation kept and its lightness set to `percent`.
TColor LightenColor(TColor color, int percent);

// Odd record numbers (the first row is 1) are white, even ones the stripe colour.
TColor RowStripeColor(int recordNumber, TColor stripe);
// The striped cell of DrawStripedCell: the colour on even record numbers, on odd
// ones that colour with 7 added to each channel (a channel above 247 becomes 255).
TColor StripedCellColor(int recordNumber, TColor color);

// The grid settings of section GRID_FONT of address.ini.
struct TGridLook {
    QString fontName = QStringLiteral("맑은 고딕");
    int fontSize = 10;
    bool fontBold = false;
    bool colLines = true;
    bool rowLines = true;
    TColor selectFColor = 16777215;
    TColor selectBColor = 15637043;
    TColor rowlineBColor = 16776186;
    int rowlineRatio = 0;
};
inline constexpr char kGridFontSection[] = "GRID_FONT";
// Reads GRID_FONT; a stripe ratio below 78 recomputes the stripe colour as
// LightenColor(SELECT_BCOLOR, 98) and sets the ratio to 98.
TGridLook ReadGridLook(const TIniFile &ini);

// ---- Column files -------------------------------------------------------


struct TGridColumnEntry {
    QString position;
    QString title;
    QString fieldName;
    QString mark; // "T" visible, "F" hidden
    bool visible() const { return mark.startsWith(QLatin1Char('T')); }
    friend bool operator==(const TGridColumnEntry &, const TGridColumnEntry &) = default;
};

inline constexpr char kCustomerColumnFile[] = "griddata.fini";
inline constexpr char kCallLogColumnFile[] = "gridctilog.fini";

// Writes "field_count: %d\n" and one "%d|%s|%s|%s\n" line per column (position
// number = index, a blank for an empty title, "T"/"F"). The old file stays
// whole when the write fails.
bool WriteColumnFile(const QString &path, const QList<TGridColumnEntry> &columns);
// nullopt when the file is missing or unreadable. The count on the first line
// bounds the lines read; 0 or less (or no number) gives an empty list.
std::optional<QList<TGridColumnEntry>> ReadColumnFile(const QString &path);

// One grid column as LoadGridLayout sees it.
struct TGridColumnState {
    QString fieldName;
    bool visible = true;
};
// False when the file is missing. Every column with a field name becomes
// visible exactly when a line names it with a mark beginning with 'T'; order
// and titles of the file are not applied. A file of 0 columns changes nothing.
bool LoadGridLayout(QList<TGridColumnState> &columns, const QString &path);

// The width the stretched column takes: the grid width minus the others and 20
// pixels; nullopt when the others already take the grid width minus 20 or more.
std::optional<int> StretchedWidth(const QList<int> &widths, int column, int gridWidth);

// ---- Sort order ---------------------------------------------------------

inline constexpr char kSortSection[] = "SORT_FILED_NAME";

// The grid key of the sort settings: form class, "__", grid name.
QString GridKey(const QString &formClass, const QString &gridName);

// A column name the sort may put into SQL: letters, digits, '_' and '$', and
// one optional "alias." qualifier. Anything else never reaches an ORDER BY.
bool IsSortColumnName(const QString &name);

struct TSortState {
    QString column;
    bool descending = false;
};

// Chooses the sort column (a clicked column; the same one again toggles the
// direction) and returns the "ORDER BY ..." text; "SOSOCKTEAM" and "USERNAME"
// always sort together. Empty when there is no valid column to sort by.
QString SortClause(TSortState &state, const QString &clicked = {});

// Titles with an earlier " [..." mark removed and " [▲]"/" [▼]" appended to
// the title of the column whose field name equals `column`.
void MarkSortColumn(QStringList &titles, const QStringList &fieldNames, const QString &column, bool descending);
QString StripSortMark(const QString &title);

// The stored direction; `column` receives the stored field name, trimmed, or
// keeps its text when none (or no valid one) is stored.
bool ReadSortOrder(const TIniFile &ini, const QString &gridKey, QString &column);
void SaveSortOrder(TIniFile &ini, const QString &gridKey, const QString &column, bool descending);
