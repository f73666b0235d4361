// The message window's rules without its widgets: recipients, the counter,
// reservation presets, the layout by service, the send road and the chunks
// that go to the Android telephone.
#include "unCodepage.h"
#include "unSmsCompose.h"

#include <gtest/gtest.h>



// The rows run against one list and depend on their order: the second is a duplicate only because
// the first was added. The third has the same number under another name and is accepted, so name
// and number together decide. The text page refuses 02 numbers and the nine digits of 010123456,
// while the other page takes the 02 number.
TEST(SmsCompose, RecipientRulesAsTable)
{
    struct Case {
        const char *name;
        const char *number;
        bool textPage;
        TSmsRecipientList::Result result;
        const char *entry;
    } cases[] = {
        {"홍길동", "010-1234-5678", true, TSmsRecipientList::Added, "홍길동  :010-1234-5678"},
        {"홍길동", "010-1234-5678", true, TSmsRecipientList::Duplicate, nullptr},
        {"다른이", "010-1234-5678", true, TSmsRecipientList::Added, "다른이  :010-1234-5678"},
        {"남궁똠햏동", "01099998888", true, TSmsRecipientList::Added, "남궁똠햏:01099998888"},
        {"", "01077776666", true, TSmsRecipientList::Added, "수신자:01077776666"},
        {"집", "02-1234-5678", true, TSmsRecipientList::Refused, nullptr},
        {"집", "02-1234-5678", false, TSmsRecipientList::Added, "집      :02-1234-5678"},
        {"짧은", "010123456", true, TSmsRecipientList::Refused, nullptr},
        {"긴", "0101234567890123", true, TSmsRecipientList::Added, "긴      :0101234567890123"},
    };
    TSmsRecipientList list;
    int expected = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(list.addSms(QString::fromUtf8(c.name), QString::fromLatin1(c.number), c.textPage), c.result)
            << c.name << ' ' << c.number;
        // Only accepted rows name an entry. The name fills eight CP949 bytes: 홍길동 takes six and
        // gets two blanks, and the ten bytes of 남궁똠햏동 lose their last character. The default word
        // for an empty name is not padded.
        if (c.entry) {
            ++expected;
            EXPECT_EQ(list.entries().last(), QString::fromUtf8(c.entry));
        }
    }
    EXPECT_EQ(list.count(), expected);
    TSmsRecipientList fax;
    // Fax numbers follow a looser rule than text numbers: five digits are refused, six are enough.
    EXPECT_EQ(fax.addFax(QStringLiteral("팩스"), QStringLiteral("12345")), TSmsRecipientList::Refused);
    EXPECT_EQ(fax.addFax(QStringLiteral("팩스"), QStringLiteral("123456")), TSmsRecipientList::Added);
    fax.removeAt(0);
    EXPECT_EQ(fax.addFax(QStringLiteral("팩스"), QStringLiteral("123456")), TSmsRecipientList::Added) << "a removed entry may come back";
}

// No time is measured. A duplicate check that walked the whole list on each add would show as a
// very long run. The second loop offers every thousandth entry again, so the lookup is tried
// across the whole list and the count must not move.
TEST(SmsCompose, HundredThousandMembersStayLinear)
{
    TSmsRecipientList list;
    for (int i = 0; i < 100000; ++i) {
        list.addSms(QStringLiteral("고객%1").arg(i), QStringLiteral("010%1").arg(10000000 + i), true);
    }
    for (int i = 0; i < 100000; i += 1000) {
        EXPECT_EQ(list.addSms(QStringLiteral("고객%1").arg(i), QStringLiteral("010%1").arg(10000000 + i), true),
                  TSmsRecipientList::Duplicate);
    }
    EXPECT_EQ(list.count(), 100000);
}

