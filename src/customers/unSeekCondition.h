#pragma once
// The detailed search: about thirty inputs over ADDR turned into one search
// condition and a row limit. Plain logic; the dialog TfrmSeekdata copies its
// inputs into a TSeekInput and shows what the build answers.
//
// Every value is a parameter of the condition (SqlCondition), so it travels
// with the condition to the list, the statistics and the message window.
// A LIKE test ("contains") keeps typed '%' and '_' as wildcards.

#include "unSqlCondition.h"

#include <QString>

enum class TSexChoice { All = 0, Male = 1, Female = 2, Other = 3 };
enum class TMaskChoice { All = 0, MarkedOnly = 1, UnmarkedOnly = 2 };

struct TDateBounds {
    QString start;
    QString end;
};

struct TSeekInput {
    QString name, ipin, namecode, office, branch, duty;
    TSexChoice sex = TSexChoice::All;
    QString tel, email, user, sosock;
    QString concern1;
    SqlCondition concernsWhere; // the groups chosen with the group picker
    QString concern2, dong, zip;
    bool withPicture = false;
    TMaskChoice mask = TMaskChoice::All;
    TDateBounds birthday;
    bool birthByAge = false; // rbBirthmode1: the date of birth, age counts
    TDateBounds marryday;
    QString seekstr;
    TDateBounds wdate, edate, userdate0, userdate1;
    int extstrField = 0; // cbExtstr: 0 none, 1..5 EXTSTR1..EXTSTR5
    QString extstrValue; // cbExtstrDoc; "공백" finds empty or null
    QString memo;
    QString limit; // cblLimit
};

struct TSeekOptions {
    bool upperAlphabet = false; // seek_uppercase_alphabet is 1
    int telAutoform = 1;
};

struct TSeekResult {
    bool ok = false;
    SqlCondition where;
    int limit = 0;
    QString error; // the message when a birthday or wedding date is wrong
};

inline constexpr char16_t kSeekBlankValue[] = u"공백";
inline constexpr char16_t kMsgBirthdayError[] = u"날짜(생일/출생일)에 오류가 있습니다. 확인해 주세요!";
inline constexpr char16_t kMsgMarrydayError[] = u"날짜(결혼) 에 오류가 있습니다. 확인해 주세요!";

// Builds the condition. A birthday or wedding pair whose start is later than
// its end has its two texts exchanged in `input` (the dialog shows them).
TSeekResult BuildSeekCondition(TSeekInput &input, const TSeekOptions &options);

// The number at the start of the text; 0 when it does not begin with a digit.
int SeekLimitOf(const QString &text);

// The month-and-day condition of a birthday or wedding day over both
// calendars (any year). `flagColumn`/`dateColumn` are fixed column names.
// The bounds are valid "yyyy-mm-dd" dates with start not later than end.
SqlCondition AnniversaryCondition(
    const QString &flagColumn, const QString &dateColumn, const QString &start, const QString &end);

// The group picker's condition: CONCERNS (or `field`) contains one of the
// names, every one of them (no ticked group is left out); `shown` receives
// the names, joined by ", ".
SqlCondition GroupsCondition(const QString &field, const QStringList &names, QString *shown = nullptr);
