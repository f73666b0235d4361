// The serial box's byte level: frame cutting, the command frames, the
// line-state report and the port search's reading of a reply.
#include "printers.h"
#include "unPortSearch.h"
#include "unSerialBox.h"

#include <gtest/gtest.h>

namespace
{

// Builds a short frame of 22 bytes: STX, a blank, the letter, 18 bytes of text and ETX. Shorter
// text is padded with blanks and longer text cut, so "01012345678" gets seven blanks.
QByteArray frame(char command, const QByteArray &text)
{
    return QByteArray(1, kStx) + ' ' + command + text.leftJustified(18, ' ', true) + QByteArray(1, kEtx);
}

} // namespace

TEST(FrameCutterTest, CutsWholeFramesWhateverTheReadsLookLike)
{
    const QByteArray a = frame('I', "01012345678"), b = frame('U', "A000000000001000");
    {
        TCidFrameCutter c;
        EXPECT_EQ(c.feed(QByteArray(a + b)), (QList<QByteArray> { a, b }))
            << "two frames in one read, in order";
    }
    {
        TCidFrameCutter c;
        // Nine bytes are STX, blank, letter and six digits. They must be kept until the rest
        // arrives.
        EXPECT_TRUE(c.feed(a.left(9)).isEmpty());
        EXPECT_EQ(c.feed(a.mid(9)), QList<QByteArray> { a }) << "a frame split over two reads";
    }
    {
        TCidFrameCutter c;
        EXPECT_EQ(c.feed(QByteArray("noise\x03junk" + a)), QList<QByteArray> { a }) << "garbage before STX";
        // "noise", the stray ETX and "junk" are 5 + 1 + 4 bytes. An ETX with no STX before it
        // closes nothing.
        EXPECT_EQ(c.dropped(), 10);
        EXPECT_EQ(c.pending(), 0);
    }
    {
        // Seven bytes of the first frame are followed directly by the STX of the second, so the
        // cutter has to start over at the inner STX instead of joining the two.
        TCidFrameCutter c;
        // A frame cut short by the next one: the whole later frame still comes.
        EXPECT_EQ(c.feed(QByteArray(a.left(7) + b)), QList<QByteArray> { b });
    }
}

TEST(FrameCutterTest, NeverHoldsMoreThanItsBufferAndRecovers)
{
    const QByteArray a = frame('I', "0212345678");
    TCidFrameCutter c;
    // An STX that never ends fills the buffer; it is emptied and the next frame read.
    c.feed(QByteArray(QByteArray(1, kStx) + QByteArray(1500, 'x')));
    // The 1501 bytes came in a single read, so the limit has to hold within one feed and not just
    // between feeds.
    EXPECT_LE(c.pending(), TCidFrameCutter::kBufferSize);
    EXPECT_EQ(c.feed(a), QList<QByteArray> { a });

    // A flood of garbage without STX is dropped as it comes.
    TCidFrameCutter flood;
    // 700,000 bytes in all, with the limit checked after each read; a slow build-up would show
    // here.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(flood.feed(QByteArray(700, char(0x7f))).isEmpty());
        ASSERT_LE(flood.pending(), TCidFrameCutter::kBufferSize);
    }
    EXPECT_EQ(flood.feed(a), QList<QByteArray> { a });
}

TEST(FrameCutterTest, AZeroByteEndsWhatIsSeenOfThatRead)
{
    const QByteArray a = frame('I', "0212345678"), b = frame('I', "01099998888");
    TCidFrameCutter c;
    EXPECT_EQ(c.feed(QByteArray(a + QByteArray(1, '\0') + b)), QList<QByteArray> { a });
    // The zero byte and the 22 bytes of the second frame are lost together, 23 in all, even though
    // that frame was whole.
    EXPECT_EQ(c.dropped(), b.size() + 1);
    EXPECT_EQ(c.feed(b), QList<QByteArray> { b }) << "the next read is seen again";
}

// Covers both command forms: the short one of 22 bytes, and the long one with eight blanks between
// letter and text, which the last argument selects.
TEST(BoxCommandTest, ExactBytes)
{
    EXPECT_EQ(BuildBoxCommand(' ', 'P', {}, false), QByteArray("\x02 P                  \x03"));
    // Checks the length apart from the literal above, where a missing blank is easy to overlook.
    EXPECT_EQ(BuildBoxCommand(' ', 'P', {}, false).size(), 22);
    EXPECT_EQ(BuildBoxCommand(' ', 'H', QStringLiteral("5"), true),
        QByteArray("\x02 H        5                 \x03"));
    EXPECT_EQ(
        BuildBoxCommand(' ', 't', QStringLiteral("9999"), false), QByteArray("\x02 t9999              \x03"));
    // The literal is split because a hex escape takes every hex digit that follows: "\x021F" would
    // be read as one character.
    EXPECT_EQ(BuildBoxCommand('1', 'F', {}, false).left(3),
        QByteArray("\x02"
                   "1F"));
    // 22 digits are cut to the 18 that fit, so the frame keeps its length and its ETX.
    EXPECT_EQ(BuildBoxCommand(' ', 'I', QStringLiteral("1234567890123456789012"), false).size(), 22);
}

