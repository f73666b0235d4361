#pragma once
// Small date functions of the shared library: anniversary tests on solar or
// lunar days, loose date parsing, the SQL condition of a date range and an
// 8-digit date with separators. Dates are texts "yyyy-mm-dd".

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Both texts 10 characters long, and the month and day of `date` equal those of
// `other` or of `other`'s lunar equivalent.
bool IsSameMonthDay(QStringView date, QStringView other);

// The stored day (the date of a 19-character date and time) falls on `today` by
// month and day, or, for a lunar day (flag beginning with '-'), on today's lunar
// month and day.
bool IsAnniversary(QStringView today, QStringView stored, QStringView flag);

// "yyyy-mm-dd" of a typed date on the program-wide calendar; "" when no date.
QString NormalizeDateText(QStringView text);

// Every character that is not a digit taken as a separator: ‹2024.3.5› → ‹2024-03-05›;
// "" when the text is no date.
QString ParseLooseDate(QStringView text);

// The condition " <join> ( col >= 'from ..' AND  col <= 'to ..' ) " over a text date
// column; either bound may be missing (not a 10-character date), both give "".
// `column` must be a fixed column name of the caller, never outside input; the
// dates enter only as digits and '-'.
QString DateRangeClause(
    QStringView from, QStringView to, QStringView column, bool wholeDays, QStringView join);

// ‹20240305› → ‹2024-03-05› with a separator, or the folder path ‹2024/03/05›
// without one; "" for a text of 7 characters or fewer.
QString InsertDateSeparators(QStringView digits, std::optional<QChar> separator = std::nullopt);
