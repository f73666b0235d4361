#pragma once
// TCidFrame: the one wire form in which every telephone device hands a call
// to the caller-ID engine. 603 bytes of code page 949: STX, line, command
// letter, fixed text fields, ETX. The serial boxes send shorter raw frames
// that WidenSerialFrame turns into this form.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <functional>

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr int kCidFrameSize = 603;
inline constexpr int kShortSerialFrameSize = 22;

// One text field of the frame: its offset and width in bytes.
struct TCidField {
    int offset;
    int width;
};

namespace cidf
{
inline constexpr TCidField Time { 3, 8 }; // "MMddhhmm"
inline constexpr TCidField Number { 11, 18 };
inline constexpr TCidField Origin { 29, 1 }; // 'E' broadcast, 'N' call notice
inline constexpr TCidField Reserved1 { 30, 21 };
inline constexpr TCidField Reserved2 { 51, 21 };
inline constexpr TCidField NumberCopy { 72, 20 };
inline constexpr TCidField CalledNumber { 92, 20 };
inline constexpr TCidField Reserved3 { 112, 10 };
inline constexpr TCidField Reserved4 { 122, 10 };
inline constexpr TCidField Reserved5 { 132, 10 };
inline constexpr TCidField Reserved6 { 142, 80 };
inline constexpr TCidField CallerSid { 222, 70 };
inline constexpr TCidField CalleeSid { 292, 70 };
inline constexpr TCidField CallerChannel { 362, 70 };
inline constexpr TCidField CalleeChannel { 432, 70 };
inline constexpr TCidField Trunk { 502, 20 };
inline constexpr TCidField RecFile { 522, 80 };
} // namespace cidf

struct TCidFrame {
    // Zero-filled, STX and ETX in place, line '1', command 'I'.
    TCidFrame();

    QByteArray bytes; // always kCidFrameSize

    char line() const { return bytes.at(1); }
    char command() const { return bytes.at(2); }
    void setLine(char c) { bytes[1] = c; }
    void setCommand(char c) { bytes[2] = c; }

    // The field's bytes up to its first zero byte.
    QByteArray raw(TCidField f) const;
    QString text(TCidField f) const;
    // Writes the text left-aligned, cut to the width (never inside a
    // two-byte character) and padded with `pad`.
    void setText(TCidField f, QStringView text, char pad = '\0');
    void setRaw(TCidField f, QByteArrayView data, char pad = '\0');

    friend bool operator==(const TCidFrame &, const TCidFrame &) = default;
};

// The frame a serial box sent, cut from STX to ETX, in the 603-byte form: a
// blank-filled frame with the box's line and command; a 22-byte frame takes
// the time of reception and its bytes 3 to 20 as the number, any other length
// its bytes 3 to 10 as the time and 11 to 28 as the number. Bytes the cut
// frame does not have stay blank.
TCidFrame WidenSerialFrame(QByteArrayView cut, const QDateTime &received);

// Trims every text field in place at its width: the field keeps at most
// width - 1 bytes (its last byte is the terminator), blanks gone at both ends.
void NormalizeCidFrame(TCidFrame &frame);

// FormatPhone of the shared library as the engine sees it (with the user's
// is_tel_autoform applied).
using TPhoneFormatter = std::function<QString(const QString &)>;

// A withheld caller: "anonymous" anywhere, the boxes' 'P' (private) or 'O'
// (out of area), or the withheld form itself ("000-0000-0000", or
// "000)0000-0000" as the IP telephone reports it).
bool IsWithheldText(const QString &text);

// A withheld caller gives the form of "000-0000-0000";
// anything else its stored form; trimmed.
QString CleanNumber(const QString &text, const TPhoneFormatter &formatPhone);
QString NumberFromFrame(const TCidFrame &frame, const TPhoneFormatter &formatPhone);
QString CalledNumberFromFrame(const TCidFrame &frame, const TPhoneFormatter &formatPhone);

// The stored form of a withheld caller, for the rule that it is an outside call.
QString WithheldNumber(const TPhoneFormatter &formatPhone);

// The digits of the text (at most 14, from its first 126 characters).
QString DigitsOf(QStringView text);
