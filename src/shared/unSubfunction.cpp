/*
 * Turns telephone numbers, resident numbers, amounts and code page 949 texts into the forms that
 * are stored, compared or shown. FormatPhone reduces a text to digits and hands them to
 * FormatPhoneParts, which splits them from the right and pads the groups. PhoneDigits is the
 * common filter under the number tests and the resident number functions. Scrambling writes its
 * shift into the seventh character, and unscrambling and masking depend on finding it there.
 * Nothing is kept between calls; only the item files, the random generator and the current date
 * come from outside the arguments.
 */
#include "unSubfunction.h"

#include "unCodepage.h"
#include "unPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdarg>

namespace {

// ASCII digits only; QChar::isDigit would also take full-width and other scripts' digits.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Takes in NUL, tab and line ends, but not the ideographic space U+3000.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// Bytes a character takes in code page 949: the old program counted
// positions in bytes.
int byteWidth(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

// "%4s": right-aligned in four places, longer texts kept whole.
QString right4(const QString &group)
{
    return group.size() >= 4 ? group : QString(4 - group.size(), QLatin1Char(' ')) + group;
}

// Splits R (the digits before the line group) into area and middle group.
void splitAreaMiddle(const QString &r, int telAutoform, QString &area, QString &middle)
{
    if (telAutoform == 1 && r.startsWith(QLatin1String("01"))) {
        area = r.left(3);
        middle = r.mid(3);
        return;
    }
    // The two-digit area needs its own rule: "021234567" arrives as "02123" and gives "02" and
    // "123", where length alone would give "0" and "2123".
    if (telAutoform == 1 && r.startsWith(QLatin1String("02"))) {
        area = QStringLiteral("02");
        middle = r.mid(2);
        return;
    }
    // By length alone: "0311234" becomes "031" and "1234", while up to four digits are all middle
    // group and leave the area empty for the caller to fill.
    const qsizetype n = r.size();
    if (n <= 4) {
        middle = r;
    } else if (n == 8) {
        area = r.left(4);
        middle = r.mid(4);
    } else if (n == 7 || n == 6) {
        area = r.left(3);
        middle = r.mid(3);
    } else { // 5, or 9 and more
        area = r.left(n - 4);
        middle = r.right(4);
    }
}

// Resident numbers: the separator holds kScrambleBase + shift; shifts of 1 to
// 25 keep every stored character a printable ASCII letter or digit-like sign
// and never '-', so a plain value is told apart by its seventh character.
constexpr char16_t kScrambleBase = u'A';
// With these bounds digits become '1' ('0' + 1) to 'R' ('9' + 25) and the separator 'B' to 'Z'.
constexpr int kScrambleShiftMin = 1;
constexpr int kScrambleShiftMax = 25;

} // namespace

// ---- telephone numbers ---------------------------------------------------------

QString FormatPhone(const QString &text, int telAutoform)
{
    if (telAutoform == 0) {
        return text;
    }
    QString digits;
    int pos = 0; // byte position in the stored text
    bool prevBlank = false;
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            break;
        }
        const bool blank = c == QLatin1Char(' ');
        // Two blanks in a row end the number, but only from byte 9 on; earlier gaps are skipped as
        // part of it.
        if (blank && prevBlank && pos >= 9) {
            break;
        }
        prevBlank = blank;
        if (isDigit(c)) {
            digits += c;
            // Fifteen digits are already more than mode 4 groups, so FormatPhoneParts hands them
            // back as they are.
            if (digits.size() == 15) {
                break;
            }
        }
        pos += byteWidth(c);
    }
    // From here on only the digits count: whatever FormatPhoneParts leaves ungrouped comes back
    // without the punctuation that was typed.
    return FormatPhoneParts(digits, 4, QString(), telAutoform);
}

QString FormatPhoneParts(const QString &text, int mode, const QString &defaultArea, int telAutoform)
{
    if (text.size() <= 4 || telAutoform == 0) {
        return text;
    }
    QString digits;
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('~')) {
            break;
        }
        if (isDigit(c)) {
            digits += c;
        }
    }
    if (digits.size() < 5 || (mode == 4 && digits.size() > 12)) {
        return text;
    }
    // The last four digits are the line group, so at least one digit is left for splitAreaMiddle.
    const QString line = digits.right(4);
    const QString r = digits.left(digits.size() - 4);
    QString area;
    QString middle;
    splitAreaMiddle(r, telAutoform, area, middle);
    if (area.isEmpty() && !defaultArea.isEmpty()) {
        area = defaultArea;
    }
    // An empty group gets a blank in place of its dash, so "1234567" without an area trims to
    // "123-4567" and shows no leading '-'.
    const QChar sep1 = area.isEmpty() ? QLatin1Char(' ') : QLatin1Char('-');
    const QChar sep2 = middle.isEmpty() ? QLatin1Char(' ') : QLatin1Char('-');
    const QString out = right4(area) + sep1 + right4(middle) + sep2 + right4(line);
    return out.trimmed();
}

