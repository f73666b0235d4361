/*
 * Derives stripe colours by way of HSL, stores and applies a grid's column list as '|'-separated
 * text, and builds ORDER BY text with the matching title mark. LightenColor runs RgbToHsl and then
 * HslToRgb, and ReadGridLook uses it for the stripe. LoadGridLayout works on the entries
 * ReadColumnFile has parsed. SortClause changes the sort state it is given, so the mark and the
 * saved order have to be taken from that state after the call.
 */
#include "unGridLayout.h"

#include "unCodepage.h"
#include "unIniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

// ---- Colours ------------------------------------------------------------
// The arithmetic follows the old colour unit exactly (its 0.33333 and the
// single-precision two thirds included), so stored stripe colours match.

THsl RgbToHsl(TColor color)
{
    const double r = ColorRed(color) * (1.0 / 255);
    const double g = ColorGreen(color) * (1.0 / 255);
    const double b = ColorBlue(color) * (1.0 / 255);
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    const double l = (mx + mn) * 0.5;
    double h = 0;
    double s = 0;
    // A grey has d = 0 and keeps hue and saturation 0. This also keeps black and white away from
    // the divisions, where mx + mn or 2 - mx - mn would be 0.
    if (d != 0) {
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx) {
            h = (g - b) * (1.0 / 6) / d;
        } else if (g == mx) {
            h = (b - r) * (1.0 / 6) / d + 1.0 / 3;
        } else {
            h = (r - g) * (1.0 / 6) / d + 2.0 / 3;
        }
        // With red largest and blue above green the hue comes out negative and is turned once
        // round: (255, 0, 128) gives -0.084, then 0.916, stored as 329 degrees.
        if (h < 0) {
            h += 1;
        } else if (h > 1) {
            h -= 1;
        }
    }
    // Truncated, not rounded, so a colour converted there and back can come out slightly
    // different.
    return {int(std::trunc(h * 360)), int(std::trunc(s * 100)), int(std::trunc(l * 100))};
}

// One channel follows a ramp over the colour circle, with p as its lowest and q as its highest
// value: it rises up to t = 1/6, stays at q up to 1/2, falls until 2/3 and then stays at p.
// HslToRgb calls it with the hue shifted by about a third of a turn for red and blue.
double HueToRgb(double t, double q, double p)
{
    if (t < 0) {
        t += 1;
    } else if (t > 1) {
        t -= 1;
    }
    if (6 * t < 1) {
        return p + (q - p) * 6 * t;
    }
    if (2 * t < 1) {
        return q;
    }
    if (3 * t < 2) {
        return p + (q - p) * (double(0.6666667f) - t) * 6;
    }
    return p;
}

TColor HslToRgb(int hue, int saturationPercent, int lightnessPercent)
{
    const double L = lightnessPercent / 100.0;
    const double s = saturationPercent / 100.0;
    const double h = hue / 360.0;
    // Without saturation the hue has no effect, and all three channels take the lightness.
    if (s == 0) {
        const int v = int(std::trunc(L * 255));
        return RgbColor(v, v, v);
    }
    const double q = L < 0.5 ? L * (1 + s) : L + s - L * s;
    const double p = 2 * L - q;
    double hr = h + 0.33333;
    if (hr > 1) {
        hr -= 1;
    }
    double hb = h - 0.33333;
    if (hb < 0) {
        hb += 1;
    }
    // The clamp matters because RgbColor keeps only the low 8 bits: a 256 would become 0.
    auto channel = [](double v) { return std::clamp(int(std::trunc(v * 255)), 0, 255); };
    return RgbColor(channel(HueToRgb(hr, q, p)), channel(HueToRgb(h, q, p)), channel(HueToRgb(hb, q, p)));
}

// The default selection colour (51, 154, 238) reads as hue 206, saturation 84, lightness 56. At 98
// percent q is 0.9968 and p 0.9632, which gives (245, 250, 254).
TColor LightenColor(TColor color, int percent)
{
    const THsl hsl = RgbToHsl(color & 0xFFFFFF);
    return HslToRgb(hsl.hue, hsl.saturation, percent);
}

TColor RowStripeColor(int recordNumber, TColor stripe)
{
    return recordNumber % 2 != 0 ? kColorWhite : stripe;
}

TColor StripedCellColor(int recordNumber, TColor color)
{
    if (recordNumber % 2 == 0) {
        return color;
    }
    // The limit stops a bright channel from wrapping: 250 + 7 = 257 would be masked to 1 by
    // RgbColor.
    auto up = [](int c) { return c > 247 ? 255 : c + 7; };
    return RgbColor(up(ColorRed(color)), up(ColorGreen(color)), up(ColorBlue(color)));
}

