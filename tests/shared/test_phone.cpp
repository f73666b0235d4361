/*
 * Pins down the forms that phone numbers, cut texts, amounts, resident numbers and host addresses
 * take, mostly through tables of input and expected output. Several limits count code page 949
 * bytes, where a Korean syllable takes two, so the samples mix such syllables with ASCII. Resident
 * numbers are scrambled and then read back or masked, because the stored form depends on the
 * shift. The combo item test is the one that needs a ScratchRoot, since its functions resolve
 * their paths below the writable root.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unHostAddress.h"
#include "unSubfunction.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One input with its result under both settings. They differ on area code 02: the ten digits
// 0212345678 give "02-1234-5678" under setting 1, but a 3-3-4 split by length alone, "021-
// 234-5678". A middle group of three digits after an area code is padded with a blank to four
// places.
struct PhoneCase {
    const char16_t *input;
    const char16_t *autoform1; // is_tel_autoform 1: the "01"/"02" rules
    const char16_t *autoform2; // any other non-zero value: by length alone
};

// Every example of the stored form, with what each setting makes of it.
const PhoneCase kPhoneCases[] = {
    {u"010-1234-5678", u"010-1234-5678", u"010-1234-5678"},
    {u"01012345678", u"010-1234-5678", u"010-1234-5678"},
    {u"0161234567", u"016- 123-4567", u"016- 123-4567"},
    {u"02)1234-5678", u"02-1234-5678", u"021- 234-5678"},
    {u"02-1234-5678", u"02-1234-5678", u"021- 234-5678"},
    {u"02-123-4567", u"02- 123-4567", u"0-2123-4567"},
    {u"031 123 4567", u"031- 123-4567", u"031- 123-4567"},
    {u"031-1234-5678", u"031-1234-5678", u"031-1234-5678"},
    {u"0311-1234-5678", u"0311-1234-5678", u"0311-1234-5678"},
    {u"1234567", u"123-4567", u"123-4567"},
    {u"1588-1234", u"1588-1234", u"1588-1234"},
    {u"1234", u"1234", u"1234"},
    {u"12-34", u"1234", u"1234"},
    {u"", u"", u""},
    {u"010-1234-5678, 12", u"010-1234-5678", u"010-1234-5678"},
    {u"010-1234-5678.99", u"010-1234-5678", u"010-1234-5678"},
    {u"0082-10-1234-5678", u"00821012345678", u"00821012345678"},
    {u"0101234567890", u"0101234567890", u"0101234567890"},
    // Two blanks end the number only from position 9 on (byte positions).
    {u"010 1234 5678  99", u"010-1234-5678", u"010-1234-5678"},
    {u"02  1234 5678", u"02-1234-5678", u"021- 234-5678"},
    {u"가나다 12  345678", u"12", u"12"},
    // At most 15 digits are read.
    {u"1234567890123456789", u"123456789012345", u"123456789012345"},
};

} // namespace

// The byte positions matter for "가나다 12  345678": its double blank follows nine bytes but only six
// characters. Counted in bytes it ends the number and leaves "12"; counted in characters it would
// be read over.
TEST(FormatPhone, EveryExampleForEachAutoformSetting)
{
    for (const PhoneCase &c : kPhoneCases) {
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(FormatPhone(input, 1), QString::fromUtf16(c.autoform1)) << input.toStdString();
        EXPECT_EQ(FormatPhone(input, 2), QString::fromUtf16(c.autoform2)) << input.toStdString();
        // Setting 0 returns the input untouched, including what follows a comma or a dot, which
        // the other settings cut off.
        EXPECT_EQ(FormatPhone(input, 0), input) << input.toStdString();
    }
}

TEST(FormatPhone, PartsGroupAnyLengthOutsideModeFourAndTakeTheDefaultArea)
{
    // Outside mode 4 the first three and last four digits are split off and the middle takes
    // whatever is left, here six digits. Mode 4 leaves 13 digits ungrouped.
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("0101234567890"), 0, {}, 1), QStringLiteral("010-123456-7890"));
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("0101234567890"), 4, {}, 1), QStringLiteral("0101234567890"));
    // The default area is put before a number that has none, and the three-digit group then gets
    // its padding blank. With the last argument 0, further down, not even the area is added.
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("1234567"), 0, QStringLiteral("02"), 1), QStringLiteral("02- 123-4567"));
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("1234567~8888"), 0, {}, 1), QStringLiteral("123-4567"));
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("12-34x"), 0, {}, 1), QStringLiteral("12-34x"));
    EXPECT_EQ(FormatPhoneParts(QStringLiteral("1234567"), 0, QStringLiteral("02"), 0), QStringLiteral("1234567"));
    EXPECT_EQ(ShortPhoneText(QStringLiteral("02-123-4567"), 1), QStringLiteral("02-123-4567"));
    EXPECT_EQ(ShortPhoneText(QStringLiteral("(02)123-4567"), 0), QStringLiteral("(02-123-4567"));
}

TEST(PhoneDigits, KeepsAtMostFourteenFromTheFirstCharactersRead)
{
    // The input holds 15 digits, 3+4+4+4, and the last one is dropped.
    EXPECT_EQ(PhoneDigits(QStringLiteral("010-1234-5678-9999")), QStringLiteral("01012345678999"));
    EXPECT_EQ(PhoneDigits(QStringLiteral("010-1234-5678"), 3), QStringLiteral("010"));
    // The third argument names extra characters to keep, so the hyphen stays and the bracket goes.
    // A limit of 0 does not mean zero digits; the whole number comes back.
    EXPECT_EQ(PhoneDigits(QStringLiteral("02)123-4567"), 0, QStringLiteral("-")), QStringLiteral("02123-4567"));
    // Only the first 126 characters are read.
    EXPECT_EQ(PhoneDigits(QString(126, QLatin1Char('x')) + QStringLiteral("123")), QString());
    // After 125 letters one place is left within the 126 characters read, so "1" is the only digit
    // found. Asking for 500 does not extend the reading.
    EXPECT_EQ(PhoneDigits(QString(125, QLatin1Char('x')) + QStringLiteral("123"), 500), QStringLiteral("1"));
    EXPECT_EQ(DialDigits(QStringLiteral("*23#, 010-1")), QStringLiteral("*23#0101"));
}

TEST(PhoneDigits, MobileAndPhoneNumberTests)
{
    EXPECT_TRUE(IsMobileNumber(QStringLiteral("070-1234-5678")));
    EXPECT_TRUE(IsMobileNumber(QStringLiteral("010-1234-5678")));
    EXPECT_FALSE(IsMobileNumber(QStringLiteral("02-1234-5678")));
    // The prefix alone is not enough: 010 with nine digits in all is refused.
    EXPECT_FALSE(IsMobileNumber(QStringLiteral("010-123-456")));
    EXPECT_TRUE(IsPhoneNumber(QStringLiteral("123-4567")));
    // Sixteen digits still pass, while the six of "123-456" below do not.
    EXPECT_TRUE(IsPhoneNumber(QStringLiteral("0082-10-1234-5678-99")));
    EXPECT_FALSE(IsPhoneNumber(QStringLiteral("123-456")));
}

TEST(CutText, NeverSplitsATwoByteCharacterAndTrims)
{
    struct Case {
        const char16_t *text;
        int max;
        const char16_t *expected;
    };
    // The limit counts bytes. In "a똠햏" with 4, "a" and 똠 use three, and 햏 would end at five, so it
    // is left out whole. The cut comes before the trim: "  가나  " spends two of its four bytes on
    // blanks and keeps only 가.
    const Case cases[] = {
        {u"똠햏", 3, u"똠"},        {u"똠햏", 4, u"똠햏"}, {u"a똠햏", 4, u"a똠"}, {u"a똠", 2, u"a"},
        {u"  가나  ", 4, u"가"},    {u"abc  ", 10, u"abc"}, {u"", 5, u""},      {u"abc", 0, u""},
        {u"똠", 1, u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CutText(QString::fromUtf16(c.text), c.max), QString::fromUtf16(c.expected)) << c.max;
        EXPECT_EQ(CutText2(QString::fromUtf16(c.text), c.max), QString::fromUtf16(c.expected));
    }
    // The result is capped at 256 bytes whatever the limit asks for: 256 letters, or 128 syllables
    // of two bytes.
    EXPECT_EQ(CutText(QString(300, QLatin1Char('a')), 400).size(), 256);
    EXPECT_EQ(CutText(QString(200, QChar(u'햏')), 400).size(), 128);
}

TEST(Texts, SmallHelpers)
{
    EXPECT_EQ(TrimText(QStringLiteral(" \t 가 나 \r\n")), QStringLiteral("가 나"));
    EXPECT_EQ(TrimRightText(QStringLiteral("  가  ")), QStringLiteral("  가"));
    EXPECT_EQ(FileNameOf(QStringLiteral("C:\\a\\b/c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(FileNameOf(QStringLiteral("c.txt")), QStringLiteral("c.txt"));
    EXPECT_EQ(FileNameOf(QStringLiteral("dir/")), QString());
    // The outer quotes vanish, while the inner one turns into a blank.
    EXPECT_EQ(StripQuotes(QStringLiteral("\"홍\"길동\"")), QStringLiteral("홍 길동"));
    EXPECT_EQ(FormatText("%s-%04d", "똠", 7), QStringLiteral("똠-0007"));
    // A record field: at most width - 1 bytes, up to the NUL.
    const QByteArray field = QByteArray(" \x8C\x63 abc\0zz", 10);
    // The size 10 is passed explicitly because QByteArray would otherwise end the literal at its
    // NUL, and the "zz" after it would not be tested.
    EXPECT_EQ(CopyTrim(field, 10), QStringLiteral("똠 abc"));
    // Width 4 leaves three bytes of text, as the last place belongs to the NUL.
    EXPECT_EQ(CopyTrim(QByteArray("12345"), 4), QStringLiteral("123"));
}

TEST(Texts, FormatMoneyGroupsTheWholePart)
{
    struct Case {
        const char *format;
        double amount;
        const char *expected;
    };
    // The sign is not counted as a digit, so -123456 becomes "-123,456" with no comma after the
    // minus. Decimals are not grouped, and the padding from a width such as 16 is removed. "%s"
    // does not fit a double and still gives the grouped whole number.
    const Case cases[] = {
        {"%16.0f", 1234567, "1,234,567"}, {"%16.0f", -1234, "-1,234"},    {"%7.0f", -123, "-123"},
        {"%.2f", 1234.5, "1,234.50"},     {"%7.0f", 0, "0"},              {"%16.0f", 1000, "1,000"},
        {"%16.0f", 999, "999"},           {"%16.0f", -123456, "-123,456"}, {"%s", 1234, "1,234"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatMoney(c.format, c.amount), QString::fromLatin1(c.expected)) << c.format << c.amount;
    }
}

TEST(ComboItems, LinesRoundTripInCodePage949)
{
    ScratchRoot root;
    // A missing file gives no value, which callers can tell from an empty list.
    EXPECT_FALSE(LoadComboItemLines(QStringLiteral("system\\items.txt")).has_value());
    // Writing this file creates the system folder before the save.
    root.write(QStringLiteral("system/keep"), "");
    const QStringList items = {QStringLiteral("똠방각하"), QStringLiteral("햏"), QStringLiteral("plain")};
    ASSERT_TRUE(SaveComboItemLines(QStringLiteral("system\\items.txt"), items));
    EXPECT_EQ(root.read(QStringLiteral("system/items.txt")).left(2), QByteArray("\x8C\x63"));
    EXPECT_EQ(LoadComboItemLines(QStringLiteral("System\\items.txt")), std::optional<QStringList>(items));
}

TEST(ResidentNumber, ScrambledValuesReadBackForEveryShift)
{
    for (int shift = 1; shift <= 25; ++shift) {
        for (const QString typed : {QStringLiteral("900101-1234567"), QStringLiteral("9001011234567")}) {
            const QString stored = ScrambleResidentNumber(typed, shift);
            EXPECT_EQ(stored.size(), 14);
            // A hyphen at index 6 is how a plain number looks, and UnscrambleResidentNumber
            // returns such a number unchanged. A scrambled one must therefore never have it there.
            EXPECT_NE(stored.at(6), QLatin1Char('-'));
            EXPECT_FALSE(stored.contains(QLatin1Char('\'')));
            EXPECT_EQ(UnscrambleResidentNumber(stored), QStringLiteral("900101-1234567")) << shift;
            // A CHAR column gives the value back padded.
            EXPECT_EQ(UnscrambleResidentNumber(stored.left(10) + QStringLiteral("    ")),
                      QStringLiteral("900101-123"));
        }
    }
    // Without a shift argument the function picks one itself, so only the round trip can be
    // checked.
    const QString stored = ScrambleResidentNumber(QStringLiteral("900101-1234567"));
    EXPECT_EQ(UnscrambleResidentNumber(stored), QStringLiteral("900101-1234567"));
    // Characters typed beyond the number do not end up in the stored form.
    EXPECT_EQ(UnscrambleResidentNumber(ScrambleResidentNumber(QStringLiteral("900101 - 1234567   "), 3)),
              QStringLiteral("900101-1234567"));
}

TEST(ResidentNumber, PlainShortAndForeignValuesStayAsTheyAre)
{
    EXPECT_EQ(ScrambleResidentNumber(QStringLiteral("90-01"), 3), QStringLiteral("90-01"));
    EXPECT_EQ(UnscrambleResidentNumber(QStringLiteral("900101-1234567")), QStringLiteral("900101-1234567"));
    EXPECT_EQ(UnscrambleResidentNumber(QStringLiteral("900101")), QStringLiteral("900101"));
    // A plain number without a hyphen also has something else at index 6, yet it must come back as
    // it is. The missing hyphen alone does not mark a scrambled value.
    EXPECT_EQ(UnscrambleResidentNumber(QStringLiteral("9001011234567")), QStringLiteral("9001011234567"));

    const QString stored = ScrambleResidentNumber(QStringLiteral("900101-1234567"), 9);
    EXPECT_EQ(MaskResidentNumber(QString(), false), QString());
    // The eight asterisks replace the hyphen and the seven digits after it, so the length stays
    // 14. Stored and plain values give the same mask.
    EXPECT_EQ(MaskResidentNumber(stored, false), QStringLiteral("900101********"));
    EXPECT_EQ(MaskResidentNumber(stored, true), QStringLiteral("900101-1234567"));
    EXPECT_EQ(MaskResidentNumber(QStringLiteral("900101-1234567"), false), QStringLiteral("900101********"));
}

TEST(ResidentNumber, BirthDateCenturies)
{
    struct Case {
        const char *text;
        QDate today;
        const char *expected;
    };
    const QDate y2025(2025, 6, 1);
    // With six digits the year is compared with today's: 25 gives 2025 even though 31 December is
    // still ahead, and 26 gives 1926. A seventh digit decides the century itself, so 1 and 5 mean
    // 19xx, 3 and 8 mean 20xx. A 9 there, or fewer than six digits, gives an empty text.
    const Case cases[] = {
        {"991231", y2025, "1999-12-31"},         {"251231", y2025, "2025-12-31"},
        {"261231", y2025, "1926-12-31"},         {"291231", QDate(2030, 1, 1), "2029-12-31"},
        {"0101013", y2025, "2001-01-01"},        {"900101-1234567", y2025, "1990-01-01"},
        {"900101-5234567", y2025, "1990-01-01"}, {"050101-8234567", y2025, "2005-01-01"},
        {"900101-9234567", y2025, ""},           {"90010", y2025, ""},
        {"", y2025, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BirthDateFromResidentNumber(QString::fromLatin1(c.text), c.today), QString::fromLatin1(c.expected))
            << c.text;
    }
}

TEST(HostAddress, HostPartIsLookedUpOnlyWhenItBeginsWithALetter)
{
    // The host ends at the first slash, blank or backslash, so the port and database path are
    // dropped.
    EXPECT_EQ(ResolveHostIp(QStringLiteral("127.0.0.1/3050:/data/addrdb.fdb"), 39), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ResolveHostIp(QStringLiteral("10.1.2.3 extra"), 39), QStringLiteral("10.1.2.3"));
    // The second argument limits the length of the result, here to "127".
    EXPECT_EQ(ResolveHostIp(QStringLiteral("127.0.0.1"), 3), QStringLiteral("127"));
    EXPECT_EQ(ResolveHostIp(QStringLiteral("localhost\\db"), 39), QStringLiteral("127.0.0.1"));
    // The .invalid domain is reserved and does not resolve. A failed lookup returns the host name
    // itself, without its path.
    EXPECT_EQ(ResolveHostIp(QStringLiteral("no-such-host.invalid/x"), 39), QStringLiteral("no-such-host.invalid"));
    const QString local = LocalIpAddress();
    // The address depends on the machine running the test, so only its dotted form is checked, and
    // an empty result is accepted.
    EXPECT_TRUE(local.isEmpty() || QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(local).hasMatch())
        << local.toStdString();
}