QString ShortPhoneText(const QString &text, int telAutoform)
{
    // The cut comes before the blanks go, so padding counts towards the 16 characters.
    QString out = FormatPhone(text, telAutoform).left(16);
    out.remove(QLatin1Char(' '));
    // Matters for numbers kept as typed (autoform 0), as grouped ones hold no ')': "02)123-4567"
    // becomes "02-123-4567".
    out.replace(QLatin1Char(')'), QLatin1Char('-'));
    return out;
}

QString PhoneDigits(const QString &text, int length, const QString &extra)
{
    // This limit counts characters looked at, not digits kept; the loop has its own limit of 14
    // for those.
    const qsizetype limit = (length <= 0 || length > 126) ? 126 : length;
    const qsizetype n = qMin<qsizetype>(limit, text.size());
    QString out;
    for (qsizetype i = 0; i < n && out.size() < 14; ++i) {
        const QChar c = text.at(i);
        if (c.isNull()) {
            break;
        }
        if (isDigit(c) || (!extra.isEmpty() && extra.contains(c))) {
            out += c;
        }
    }
    return out;
}

// Unlike PhoneDigits it does not stop at 14 characters or at a NUL, so long dial strings with '*'
// and '#' stay whole.
QString DialDigits(const QString &text)
{
    QString out;
    const qsizetype n = qMin<qsizetype>(126, text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#')) {
            out += c;
        }
    }
    return out;
}

bool IsMobileNumber(const QString &text)
{
    const QString d = PhoneDigits(text);
    return d.size() >= 10 && d.size() <= 14 && (d.startsWith(QLatin1String("01")) || d.startsWith(QLatin1String("07")));
}

bool IsPhoneNumber(const QString &text)
{
    const qsizetype n = PhoneDigits(text).size();
    return n >= 7 && n <= 18;
}

// ---- texts ---------------------------------------------------------------------

QString FormatText(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const QString out = QString::vasprintf(format, ap);
    va_end(ap);
    return out;
}

QString TrimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString TrimRightText(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.left(end);
}

QString CutText(const QString &text, int maxBytes)
{
    if (text.isEmpty() || maxBytes <= 0) {
        return {};
    }
    // Cut first, trimmed after: leading blanks use up part of the byte limit.
    return TrimText(cp949::cutText(text, qMin(maxBytes, 256)));
}

QString CutText2(const QString &text, int maxBytes)
{
    return CutText(text, maxBytes);
}

QString CopyTrim(QByteArrayView field, qsizetype width)
{
    if (width <= 0) {
        return {};
    }
    // The last byte of the width is left out, as the place of a terminating NUL. Stopping there
    // can halve a two-byte character, which is why the bytes pass through cutBytes before
    // decoding.
    QByteArrayView bytes = field.first(qMin(field.size(), width - 1));
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes = bytes.first(nul);
    }
    return TrimText(cp949::decode(cp949::cutBytes(bytes, bytes.size())));
}

QString FileNameOf(const QString &path)
{
    // A missing separator gives -1, so the larger index is the last one present, also in mixed
    // paths such as "C:\data/a.txt".
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString StripQuotes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    return TrimText(out);
}

QString FormatMoney(const char *format, double amount)
{
    // The format goes to printf with a double: only one floating conversion
    // may be in it.
    static const QRegularExpression floating(QStringLiteral("^%[-+ 0#]*\\d{0,3}(\\.\\d{1,3})?[fFeEgG]$"));
    // The test keeps formats such as "%s" or "%d", which would misread a double, away from
    // asprintf. A null format becomes an empty string, fails the match and ends as "%.0f".
    const QString fmt = format ? QString::fromLatin1(format) : QString();
    const QString work = floating.match(fmt).hasMatch() ? QString::asprintf(format, amount)
                                                        : QString::asprintf("%.0f", amount);
    QString out; // built from the right
    qsizetype i = work.size() - 1;
    // The decimals are taken over whole, so digits are counted from the point leftwards.
    const qsizetype dot = work.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        out = work.mid(dot);
        i = dot - 1;
    }
    int copied = 0;
    // Stops at the first blank from the right, which drops the padding of a width such as
    // "%16.0f".
    for (; i >= 0 && work.at(i) != QLatin1Char(' '); --i) {
        const QChar c = work.at(i);
        const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+');
        // A comma goes in only when another digit follows, so "-123" does not turn into "-,123".
        if (copied > 0 && copied % 3 == 0 && !sign) {
            out.prepend(QLatin1Char(','));
        }
        out.prepend(c);
        ++copied;
    }
    return out;
}

