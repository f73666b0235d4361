// The frame's wire form, its widening and normalisation, the call records.
#include "printers.h"
#include "telephony_support.h"
#include "unCidFrame.h"
#include "unCodepage.h"

#include <gtest/gtest.h>

namespace
{

QByteArray rawFrame(char command, const QByteArray &body)
{
    return QByteArray(1, kStx) + '2' + command + body + QByteArray(1, kEtx);
}

// The time field holds month, day, hour and minute, so this gives 12312359 and the 30 seconds are
// lost.
const QDateTime kReceived(QDate(2024, 12, 31), QTime(23, 59, 30));

} // namespace

// One raw frame with the time and number fields expected after widening, at full width including
// their blanks.
struct WidenCase {
    const char *name;
    QByteArray raw;
    QByteArray time;
    QByteArray number;
};

class WidenTest : public ::testing::TestWithParam<WidenCase>
{
};

TEST_P(WidenTest, TimeAndNumberComeFromTheRightBytes)
{
    const WidenCase &c = GetParam();
    const TCidFrame f = WidenSerialFrame(c.raw, kReceived);
    ASSERT_EQ(f.bytes.size(), kCidFrameSize);
    EXPECT_EQ(f.bytes.at(0), kStx);
    EXPECT_EQ(f.bytes.at(kCidFrameSize - 1), kEtx);
    EXPECT_EQ(f.line(), '2');
    EXPECT_EQ(f.command(), 'I');
    EXPECT_EQ(f.raw(cidf::Time), c.time);
    EXPECT_EQ(f.raw(cidf::Number), c.number);
    // STX, line and command take 3 bytes, the time 8 and the number 18, so byte 29 is the first
    // behind the number. The 573 bytes from there to ETX must be blank even when the raw frame had
    // content in them.
    EXPECT_EQ(f.bytes.mid(29, 573), QByteArray(573, ' '));
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Lengths, WidenTest,
    ::testing::Values(
        // The short form gets the time of reception.
        WidenCase { "short22", rawFrame('I', "01012345678       "), "12312359", "01012345678       " },
        // The long form carries its own time; bytes after the number are not taken.
        WidenCase { "long30",
            rawFrame('I',
                "03051207"
                "0212345678        "
                    + QByteArray()),
            "03051207", "0212345678        " },
        WidenCase { "long603",
            rawFrame('I',
                "03051207"
                "0311112222        "
                    + QByteArray(573, 'x')),
            "03051207", "0311112222        " },
        // Too short to hold a number: what is missing stays blank.
        WidenCase { "garbage5", rawFrame('I', "12"), "12      ", "                  " },
        WidenCase { "bare", rawFrame('I', {}), "        ", "                  " }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CidFrameTest, NormalisingTrimsEveryFieldAndKeepsWidthLessOne)
{
    TCidFrame f = WidenSerialFrame(rawFrame('I', "  0212345678      "), kReceived);
    NormalizeCidFrame(f);
    EXPECT_EQ(f.raw(cidf::Number), QByteArray("0212345678"));
    EXPECT_EQ(f.raw(cidf::CalledNumber), QByteArray());
    EXPECT_EQ(f.raw(cidf::RecFile), QByteArray());

    // A number that fills all 18 bytes loses its last character.
    TCidFrame full = WidenSerialFrame(rawFrame('I', "123456789012345678"), kReceived);
    NormalizeCidFrame(full);
    EXPECT_EQ(full.raw(cidf::Number), QByteArray("12345678901234567"));

    // A two-byte character is never split at the field's end.
    TCidFrame korean;
    // Losing one byte of these 20 would cut 똠 in half, so both its bytes go and 18 remain.
    korean.setRaw(cidf::Trunk, QByteArray(QByteArray(18, 'a') + cp949::encode(u"똠")));
    NormalizeCidFrame(korean);
    EXPECT_EQ(korean.raw(cidf::Trunk), QByteArray(18, 'a'));
    korean.setText(cidf::RecFile, u" 똠햏.wav ");
    NormalizeCidFrame(korean);
    EXPECT_EQ(korean.text(cidf::RecFile), QStringLiteral("똠햏.wav"));
}

TEST(CidFrameTest, WithheldCallersTakeOneStoredForm)
{
    const TPhoneFormatter fmt = &TestFormatPhone;
    // The expected form goes through the formatter too: 11 zeros become 000-0000-0000, and the
    // spelling with the bracket has the same digits.
    const QString withheld = TestFormatPhone(QStringLiteral("000-0000-0000"));
    for (const char *text : { "anonymous", "Anonymous caller", "P", "O", "000)0000-0000" }) {
        EXPECT_EQ(CleanNumber(QString::fromLatin1(text), fmt), withheld) << text;
    }
    // Ten digits starting with 02 are split 2, 4 and 4; the four digits after that are too few to
    // group and stay as typed.
    EXPECT_EQ(CleanNumber(QStringLiteral(" 0212345678 "), fmt), QStringLiteral("02-1234-5678"));
    EXPECT_EQ(CleanNumber(QStringLiteral("1234"), fmt), QStringLiteral("1234"));
    EXPECT_EQ(DigitsOf(u"02-123-4567"), QStringLiteral("021234567"));
}

TEST(CallRecordTest, InitAndMerge)
{
    const TOwnerScope user { QStringLiteral("u1"), QStringLiteral("o1"), QStringLiteral("김똠"),
        QStringLiteral("팀햏") };
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 1));
    TCallRecord r;
    r.DOC = QStringLiteral("old");
    InitCallRecord(r, QStringLiteral("수신"), user, now, QStringLiteral("240305:090701:000007"));
    EXPECT_EQ(r.OID, QStringLiteral("240305:090701:000007"));
    EXPECT_EQ(r.GUBUN, QStringLiteral("부재"));
    EXPECT_EQ(r.NAME, QStringLiteral("미확인"));
    EXPECT_EQ(r.CHANNEL, QStringLiteral("1"));
    EXPECT_EQ(r.DDNAME, QStringLiteral("김똠"));
    EXPECT_EQ(r.CSTIME, QStringLiteral("2024-03-05 09:07:01"));
    EXPECT_EQ(r.CETIME, r.CSTIME);
    EXPECT_TRUE(r.DOC.isEmpty());
    // The same record is initialised again, and 기타 must also clear the 부재 left from the first
    // time.
    InitCallRecord(r, QStringLiteral("기타"), user, now, {});
    EXPECT_TRUE(r.GUBUN.isEmpty());

    TCallRecord target;
    target.NAME = QStringLiteral("그대로");
    target.CSTIME = QStringLiteral("2024-01-01 00:00:00");
    TCallRecord source;
    source.OID = QStringLiteral("k");
    source.NAME = QStringLiteral("바뀜");
    source.CSTIME = QStringLiteral("2024-02-02 00:00:00");
    // Without ADDROID the source fills the empty OID but leaves the name and start time already
    // there.
    MergeCallRecord(target, source);
    EXPECT_EQ(target.OID, QStringLiteral("k"));
    EXPECT_EQ(target.NAME, QStringLiteral("그대로"));
    EXPECT_EQ(target.CSTIME, QStringLiteral("2024-01-01 00:00:00"));
    // Once ADDROID is set, the same source overwrites the name and start time it left alone
    // before.
    source.ADDROID = QStringLiteral("a1");
    MergeCallRecord(target, source);
    EXPECT_EQ(target.NAME, QStringLiteral("바뀜"));
    EXPECT_EQ(target.CSTIME, QStringLiteral("2024-02-02 00:00:00"));
}

TEST(CallRecordTest, HistoryKeepsTheNewest200Lines)
{
    TCallHistory h;
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7));
    // Adds 0 to 200, one line past the limit; new lines go in front, so 200 comes first and the
    // oldest, 0, drops off.
    for (int i = 0; i < 201; ++i) {
        h.add(TCallHistory::NotFound, QString::number(i), {}, now);
    }
    ASSERT_EQ(h.lines().size(), 200);
    EXPECT_EQ(h.lines().first(), QStringLiteral("미확 [05 09:07] 200"));
    EXPECT_EQ(h.lines().last(), QStringLiteral("미확 [05 09:07] 1"));
    // With just a number given, the separators still appear around the empty parts.
    EXPECT_EQ(CallHistoryText(QStringLiteral("1234")), QStringLiteral("☎       1234  。   。 "));
}
