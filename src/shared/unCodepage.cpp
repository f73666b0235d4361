/*
 * Converts text to and from code page 949 and shortens it to byte limits. Cutting works on the
 * encoded bytes: cutForColumn() calls cutText(), which encodes, cuts between characters and
 * decodes again.
 */
#include "unCodepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp949 {

// Every value crossing the database boundary comes here. ASCII is the same
// in code page 949, and making a converter costs more than most values, so
// each thread keeps one.
QByteArray encode(QStringView text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return text.toLatin1();
    }
    thread_local QStringEncoder enc("windows-949");
    enc.resetState();
    QByteArray out = enc.encode(text);
    return out;
}

QString decode(QByteArrayView bytes)
{
    bool ascii = true;
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return QString::fromLatin1(bytes);
    }
    thread_local QStringDecoder dec("windows-949");
    // The decoder outlives the call, so a lone lead byte ending an earlier input could otherwise
    // join the start of this one.
    dec.resetState();
    QString out = dec.decode(bytes);
    return out;
}

qsizetype byteLength(QStringView text)
{
    qsizetype n = 0;
    for (QChar c : text) {
        // Counts without converting: "A가" gives 1 + 2 = 3.
        n += c.unicode() < 0x80 ? 1 : 2;
    }
    return n;
}

QByteArray cutBytes(QByteArrayView bytes, qsizetype maxBytes)
{
    if (maxBytes <= 0) {
        return {};
    }
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype step = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        // With a limit of 3, the four bytes of "가나" stop after 2. The second test drops a lead
        // byte whose trail byte is absent.
        if (i + step > maxBytes || i + step > bytes.size()) {
            break;
        }
        i += step;
    }
    return bytes.first(i).toByteArray();
}

QString cutText(QStringView text, qsizetype maxBytes)
{
    return decode(cutBytes(encode(text), maxBytes));
}

QString cutForColumn(QStringView text, qsizetype maxChars, qsizetype maxBytes)
{
    QString cut = cutText(text, maxBytes);
    // A negative `maxChars` turns the character limit off, leaving just the byte limit.
    if (maxChars >= 0 && cut.size() > maxChars) {
        cut.truncate(maxChars);
    }
    return cut;
}

} // namespace cp949
