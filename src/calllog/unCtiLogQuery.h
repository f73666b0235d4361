#pragma once
// The call log's searches as plain functions: the conditions of the search
// panel and of the detailed call search, the period the log opens with, the
// log's statement, and the values the grid computes for a row (talk time,
// memo heads). Every user value is bound; the column names are fixed here.

#include "unAccessFilter.h"
#include "unSqlCondition.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// "yyyy-MM-dd hh:mm:ss", the stored form of CSTIME and the other times.
QString CtiTimeText(const QDateTime &when);

// The search panel of the call log window, texts as typed.
struct TCtiLogSearch {
    QDateTime start;
    QDateTime end;
    QString subal; // "전체", "수신", "걸기", "일반", "기타"
    QString state;
    QString name; // NAME or OFFICE contains
    QString tel;
    QString damdang; // DDNAME
    QString concern1; // starts with
    QString concern2; // starts with
    QString asdoc; // DOC contains
    QString asstate;
    QString asddname;
};

struct TPhoneForm {
    int telAutoform = 1; // is_tel_autoform
    QString defaultArea; // default_ddd
};

// The panel's conditions, ANDed in the panel's order; blank inputs add nothing.
SqlCondition BuildLogConditions(const TCtiLogSearch &search, const TPhoneForm &phone);

// The period the log opens with: from the remembered start date (00:00:00),
// but never earlier than a week before today; to today 23:59:59.
struct TLogPeriod {
    QDateTime start;
    QDateTime end;
};
TLogPeriod InitialLogPeriod(const QString &rememberedStart, const QDate &today);

// SELECT of every CTI column and the three computed ones under the
// conditions and the user's access filter, by CSTIME.
struct TSqlText {
    QString sql;
    QVariantList params;
};
TSqlText LogSelect(const SqlCondition &conditions, const TOwnerScope &user, bool descending);

// The detailed call search dialog, texts as typed.
struct TCtiSeekInput {
    QString name;
    QString userlist; // DDNAME contains, case-blind
    QString concern1;
    QString concern2;
    QString tel; // TELNO
    QString tel1; // TRUNKNUM
    QString tel2; // CALLEE
    QString dateStart; // counted only when exactly 10 characters
    QString dateEnd;
    QString asdoc;
    QString asddname;
    QString asstate;
    QString memo; // MEMO1 or MEMO2 contains, as typed
    QString gubun;
    QString state;
    QString subal;
};
SqlCondition BuildSeekConditions(const TCtiSeekInput &input);

// The talk time "nn:ss" (minutes of the hour and seconds), or "  :  " for a
// missed call or a start or end that is empty or no time.
QString TalkTimeText(const QString &gubun, const QString &cstime, const QString &cetime);
// The same span in days; 0 where the text is "  :  ".
double TalkTimeDays(const QString &gubun, const QString &cstime, const QString &cetime);
// A stored time text as a date-time; invalid when it is none.
QDateTime ParseCtiTime(const QString &text);

// "CCyy-mm-dd hh:nn:ss" from an OID beginning "yymmdd:hhnnss"; empty when the
// OID does not begin with such a time.
QString OidToDateTime(const QString &oid, const QString &century);

// The grid's columns as designed: field and title.
struct TCtiColumn {
    const char *field;
    const char16_t *title;
};
const QList<TCtiColumn> &CtiLogColumns();
// Fields the log computes (never stored).
bool IsComputedCtiField(QStringView field);
