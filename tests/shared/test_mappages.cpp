/*
 * Checks the address shortening, the reading of field lists and the map pages written under temp.
 * The text helpers are plain calls, but the page tests need a ScratchRoot alive first, because
 * WriteMapPages is given no folder and its output is read back through that object. The pages are
 * code page 949 bytes, so they are decoded before their text is compared.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unMapPages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <gtest/gtest.h>

TEST(MapPages, ShortenAddressKeepsUpToTheHouseNumber)
{
    struct Case {
        const char16_t *address, *expected;
    };
    // The text is kept through the first part after the marker. With "동 " in the first row that is
    // "123-4 ", its blank included, while "45번지" ends without one. With no marker the whole
    // address stays.
    const Case cases[] = {
        {u"서울 중구 명동 123-4 상가 2층", u"서울 중구 명동 123-4 "},
        {u"경기 양평군 양평읍 양근리 45번지 2호", u"경기 양평군 양평읍 양근리 45번지"},
        // "길 " is searched before "동 ", whatever comes first in the text.
        {u"서울 동작구 상도동 상도로길 7 똠빌딩", u"서울 동작구 상도동 상도로길 7 "},
        {u"서울 강남구", u"서울 강남구"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShortenAddress(QString::fromUtf16(c.address)), QString::fromUtf16(c.expected));
    }
}

TEST(MapPages, FieldListsNameFieldsJoinedByPlus)
{
    const QHash<QString, QString> row = {{QStringLiteral("ADDR1"), QStringLiteral("서울")},
                                         {QStringLiteral("ADDR2"), QStringLiteral("똠동")}};
    const TFieldText text = [&](const QString &name) { return row.value(name); };
    // Leading and doubled pluses yield no empty names, so just one blank stands between the two
    // values.
    EXPECT_EQ(FieldValuesText(text, QStringLiteral("+ADDR1++ADDR2")), QStringLiteral("서울 똠동"));
    EXPECT_EQ(FieldValuesText(text, QString()), QString());
    QString name;
    // The rest comes back with its plus still in front, "+B", and can be passed in again. Pluses
    // alone give nullopt, which ends such a loop.
    EXPECT_EQ(NextFieldName(QStringLiteral("++A+B"), name), std::optional<QString>(QStringLiteral("+B")));
    EXPECT_EQ(name, QStringLiteral("A"));
    EXPECT_EQ(NextFieldName(QStringLiteral("++"), name), std::nullopt);
}

TEST(MapPages, PagesEscapeDatabaseValuesAndEncodeTheQuery)
{
    ScratchRoot root;
    TMapPageOptions options;
    options.host = QStringLiteral("maps.example.com");
    const TFieldText row = [](const QString &name) {
        return name == QLatin1String("NAME") ? QStringLiteral("<b>홍&똠</b>") : QStringLiteral("x\"y");
    };
    const QString address = QStringLiteral("서울 \"중구\" <명동>");
    // The third field and label are both empty and add no row, hence the two "<tr>" expected
    // below.
    ASSERT_TRUE(WriteMapPages(options, address, row, {QStringLiteral("NAME"), QStringLiteral("TEL1"), QString()},
                              {QStringLiteral("이름"), QStringLiteral("전화"), QString()}));

    const QString title = cp949::decode(root.read(QStringLiteral("temp/map_title.htm")));
    EXPECT_TRUE(title.contains(QStringLiteral("서울 &quot;중구&quot; &lt;명동&gt;")));
    EXPECT_TRUE(title.contains(QStringLiteral("#F3F3CD")));

    const QString list = cp949::decode(root.read(QStringLiteral("temp/map_dblist.htm")));
    EXPECT_TRUE(list.contains(QStringLiteral("&lt;b&gt;홍&amp;똠&lt;/b&gt;")));
    EXPECT_TRUE(list.contains(QStringLiteral("x&quot;y")));
    EXPECT_EQ(list.count(QStringLiteral("<tr>")), 2);
    // The raw bytes of 똠 are checked because the decoded text alone would not show how the file
    // was stored.
    EXPECT_TRUE(root.read(QStringLiteral("temp/map_dblist.htm")).contains("\x8C\x63"));

    const QString frame = cp949::decode(root.read(QStringLiteral("temp/map_frame.htm")));
    // The query drops the blanks of the address, and percent-encodes its code page 949 bytes, not
    // UTF-8.
    const QString seek = QString::fromLatin1(cp949::encode(u"서울\"중구\"<명동>").toPercentEncoding());
    EXPECT_TRUE(frame.contains(QStringLiteral("http://maps.example.com/mapview/navermap.htm?seekstr=") + seek))
        << frame.toStdString();
    EXPECT_FALSE(frame.contains(QLatin1Char('<') + QStringLiteral("명동")));
    EXPECT_TRUE(frame.contains(QStringLiteral("rows=\"24, 505, 1*\"")));
}

TEST(MapPages, AFailedFileStopsTheLaterOnes)
{
    ScratchRoot root;
    QDir().mkpath(root.file(QStringLiteral("temp/map_dblist.htm"))); // a folder cannot be written as a file
    TMapPageOptions options;
    // The pages are written in the order title, list, frame, so a failing list leaves the title
    // behind and no frame.
    EXPECT_FALSE(WriteMapPages(options, QStringLiteral("서울"), {}, {}, {}));
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("temp/map_title.htm"))));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("temp/map_frame.htm"))));
}