TGridLook ReadGridLook(const TIniFile &ini)
{
    const QString s = QString::fromLatin1(kGridFontSection);
    TGridLook look;
    look.fontName = ini.readString(s, QStringLiteral("FONT_NAME"), look.fontName);
    look.fontSize = ini.readInteger(s, QStringLiteral("FONT_SIZE"), look.fontSize);
    look.fontBold = ini.readInteger(s, QStringLiteral("FONT_BOLD"), 0) == 1;
    look.colLines = ini.readInteger(s, QStringLiteral("GRID_IS_COLLINE"), 1) == 1;
    look.rowLines = ini.readInteger(s, QStringLiteral("GRID_IS_ROWLINE"), 1) == 1;
    look.selectFColor = TColor(ini.readInteger(s, QStringLiteral("SELECT_FCOLOR"), int(look.selectFColor)));
    look.selectBColor = TColor(ini.readInteger(s, QStringLiteral("SELECT_BCOLOR"), int(look.selectBColor)));
    look.rowlineBColor
        = TColor(ini.readInteger(s, QStringLiteral("GRID_BCOLOR_ROWLINE"), int(look.rowlineBColor)));
    look.rowlineRatio = ini.readInteger(s, QStringLiteral("GRID_BCOLOR_ROWLINE_RATIO"), 0);
    if (look.fontSize <= 0) {
        look.fontSize = 10;
    }
    // The ratio defaults to 0, so a GRID_BCOLOR_ROWLINE value counts only together with a ratio of
    // at least 78. This has to follow the reading of selectBColor, from which the stripe is made.
    if (look.rowlineRatio < 78) {
        look.rowlineBColor = LightenColor(look.selectBColor, 98);
        look.rowlineRatio = 98;
    }
    return look;
}

// ---- Column files -------------------------------------------------------

