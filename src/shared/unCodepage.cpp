#include "unCodepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp949 {

QByteArray encode(QStringView text)
{
    QStringEncoder enc("windows-949");
    QByteArray out = enc.encode(text);
    return out;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder dec("windows-949");
    QString out = dec.decode(bytes);
    return out;
}

qsizetype byteLength(QStringView text)
{
    qsizetype n = 0;
    for (QChar c : text) {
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
    if (maxChars >= 0 && cut.size() > maxChars) {
        cut.truncate(maxChars);
    }
    return cut;
}

} // namespace cp949