TEST(LineStateTest, ReadsTheReportAndTheHookFlag)
{
    // The field names carry the position in the report: value2 is the "23" at 2 and 3, value4 the
    // "04" at 4 and 5, digit8 the "7" at 8. The four line flags start at 10.
    const TLineState s = ReadLineState("A1230456"
                                       "78"
                                       "0100");
    EXPECT_EQ(s.letter, 'A');
    EXPECT_EQ(s.code1, '1');
    EXPECT_EQ(s.value2, 23);
    EXPECT_EQ(s.value4, 4);
    EXPECT_EQ(s.char6, '5');
    EXPECT_EQ(s.code7, '6');
    EXPECT_EQ(s.digit8, 7);
    EXPECT_EQ(s.digit9, 8);
    EXPECT_EQ(QByteArray(s.lines, 4), QByteArray("0100"));
    // One busy line among the four is enough to set the hook flag.
    EXPECT_EQ(s.hook, '1');
    EXPECT_EQ(ReadLineState("A00").hook, '0') << "a short report has no busy line";

    const TLineState busy = ReadLineState("E000000000"
                                          "0010");
    EXPECT_EQ(busy.hook, '1');
    // The icon depends on letter and hook together: A gives 1 when busy and 2 when free, E gives 3
    // and 4.
    EXPECT_EQ(LineStateIconCode(busy.letter, busy.hook), 3);
    EXPECT_EQ(LineStateIconCode('E', '0'), 4);
    EXPECT_EQ(LineStateIconCode('A', '1'), 1);
    EXPECT_EQ(LineStateIconCode('A', '0'), 2);

    // Multi-CID: '-' keeps a line as it was.
    const TLineState multi = ReadMultiCidLineState(busy,
        "xxxxxxxxxx"
        "1---");
    // "1---" laid over "0010" sets the first line and leaves the third busy. The letter is carried
    // over from the earlier state.
    EXPECT_EQ(QByteArray(multi.lines, 4), QByteArray("1010"));
    EXPECT_EQ(multi.letter, 'E');
    // "0-0-" over "1010" clears both busy lines, so the hook flag, worked out anew, falls back to
    // 0.
    EXPECT_EQ(ReadMultiCidLineState(multi,
                  "xxxxxxxxxx"
                  "0-0-")
                  .hook,
        '0');
}

TEST(PortSearchTest, ReadsTheModelOfBothReplyForms)
{
    // The model stands after six blanks in the text, so the reader has to trim both sides.
    const QByteArray shortReply = frame('P', "      CTI-224     ");
    EXPECT_EQ(ModelFromProbeReply(QByteArray("junk" + shortReply)), QStringLiteral("CTI-224"));
    QByteArray longReply
        = QByteArray(1, kStx) + " P" + "03051207" + QByteArray("      CTI-131").leftJustified(18, ' ');
    longReply += QByteArray(573, ' ') + QByteArray(1, kEtx);
    // 1 + 2 + 8 + 18 + 573 + 1 bytes. The check guards the hand-built reply, since the long form
    // is meant to be exactly this size.
    ASSERT_EQ(longReply.size(), 603);
    EXPECT_EQ(ModelFromProbeReply(longReply), QStringLiteral("CTI-131"));
    // Ten bytes and an ETX: it is closed like a frame but too short, and yields no model.
    EXPECT_EQ(ModelFromProbeReply(QByteArray(frame('P', "x").left(10) + QByteArray(1, kEtx))), QString());

    const QString accepted = QStringLiteral("CTI-131;CTI-220;CTI-224;CTI-420;CTI-424;CTI-172");
    EXPECT_TRUE(IsAcceptedModel(QStringLiteral("CTI-224"), accepted));
    EXPECT_FALSE(IsAcceptedModel(QStringLiteral("CTI-9"), accepted));
    // "CTI" occurs inside each entry of the list, so a plain substring search would wrongly accept
    // it; whole names have to match.
    EXPECT_FALSE(IsAcceptedModel(QStringLiteral("CTI"), accepted));
}