namespace {

// The old reader's field widths, in code-page bytes.
constexpr int kLineBytes = 99;
constexpr int kPositionBytes = 9;
constexpr int kNameBytes = 41;
constexpr int kMarkBytes = 5;

QByteArray chompLine(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

// A line with too few parts gives empty fields instead of failing. A missing mark therefore reads
// as hidden.
QString field(const QList<QByteArray> &parts, int index, int maxBytes)
{
    return index < parts.size() ? cp949::decode(cp949::cutBytes(parts.at(index), maxBytes)) : QString();
}

} // namespace

bool WriteColumnFile(const QString &path, const QList<TGridColumnEntry> &columns)
{
    QByteArray bytes = "field_count: " + QByteArray::number(columns.size()) + '\n';
    for (int i = 0; i < columns.size(); ++i) {
        const TGridColumnEntry &c = columns.at(i);
        const QString title = c.title.isEmpty() ? QStringLiteral(" ") : c.title;
        // A '|' or line break inside a title would shift every later field.
        QString safeTitle = title;
        safeTitle.replace(QLatin1Char('|'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        // The number written is the index in the list; the entry's own position text is not used.
        // A line looks like "0|title|FIELD|T".
        bytes += QByteArray::number(i) + '|' + cp949::encode(safeTitle) + '|' + cp949::encode(c.fieldName) + '|'
            + (c.visible() ? "T" : "F") + '\n';
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(). An earlier write
    // error makes commit() return false, so the result of write() needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

std::optional<QList<TGridColumnEntry>> ReadColumnFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QList<TGridColumnEntry> columns;
    const QByteArray first = chompLine(file.readLine());
    // "%s %d": a word, then the count.
    const QList<QByteArray> words = first.simplified().split(' ');
    // Stays false when the first line has fewer than two words, which leads to the same empty list
    // as a bad number.
    bool ok = false;
    const int count = words.size() >= 2 ? words.at(1).toInt(&ok) : 0;
    if (!ok || count <= 0) {
        return columns;
    }
    // Both limits are needed: a count of 5 over 3 lines gives 3 entries, and lines beyond the
    // count are ignored.
    while (columns.size() < count && !file.atEnd()) {
        const QByteArray line = cp949::cutBytes(chompLine(file.readLine()), kLineBytes);
        const QList<QByteArray> parts = line.split('|');
        columns.append({field(parts, 0, kPositionBytes), field(parts, 1, kNameBytes), field(parts, 2, kNameBytes),
                        field(parts, 3, kMarkBytes)});
    }
    return columns;
}

bool LoadGridLayout(QList<TGridColumnState> &columns, const QString &path)
{
    const auto entries = ReadColumnFile(path);
    if (!entries) {
        return false;
    }
    // Without this return the loop below would hide every named column, since no entry could
    // match.
    if (entries->isEmpty()) {
        return true;
    }
    for (TGridColumnState &column : columns) {
        if (column.fieldName.isEmpty()) {
            continue;
        }
        // A column the file does not mention becomes hidden. If a field is listed twice, one line
        // marked visible is enough. The names are compared with case.
        column.visible = std::any_of(entries->begin(), entries->end(), [&](const TGridColumnEntry &e) {
            return e.fieldName == column.fieldName && e.visible();
        });
    }
    return true;
}

// The present width of the stretched column plays no part. For widths 100, 50, 80 with column 1
// and a grid of 400, the others take 180 and the result is 200. A returned width is at least 1.
std::optional<int> StretchedWidth(const QList<int> &widths, int column, int gridWidth)
{
    if (column < 0 || column >= widths.size()) {
        return std::nullopt;
    }
    int others = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (i != column) {
            others += widths.at(i);
        }
    }
    if (others >= gridWidth - 20) {
        return std::nullopt;
    }
    return gridWidth - others - 20;
}

// ---- Sort order ---------------------------------------------------------

QString GridKey(const QString &formClass, const QString &gridName)
{
    return formClass + QStringLiteral("__") + gridName;
}

// A column name cannot be bound as a query parameter, so SortClause puts it into the SQL text and
// relies on this check. "c.USERNAME" passes; "A B", "1A" and "a.b.c" do not.
bool IsSortColumnName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(name).hasMatch();
}

QString SortClause(TSortState &state, const QString &clicked)
{
    const QString click = clicked.trimmed();
    QString column;
    if (!click.isEmpty() && IsSortColumnName(click)) {
        // Only a click on the current column turns the direction. A click on another column keeps
        // the direction that was in force.
        if (click.compare(state.column, Qt::CaseInsensitive) == 0) {
            state.descending = !state.descending;
        }
        column = click;
    } else if (IsSortColumnName(state.column)) {
        // No click, or a click on an invalid name, sorts by the stored column again with its
        // direction unchanged.
        column = state.column;
    }
    if (column.isEmpty()) {
        // Nothing valid to sort by: the query keeps its natural order.
        return {};
    }
    state.column = column;
    const QString item = state.descending ? column + QStringLiteral(" DESC") : column;
    // Only the chosen name of the pair receives the direction: USERNAME descending gives
    // "SOSOCKTEAM, USERNAME DESC". The match is exact, so a name with an alias or in lower case
    // sorts alone.
    if (column == QLatin1String("SOSOCKTEAM") || column == QLatin1String("USERNAME")) {
        QString pair = QStringLiteral(" SOSOCKTEAM, USERNAME ");
        pair.replace(column, item);
        return QStringLiteral("ORDER BY ") + pair;
    }
    return QStringLiteral("ORDER BY ") + item;
}

// Cuts at the first " [", so a title must not contain that text itself, or its remainder goes as
// well.
QString StripSortMark(const QString &title)
{
    const qsizetype at = title.indexOf(QStringLiteral(" ["));
    return at < 0 ? title : title.left(at);
}

void MarkSortColumn(QStringList &titles, const QStringList &fieldNames, const QString &column, bool descending)
{
    const QString mark = descending ? QStringLiteral(" [▼]") : QStringLiteral(" [▲]");
    for (int i = 0; i < titles.size(); ++i) {
        // Every title is stripped first, so marks do not pile up over repeated calls and the
        // formerly sorted column loses its own.
        titles[i] = StripSortMark(titles.at(i));
        if (i < fieldNames.size() && fieldNames.at(i) == column) {
            titles[i] += mark;
        }
    }
}

// The direction is returned even when no valid column is stored; it then applies to the column the
// caller already had.
bool ReadSortOrder(const TIniFile &ini, const QString &gridKey, QString &column)
{
    const QString s = QString::fromLatin1(kSortSection);
    const QString stored = ini.readString(s, gridKey + QStringLiteral("_fieldname")).trimmed();
    if (!stored.isEmpty() && IsSortColumnName(stored)) {
        column = stored;
    }
    return ini.readInteger(s, gridKey + QStringLiteral("_isdesc"), 0) == 1;
}

// The name is written as given; ReadSortOrder checks it when it is read back.
void SaveSortOrder(TIniFile &ini, const QString &gridKey, const QString &column, bool descending)
{
    const QString s = QString::fromLatin1(kSortSection);
    ini.writeString(s, gridKey + QStringLiteral("_fieldname"), column);
    ini.writeInteger(s, gridKey + QStringLiteral("_isdesc"), descending ? 1 : 0);
}
