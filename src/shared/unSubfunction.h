#pragma once
// Telephone numbers, resident registration numbers, amounts and byte-length
// texts in the forms the program stores, compares and shows. Every function
// returns an owned string.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// ---- telephone numbers ---------------------------------------------------------

// The user setting is_tel_autoform: 0 keeps numbers as typed, 1 groups with
// the "01"/"02" prefix rules, any other value groups by length alone.
inline constexpr int kTelAutoformDefault = 1;

// The stored and compared form of a telephone number: area, middle and line
// group each right-aligned in four places and joined by '-', the whole
// trimmed, so a three-digit middle group keeps its blank: "02- 123-4567".
// The caller lookup compares this text byte for byte with stored numbers.
QString FormatPhone(const QString &text, int telAutoform);

// The grouping step of FormatPhone. Mode 4 leaves more than 12 digits
// ungrouped; `defaultArea` fills an empty area group.
QString FormatPhoneParts(const QString &text, int mode, const QString &defaultArea, int telAutoform);

// FormatPhone cut to 16 characters, blanks dropped, ')' turned into '-'.
QString ShortPhoneText(const QString &text, int telAutoform);

// The digits of the first `length` characters of the text (0 or less: all,
// never more than 126), plus any character of `extra`; at most 14 kept.
QString PhoneDigits(const QString &text, int length = 0, const QString &extra = {});

// Digits, '*' and '#' of the first 126 characters.
QString DialDigits(const QString &text);

// 10 to 14 digits beginning with "01" or "07".
bool IsMobileNumber(const QString &text);
// 7 to 14 digits.
bool IsPhoneNumber(const QString &text);

// ---- texts ---------------------------------------------------------------------

// printf-style formatting.
QString FormatText(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

// Without leading and trailing blanks (and control characters).
QString TrimText(const QString &text);
// Without trailing blanks.
QString TrimRightText(const QString &text);

// At most `maxBytes` code-page-949 bytes of the text (never more than 256),
// never ending inside a two-byte character, then trimmed. CutText2 is its
// twin, kept for callers that used two cut texts together.
QString CutText(const QString &text, int maxBytes);
QString CutText2(const QString &text, int maxBytes);

// A fixed-width code-page-949 field of a record: at most width - 1 bytes, up
// to the first NUL, decoded and trimmed.
QString CopyTrim(QByteArrayView field, qsizetype width);

// The part after the last '\' or '/'.
QString FileNameOf(const QString &path);

// Every '"' replaced by a blank, then trimmed.
QString StripQuotes(const QString &text);

// The amount formatted with a printf floating-point format ("%16.0f",
// "%.2f"), a comma before every third digit of the whole part, no leading
// blanks: 1234567 -> "1,234,567", -1234 -> "-1,234". A format that is not one
// floating-point conversion is taken as "%.0f".
QString FormatMoney(const char *format, double amount);

// ---- combo-box item files -------------------------------------------------------

// The lines of the item file (name resolved with ExePath, code page 949);
// nothing when the file does not exist or cannot be read.
std::optional<QStringList> LoadComboItemLines(const QString &fileName);
// Replaces the item file with the lines; false when it could not be written
// (the old file then stays as it was).
bool SaveComboItemLines(const QString &fileName, const QStringList &items);

// ---- resident registration numbers -----------------------------------------------

// The stored value unscrambled; unless `hiddenShow` (the user's HIDDENSHOW
// right), everything from the seventh character on as '*'.
QString MaskResidentNumber(const QString &stored, bool hiddenShow);

// The stored form: "dddddd-ddddddd" with every digit shifted by a random
// amount and the separator carrying the shift. Fewer than 6 digits: the text
// unchanged.
QString ScrambleResidentNumber(const QString &typed);
// The same with a given shift (1 to 25), for tests.
QString ScrambleResidentNumber(const QString &typed, int shift);

// The plain "dddddd-ddddddd"; a value of 6 characters or fewer, a plain one
// (seventh character '-') or one that is not a scrambled value comes back
// unchanged.
QString UnscrambleResidentNumber(const QString &stored);

// "yyyy-mm-dd" from a plain resident number, or empty. Six digits take the
// century that does not put the year after `today`'s; more take it from the
// seventh digit.
QString BirthDateFromResidentNumber(const QString &text, const QDate &today = QDate::currentDate());
