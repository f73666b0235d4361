/*
 * Reads, writes and cleans the fixed-width call frame and derives phone numbers from it. Field
 * access works on bytes at fixed offsets; text passes through code page 949 on the way in and out.
 * A serial box's frame is first widened to the full size, then normalised, and only then read for
 * its numbers. Caller and called number share one cleaning step, so a withheld number has the same
 * form everywhere.
 */
#include "unCidFrame.h"

#include "unCodepage.h"

namespace
{

// Time and Origin are left out: trimming keeps width - 1 bytes, which would cost the time its last
// digit and empty the one-byte Origin.
constexpr TCidField kTrimmed[] = {
    cidf::Number,
    cidf::Reserved1,
    cidf::Reserved2,
    cidf::NumberCopy,
    cidf::CalledNumber,
    cidf::Reserved3,
    cidf::Reserved4,
    cidf::Reserved5,
    cidf::Reserved6,
    cidf::CallerSid,
    cidf::CalleeSid,
    cidf::Trunk,
    cidf::RecFile,
};

} // namespace

TCidFrame::TCidFrame()
    : bytes(kCidFrameSize, '\0')
{
    bytes[0] = kStx;
    bytes[1] = '1';
    bytes[2] = 'I';
    bytes[kCidFrameSize - 1] = kEtx;
}

QByteArray TCidFrame::raw(TCidField f) const
{
    QByteArray out = bytes.mid(f.offset, f.width);
    const qsizetype zero = out.indexOf('\0');
    if (zero >= 0) {
        out.truncate(zero);
    }
    return out;
}

QString TCidFrame::text(TCidField f) const
{
    return cp949::decode(raw(f));
}

// Overwrites the full width, so no bytes of a longer earlier value remain behind a shorter one.
void TCidFrame::setRaw(TCidField f, QByteArrayView data, char pad)
{
    const QByteArray cut = cp949::cutBytes(data, f.width);
    for (int i = 0; i < f.width; ++i) {
        bytes[f.offset + i] = i < cut.size() ? cut.at(i) : pad;
    }
}

void TCidFrame::setText(TCidField f, QStringView text, char pad)
{
    setRaw(f, cp949::encode(text), pad);
}

TCidFrame WidenSerialFrame(QByteArrayView cut, const QDateTime &received)
{
    TCidFrame frame;
    frame.bytes.fill(' ');
    frame.bytes[0] = kStx;
    frame.bytes[kCidFrameSize - 1] = kEtx;
    // What lies between the command letter and the ETX.
    const qsizetype end = cut.endsWith(kEtx) ? cut.size() - 1 : cut.size();
    // Clips to the bytes before the ETX; a start beyond them gives an empty view, which setRaw
    // turns into blanks.
    auto span = [&](qsizetype from, qsizetype width) {
        if (from >= end) {
            return QByteArrayView();
        }
        return cut.sliced(from, std::min(width, end - from));
    };
    frame.setLine(end > 1 ? cut.at(1) : ' ');
    frame.setCommand(end > 2 ? cut.at(2) : ' ');
    // Here 3 leading bytes, 18 of number and the ETX make 22, leaving no room for a time.
    if (cut.size() == kShortSerialFrameSize) {
        frame.setRaw(cidf::Time, received.toString(QStringLiteral("MMddhhmm")).toLatin1(), ' ');
        frame.setRaw(cidf::Number, span(3, 18), ' ');
    } else {
        frame.setRaw(cidf::Time, span(3, 8), ' ');
        frame.setRaw(cidf::Number, span(11, 18), ' ');
    }
    return frame;
}

void NormalizeCidFrame(TCidFrame &frame)
{
    for (const TCidField &f : kTrimmed) {
        // The cut precedes the trim, so leading blanks count towards the limit: Number, 18 wide,
        // keeps at most 17 bytes.
        const QByteArray kept = cp949::cutBytes(frame.raw(f), f.width - 1).trimmed();
        frame.setRaw(f, kept, '\0');
    }
}

bool IsWithheldText(const QString &text)
{
    const QString t = text.trimmed();
    // Caller-ID boxes mark a private caller 'P' and one out of area 'O'.
    return t.contains(QLatin1String("anonymous"), Qt::CaseInsensitive) || t == QLatin1String("P")
        || t == QLatin1String("O") || t == QLatin1String("000-0000-0000")
        || t == QLatin1String("000)0000-0000");
}

QString CleanNumber(const QString &text, const TPhoneFormatter &formatPhone)
{
    // Withheld marks are replaced before formatting, so the formatter never sees them. Without a
    // formatter the text is only trimmed.
    const QString source = IsWithheldText(text) ? QStringLiteral("000-0000-0000") : text;
    return (formatPhone ? formatPhone(source) : source).trimmed();
}

QString WithheldNumber(const TPhoneFormatter &formatPhone)
{
    return CleanNumber(QStringLiteral("anonymous"), formatPhone);
}

QString NumberFromFrame(const TCidFrame &frame, const TPhoneFormatter &formatPhone)
{
    return CleanNumber(frame.text(cidf::Number), formatPhone);
}

QString CalledNumberFromFrame(const TCidFrame &frame, const TPhoneFormatter &formatPhone)
{
    return CleanNumber(frame.text(cidf::CalledNumber).trimmed(), formatPhone);
}

QString DigitsOf(QStringView text)
{
    QString out;
    // Separators are skipped, so 02-123 gives 02123; a zero character ends the scan.
    for (QChar c : text.left(126)) {
        if (c.unicode() == 0 || out.size() >= 14) {
            break;
        }
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        }
    }
    return out;
}