// ---- combo-box item files -------------------------------------------------------

std::optional<QStringList> LoadComboItemLines(const QString &fileName)
{
    QFile file(ExePath(fileName));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringList lines = cp949::decode(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    // The last line end leaves one empty piece after the split. Only that one is dropped, so a
    // blank last item written by SaveComboItemLines survives; an empty file gives an empty list,
    // not nullopt.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool SaveComboItemLines(const QString &fileName, const QStringList &items)
{
    const QString path = ExePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray bytes;
    for (const QString &item : items) {
        bytes += cp949::encode(item) + "\r\n";
    }
    // QSaveFile writes to a temporary file and replaces the old one in commit, so leaving before
    // that keeps the old file.
    return file.write(bytes) == bytes.size() && file.commit();
}

// ---- resident registration numbers -----------------------------------------------

QString MaskResidentNumber(const QString &stored, bool hiddenShow)
{
    if (stored.isEmpty()) {
        return {};
    }
    // Unscrambled even when it will be masked, as the first six characters must be shown plain.
    // The dash is covered too: "900101-1234567" becomes "900101********".
    QString plain = UnscrambleResidentNumber(stored);
    if (!hiddenShow && plain.size() > 6) {
        plain = plain.left(6) + QString(plain.size() - 6, QLatin1Char('*'));
    }
    return plain;
}

QString ScrambleResidentNumber(const QString &typed)
{
    // The upper bound of bounded() is exclusive, hence the + 1 to reach 25.
    return ScrambleResidentNumber(typed,
                                  QRandomGenerator::global()->bounded(kScrambleShiftMin, kScrambleShiftMax + 1));
}

QString ScrambleResidentNumber(const QString &typed, int shift)
{
    const QString digits = PhoneDigits(typed);
    if (digits.size() < 6 || shift < kScrambleShiftMin || shift > kScrambleShiftMax) {
        return typed;
    }
    // Exactly six digits still get the dash, since its place must carry the shift.
    const QString built = digits.left(6) + QLatin1Char('-') + digits.mid(6);
    // Only the built text: characters typed beyond it (blanks, a second
    // dash) would not read back.
    QString out(built.size(), QChar());
    for (qsizetype i = 0; i < built.size(); ++i) {
        // With shift 3 "900101-1234567" becomes "<33434D456789:", where 'D' is 'A' + 3.
        const char16_t code = i == 6 ? kScrambleBase : built.at(i).unicode();
        out[i] = QChar(char16_t(code + shift));
    }
    return out;
}

QString UnscrambleResidentNumber(const QString &stored)
{
    // A CHAR column pads with blanks.
    const QString value = TrimRightText(stored);
    // The trimmed value is tested, but a value left alone is returned with its padding. Trimming
    // cannot harm a scrambled one, whose lowest character is '1'.
    if (value.size() <= 6 || value.at(6) == QLatin1Char('-')) {
        return stored;
    }
    const int shift = int(value.at(6).unicode()) - int(kScrambleBase);
    if (shift < kScrambleShiftMin || shift > kScrambleShiftMax) {
        return stored;
    }
    QString out = value;
    for (qsizetype i = 0; i < out.size(); ++i) {
        out[i] = i == 6 ? QLatin1Char('-') : QChar(char16_t(out.at(i).unicode() - shift));
    }
    return out;
}

QString BirthDateFromResidentNumber(const QString &text, const QDate &today)
{
    // Drops the dash, so the digit after it stands at index 6.
    const QString d = PhoneDigits(text);
    if (d.size() <= 5) {
        return {};
    }
    const QString yy = d.mid(0, 2);
    QString century;
    if (d.size() == 6) {
        const int thisYear = (today.isValid() ? today : QDate::currentDate()).year();
        century = QString::number(thisYear / 100);
        // With `today` in 2024, "30" would be 2030 and becomes 1930, while "24" stays 2024.
        if (century.toInt() * 100 + yy.toInt() > thisYear) {
            century = QString::number(thisYear / 100 - 1);
        }
    } else {
        const QChar g = d.at(6);
        if (QStringLiteral("1256").contains(g)) {
            century = QStringLiteral("19");
        } else if (QStringLiteral("3478").contains(g)) {
            century = QStringLiteral("20");
        } else {
            // A seventh digit of 9 or 0 gives no date. Month and day are passed on unchecked.
            return {};
        }
    }
    return QStringLiteral("%1%2-%3-%4").arg(century, yy, d.mid(2, 2), d.mid(4, 2));
}
