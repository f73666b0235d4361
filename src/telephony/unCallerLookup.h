#pragma once
// Ties a call to a customer by its number: the customer finder used by the
// caller look-ups (and the record editor's duplicate checks), the incoming
// look-up LookupCaller and the repeat-caller count of the ring messages.

#include "unCallRecord.h"
#include "unCidFrame.h"
#include "unSqlCondition.h"
#include "unTelephonyContext.h"

#include <QStringList>

#include <optional>

enum TFindMode {
    fmBegins = -1, // the field begins with the value
    fmEquals = 0,
    fmEnds = 1,
};

// Customers of `table` whose `field` compares with `value` by the mode. An
// empty value: no query, nullopt and a cleared info. Otherwise info.NAME is
// "미확인" and, when rows matched, the first row (natural order) fills info
// and the list holds one line per further row ("%-20.20s  %-26.26s  %14s":
// NAME, OFFICE, HPHONE); no row gives nullopt. The value is bound. Throws
// db::Error when the query fails, or for a table or field that is no plain name.
std::optional<QStringList> FindCustomersByField(db::Database &db, const QString &table, const QString &field,
    TFindMode mode, const QString &value, TCallerInfo &info, QString *selectText = nullptr);
// The statement the lookups run: the columns of TCallerInfo under the condition.
QString CallerLookupSql(const QString &table, const SqlCondition &condition);
// The same under a condition of the caller (its values bound).
std::optional<QStringList> FindCustomersByCondition(db::Database &db, const QString &table,
    const SqlCondition &condition, TCallerInfo &info, QString *selectText = nullptr);

// The condition that the stored number equals HPHONE, TEL1, TEL2, TEL3 or FAX2.
SqlCondition PhoneColumnsCondition(const QString &storedNumber);

// The incoming look-up of a normalised frame: fills the record (a new "수신"
// call) and the caller, adds the history line and returns the list of further
// customers when the caller is known. Extensions (fewer than 7 characters)
// and withheld numbers are never looked up. Throws db::Error when the query fails.
std::optional<QStringList> LookupCaller(TTelephonyContext &ctx, TCallHistory &history, const TCidFrame &frame,
    TCallerInfo &info, TCallRecord &record);

// "FOUND" when the number is known twice or more (on customers, or in the
// call log of the last days by the seek mode), else "NOTFOUND".
QString IsRepeatCaller(TTelephonyContext &ctx, const QString &number, int seekMode, const QString &seekDays);

// True for a trimmed caller number of fewer than 7 characters.
bool IsExtensionNumber(const QString &number);
