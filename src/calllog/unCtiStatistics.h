#pragma once
// The call statistics as plain functions: the counts by one item (relation
// group, staff, line, kind, hour, month, day, after-sales columns) and the
// tables by team, agent or consultation type split by hour, day or month,
// and the talk times per team or agent. The forms only show what these give.

#include "dbDatabase.h"
#include "unCtiLogQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// ---- by item --------------------------------------------------------------------

struct TStatItem {
    const char16_t *entry; // the list's text (the first two replaced by field titles)
    const char *expression; // names the group
    bool byTitle; // ordered by the group's text, else by the count, largest first
};
// The 16 items of the item list, by index.
const QList<TStatItem> &StatItems();

// CSTIME within the day.
SqlCondition DayConditions(const QDate &day);

// Empty sql for an index outside the items (the list's empty last entry).
TSqlText ItemStatisticsSql(int item, const SqlCondition &conditions, const TOwnerScope &user);

struct TStatCount {
    QString title;
    qint64 count = 0;
    friend bool operator==(const TStatCount &, const TStatCount &) = default;
};
// Result rows in the statement's order with the NULL and the empty title
// (and titles equal once trimmed) in one group.
QList<TStatCount> MergeStatCounts(const QList<TStatCount> &ordered, bool byTitle);
// Throws db::Error.
QList<TStatCount> RunItemStatistics(db::Database &db, int item, const SqlCondition &conditions, const TOwnerScope &user);

// ---- by team, agent, type and hour ------------------------------------------------

enum class THmsForm { Agent, State, Time };
enum class THmsSplit { Hour, Day, Month };

struct THmsFilter {
    QDate start;
    QDate end;
    bool receive = true; // SUBAL "수신"
    bool send = true; // "걸기"
    bool etc = true; // "일반"
    QString team;
    QString agent;
    QString state;
    bool byAgent = false; // team and agent, else team alone (Agent and Time forms)
};

SqlCondition BuildHmsConditions(const THmsFilter &filter, THmsForm form);
TSqlText HmsSql(THmsForm form, THmsSplit split, bool byAgent, const SqlCondition &conditions, const TOwnerScope &user);

// The table the forms show: the header, the data rows and last the totals row.
struct THmsTable {
    QStringList header;
    QList<QStringList> rows;
    qint64 skipped = 0; // rows whose start time gives no hour, day or month in range
    QString note() const; // "" or the Korean note of the skipped rows
};
// The empty table of a form and split: the header and the totals row.
THmsTable PrepareHmsTable(THmsForm form, THmsSplit split, bool byAgent);
// Throws db::Error.
THmsTable RunHmsStatistics(db::Database &db, THmsForm form, THmsSplit split, const THmsFilter &filter,
    const TOwnerScope &user);

struct THmsRow {
    QString team;
    QString agent;
    QString search; // two digits of the hour, day or month
    qint64 count = 0;
    double sumTimes = 0;
    double avgTimes = 0;
};
// Result rows in the statement's order, names trimmed, with the NULL and the
// empty team or agent in one row; the average as the sum over the count.
QList<THmsRow> MergeHmsRows(const QList<THmsRow> &ordered);
// The minutes between two times as the statistics count them: between the
// minutes they fall in.
qint64 TalkMinutes(const QDateTime &start, const QDateTime &end);
QString HmsTalkMinutesSql();
// The table from result rows ordered by their label.
THmsTable FillHmsTable(THmsForm form, THmsSplit split, bool byAgent, const QList<THmsRow> &rows);

// The export title and subtitle of a form ("시간대별", "일별", "월별" for the split).
QString HmsExportTitle(THmsForm form);
QString HmsExportSubtitle(THmsForm form, THmsSplit split, const QDate &start, const QDate &end);