// The colours change after 90 and after 2000 bytes, and each limit is tried on both sides. A
// Korean character counts two bytes, so 45 of them make 90. A bare line feed counts as two, giving
// 92, but an existing CR LF is not widened again: a, CR, LF and b make 4.
TEST(SmsCompose, CounterCountsBytesAndLineBreaks)
{
    struct Case {
        QString text;
        int bytes;
        TSmsCounterColour colour;
    } cases[] = {
        {QString(90, u'a'), 90, TSmsCounterColour::Blue},
        {QString(91, u'a'), 91, TSmsCounterColour::Fuchsia},
        {QStringLiteral("똠").repeated(45), 90, TSmsCounterColour::Blue},
        {QStringLiteral("똠").repeated(45) + u'\n', 92, TSmsCounterColour::Fuchsia},
        {QString(2000, u'a'), 2000, TSmsCounterColour::Fuchsia},
        {QString(2001, u'a'), 2001, TSmsCounterColour::Red},
        {QStringLiteral("a\r\nb"), 4, TSmsCounterColour::Blue},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SmsTextBytes(c.text), c.bytes) << c.text.left(5).toStdString();
        EXPECT_EQ(SmsCounterColour(SmsTextBytes(c.text)), c.colour) << c.bytes;
    }
}

TEST(SmsCompose, ReservationPresetsAsTable)
{
    const TSmsReservation late = PresetReserveTime(QDateTime(QDate(2026, 12, 19), QTime(23, 40)));
    EXPECT_EQ(late.text(), QStringLiteral("2026-12-19 00:00:00")) << "23:xx gives 00 of the same day";
    // The preset is the next full hour, so 09:05 gives 10:00. Only the hour moves on, which is why
    // 23:40 above keeps its date.
    EXPECT_EQ(PresetReserveTime(QDateTime(QDate(2026, 12, 19), QTime(9, 5))).text(), QStringLiteral("2026-12-19 10:00:00"));
    // The year is passed as two digits and counts from 2000: 28 stands for 2028, a leap year with
    // 29 days in February, and 27 for 2027 with 28.
    EXPECT_EQ(ReservationDays(28, 2), 29);
    EXPECT_EQ(ReservationDays(27, 2), 28);
    // The fields are year, month, day, hour and minute. Day 31 is what remains when the month
    // changes after the day was chosen, and clamping lowers it to the month's last day, here 28
    // and below 30 for April.
    TSmsReservation r{27, 2, 31, 10, 5};
    ClampReservationDay(r);
    EXPECT_EQ(r.day, 28);
    r = {28, 4, 31, 10, 5};
    ClampReservationDay(r);
    EXPECT_EQ(r.text(), QStringLiteral("2028-04-30 10:05:00"));
}

// Without the phone, the fax switch adds the voice page, the fax page and the KT panel to services
// 0 and 1, and service 2 has them anyway. The advertising marker belongs to service 0 alone. With
// the phone, the columns of the table are all false, whatever the service or the fax switch, and
// only the reading page shows.
TEST(SmsCompose, LayoutMatrix)
{
    struct Case {
        int service;
        bool fax, phone;
        bool voice, faxPage, callback, config, ktPanel, servicePanel, marker, balance;
    } cases[] = {
        {0, false, false, false, false, true, true, false, true, true, true},
        {0, true, false, true, true, true, true, true, true, true, true},
        {1, false, false, false, false, true, true, false, true, false, true},
        {1, true, false, true, true, true, true, true, true, false, true},
        {2, false, false, true, true, true, true, true, false, false, false},
        {0, true, true, false, false, false, false, false, false, false, false},
        {2, false, true, false, false, false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const TSmsWindowLayout l = SmsWindowLayout(c.service, c.fax, c.phone, false);
        const auto tag = testing::Message() << c.service << c.fax << c.phone;
        EXPECT_EQ(l.tsVoice, c.voice) << tag;
        EXPECT_EQ(l.tsFax, c.faxPage) << tag;
        EXPECT_EQ(l.tsCallback, c.callback) << tag;
        EXPECT_EQ(l.tsConfig, c.config) << tag;
        EXPECT_EQ(l.ktPanel, c.ktPanel) << tag;
        EXPECT_EQ(l.servicePanel, c.servicePanel) << tag;
        EXPECT_EQ(l.advertisingMarker, c.marker) << tag;
        EXPECT_EQ(l.balanceButtons, c.balance) << tag;
        EXPECT_EQ(l.tsSmsread, c.phone) << tag;
    }
}

// The rows fix which condition wins. An account that is not set up stops a send on page 0. Pages 1
// and 2 go to KT, even when the phone is chosen and linked. On page 0 the phone comes before the
// service, and a broken link gives PhoneDown instead of falling back to the web. Service 7 has no
// road.
TEST(SmsCompose, SendRoadAsTable)
{
    struct Case {
        int page, service;
        bool ready, android, linkUp;
        TSmsRoad road;
    } cases[] = {
        {0, 0, false, false, false, TSmsRoad::NotSetUp}, {0, 0, true, false, false, TSmsRoad::Web},
        {0, 1, true, false, false, TSmsRoad::Surem},     {0, 2, true, false, false, TSmsRoad::Kt},
        {1, 0, true, false, false, TSmsRoad::Kt},        {2, 1, true, true, true, TSmsRoad::Kt},
        {0, 0, true, true, true, TSmsRoad::Phone},       {0, 0, true, true, false, TSmsRoad::PhoneDown},
        {0, 7, true, false, false, TSmsRoad::None},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SmsSendRoad(c.page, c.service, c.ready, c.android, c.linkUp), c.road) << c.page << c.service;
    }
}

