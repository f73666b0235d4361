#pragma once
// Windows code page 949 (Unified Hangul Code) at every stored or wire boundary.
// Qt's "CP949" alias resolves to IBM-949 in this build and mangles syllables
// outside KS X 1001 (똠 0x8C63, 햏 ...); "windows-949" is the right codec.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cp949 {

QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

// Bytes the text takes in code page 949.
qsizetype byteLength(QStringView text);

// Lead byte of a two-byte character (0x81..0xFE).
constexpr bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The longest prefix of `bytes` of at most `maxBytes` bytes that does not end
// inside a two-byte character.
QByteArray cutBytes(QByteArrayView bytes, qsizetype maxBytes);

// The text cut to at most `maxBytes` code-page bytes, never splitting a character.
QString cutText(QStringView text, qsizetype maxBytes);

// The text cut to at most `maxChars` characters and `maxBytes` bytes: what a
// KSC_5601 CHAR(n) column (n characters, 2n bytes) or NONE CHAR(n) (n bytes) holds.
QString cutForColumn(QStringView text, qsizetype maxChars, qsizetype maxBytes);

} // namespace cp949
