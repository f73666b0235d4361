#include "unCodepage.h"
#include "printers.h"

#include <gtest/gtest.h>

// 똠 (0x8C63) and 햏 (0xC751 in UHC extension range) exist only in code page 949,
// not in plain EUC-KR; a wrong codec turns them into '?'.
TEST(Codepage, RoundTripsSyllablesOutsideKsx1001)
{
    const QString text = QStringLiteral("똠방각하 햏 ABC 홍길동");
    const QByteArray bytes = cp949::encode(text);
    EXPECT_EQ(bytes.left(2), QByteArray("\x8C\x63", 2));
    EXPECT_EQ(cp949::decode(bytes), text);
    EXPECT_EQ(cp949::byteLength(text), bytes.size());
}

TEST(Codepage, CutNeverSplitsTwoByteCharacter)
{
    struct Case { QString text; int max; QString expected; };
    const Case cases[] = {
        {QStringLiteral("똠햏"), 3, QStringLiteral("똠")},
        {QStringLiteral("똠햏"), 4, QStringLiteral("똠햏")},
        {QStringLiteral("a똠"), 2, QStringLiteral("a")},
        {QStringLiteral("a똠"), 3, QStringLiteral("a똠")},
        {QStringLiteral("abc"), 0, QString()},
        {QString(), 5, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cp949::cutText(c.text, c.max), c.expected) << c.text.toStdString() << " / " << c.max;
    }
}

TEST(Codepage, ColumnCutHonoursCharacterCount)
{
    // CHAR(20) in KSC_5601 holds 20 characters even though 40 bytes are allowed.
    EXPECT_EQ(cp949::cutForColumn(QString(30, QLatin1Char('x')), 20, 40).size(), 20);
    EXPECT_EQ(cp949::cutForColumn(QString(30, QChar(0xB611)), 20, 40).size(), 20);
}