TEST(SmsCompose, PhoneChunksAsTable)
{
    auto bytes = [](const QString &s) { return int(cp949::encode(s).size()); };
    // 450 bytes of Korean with blanks: split before the last blank of the first 400.
    QString spaced;
    // Each round adds four Korean characters and a blank, 9 bytes, so the loop ends at exactly
    // 450. The last blank within 400 bytes is byte 396 (44 times 9), which leaves 395 bytes for
    // the first chunk.
    while (bytes(spaced) < 450) {
        spaced += QStringLiteral("똠햏가나 ");
    }
    const QStringList a = SplitTextChunks(spaced);
    ASSERT_EQ(a.size(), 2);
    EXPECT_LE(bytes(a[0]), 400);
    // The blank moves to the next chunk instead of being dropped, so joining the chunks gives back
    // the text unchanged.
    EXPECT_TRUE(a[1].startsWith(u' '));
    EXPECT_EQ(a.join(QString()), spaced);

    EXPECT_EQ(SplitTextChunks(QString(400, u'x')), QStringList{QString(400, u'x')});

    // No ASCII among the first bytes: exactly 400 bytes, never half a character.
    const QString korean = QStringLiteral("똠").repeated(300);
    const QStringList b = SplitTextChunks(korean);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(bytes(b[0]), 400);
    EXPECT_EQ(b.join(QString()), korean);

    // A leading ASCII letter followed by more than 400 bytes of Korean.
    const QString lead = u'A' + QStringLiteral("햏").repeated(250);
    const QStringList c = SplitTextChunks(lead);
    ASSERT_GE(c.size(), 2);
    for (const QString &chunk : c) {
        EXPECT_FALSE(chunk.isEmpty());
        EXPECT_LE(bytes(chunk), 400);
    }
    EXPECT_EQ(c.join(QString()), lead);

    // Line breaks count as CR LF, and at most six chunks.
    EXPECT_EQ(SplitTextChunks(QStringLiteral("a\nb")), QStringList{QStringLiteral("a\r\nb")});
    // These 4000 bytes would need ten chunks of 400, yet the list stops at six.
    EXPECT_EQ(SplitTextChunks(QStringLiteral("똠").repeated(2000)).size(), 6);
    EXPECT_TRUE(SplitTextChunks(QString()).isEmpty());
}

TEST(SmsCompose, MarkerAndName)
{
    // The marker goes on a line of its own in front, and a blank line separates the text from the
    // refusal notice and its number.
    EXPECT_EQ(WithAdvertisingMarker(QStringLiteral("할인"), QStringLiteral("080-123-4567")),
              QStringLiteral("(광고)\n할인\n\n무료수신거부\n080-123-4567"));
    EXPECT_EQ(PersonalText(QStringLiteral("{name}님 안녕하세요"), QStringLiteral("홍길동")), QStringLiteral("홍길동님 안녕하세요"));
}
