/*
 * Counts the calls of the CTI table into statistics, either one count per title of a chosen item
 * or a grid of teams, agents or states against hours, days or months, or against talk time. In
 * both cases the filter becomes conditions, the access filter is added, the database groups the
 * rows, and a merge step then joins groups whose names are equal once trimmed. For the grid,
 * RunHmsStatistics drives this chain and hands the merged rows to FillHmsTable, which relies on
 * their order. Times are stored as text, so ranges and parts of a time are taken by comparing and
 * cutting strings.
 */
#include "unCtiStatistics.h"

#include "dbError.h"
#include "unCtiLogQuery.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{

// Must match the date part of the stored CSTIME text, since the bounds built with it are compared
// as strings.
const QString kDate = QStringLiteral("yyyy-MM-dd");

QString join(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// ---- by item ------------------------------------------------------------------------

const QList<TStatItem> &StatItems()
{
    // The position in this list is the item number that ItemStatisticsSql takes, so moving an
    // entry changes what a number means. The expression goes into the statement as it stands. The
    // flag orders the result by title, which keeps hours, days and months in calendar order; the
    // other items come with the largest count first.
    static const QList<TStatItem> items {
        { u"대분류", "CONCERN1", false },
        { u"소분류", "CONCERN2", false },
        { u"담당자별", "DDNAME", false },
        { u"회선별(내선)", "TRIM(TRUNKNUM)", false },
        { u"받은 내선별", "TRIM(CALLEE)", false },
        { u"수신/발신/일반", "SUBAL", false },
        { u"통화구분", "GUBUN", false },
        { u"접수구분", "STATE", false },
        { u"시간대별 집계", "SUBSTRING(CSTIME FROM 12 FOR 2)", true },
        { u"등록일자별(월별집계)", "SUBSTRING(CSTIME FROM 1 FOR 7)", true },
        { u"등록일자별(일별집계)", "SUBSTRING(CSTIME FROM 1 FOR 10)", true },
        { u"A/S 담당자", "ASDDNAME", false },
        { u"A/S 처리상태", "ASSTATE", false },
        { u"A/S 주요내용", "DOC", false },
        { u"A/S 방문예정일", "SUBSTRING(ASPDATETIME FROM 1 FOR 10)", true },
        { u"A/S 방문일", "SUBSTRING(ASDATETIME FROM 1 FOR 10)", true },
    };
    return items;
}

// Both bounds are inclusive and cover one day to the second: 2024-03-15 gives '2024-03-15
// 00:00:00' to '2024-03-15 23:59:59'.
SqlCondition DayConditions(const QDate &day)
{
    const QString d = day.toString(kDate);
    return { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"), { QString(d + QStringLiteral(" 00:00:00")), QString(d + QStringLiteral(" 23:59:59")) } };
}

TSqlText ItemStatisticsSql(int item, const SqlCondition &conditions, const TOwnerScope &user)
{
    // An empty statement marks an unknown item. RunItemStatistics tests for it before it looks up
    // the item again, so the lookup there stays within the list.
    if (item < 0 || item >= StatItems().size()) {
        return {};
    }
    const TStatItem &it = StatItems().at(item);
    const SqlCondition where = AccessFilter(user, conditions);
    // Grouped on the bare expression: a COALESCE with a literal branch makes
    // the engine build every row's key through the CASE path, about three
    // times the cost of the GROUP BY itself. NULL and empty groups are
    // merged on this side instead.
    const QString sql = join({ QStringLiteral("SELECT ") + QLatin1String(it.expression)
            + QStringLiteral(" AS ITEMTITLE, COUNT(*) AS ITEMCOUNT FROM CTI") + where.whereClause(),
        QStringLiteral("GROUP BY 1"),
        it.byTitle ? QStringLiteral("ORDER BY 1") : QStringLiteral("ORDER BY 2 DESC, 1") });
    return { sql, where.params };
}

// Adds up groups whose trimmed titles are equal, keeping the place of the first one. With "A" 5,
// an empty title 4 and a NULL title 3, the last two become one empty title with 7, which then has
// to move ahead of "A".
QList<TStatCount> MergeStatCounts(const QList<TStatCount> &ordered, bool byTitle)
{
    QList<TStatCount> out;
    // Holds positions in `out` rather than pointers, because appending may move the entries.
    QHash<QString, qsizetype> at;
    bool merged = false;
    for (const TStatCount &c : ordered) {
        const QString title = c.title.trimmed();
        if (const auto found = at.constFind(title); found != at.constEnd()) {
            out[*found].count += c.count;
            merged = true;
            continue;
        }
        at.insert(title, out.size());
        out.append({ title, c.count });
    }
    // Merged groups (the empty title, in practice) have new counts: sorted
    // again by count, ties in the statement's title order, where the empty
    // title is the smallest.
    if (merged && !byTitle) {
        // The stable sort leaves equal counts in the order they came, so the comparison only has
        // to put the empty title first among them.
        std::stable_sort(out.begin(), out.end(), [](const TStatCount &a, const TStatCount &b) {
            return a.count != b.count ? a.count > b.count : a.title.isEmpty() && !b.title.isEmpty();
        });
    }
    return out;
}

QList<TStatCount> RunItemStatistics(db::Database &db, int item, const SqlCondition &conditions, const TOwnerScope &user)
{
    QList<TStatCount> out;
    const TSqlText q = ItemStatisticsSql(item, conditions, user);
    if (q.sql.isEmpty()) {
        return out;
    }
    db::Cursor c = db.select(q.sql, q.params);
    while (c.next()) {
        out.append({ c.row().text(0), c.row().int64(1) });
    }
    return MergeStatCounts(out, StatItems().at(item).byTitle);
}

// ---- by team, agent, type and hour --------------------------------------------------------

SqlCondition BuildHmsConditions(const THmsFilter &f, THmsForm form)
{
    // The upper bound is a text that sorts after every time of the end day, so that whole day is
    // included.
    SqlCondition c { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"),
        { QString(f.start.toString(kDate) + QStringLiteral(" 00:00:00")), QString(f.end.toString(kDate) + QStringLiteral(" 24:00:00")) } };
    if (form == THmsForm::Time) {
        // The talk time needs an end: an empty CETIME sorts below this text and drops out.
        c &= SqlCondition { QStringLiteral("CETIME > '1900-01-01 00:00:00'"), {} };
    }
    const QList<std::pair<bool, QString>> kinds { { f.receive, QStringLiteral("수신") }, { f.send, QStringLiteral("걸기") },
        { f.etc, QStringLiteral("일반") } };
    QStringList ors;
    QVariantList values;
    for (const auto &[on, value] : kinds) {
        if (on) {
            ors << QStringLiteral("SUBAL = ?");
            values << value;
        }
    }
    // With no kind or all three chosen no condition is added, so rows with any other SUBAL count
    // too. With two chosen, the statement gets two placeholders and two values in the same order.
    if (!ors.isEmpty() && ors.size() < kinds.size()) {
        c &= SqlCondition { ors.join(QStringLiteral(" OR ")), values };
    }
    // Names go in as picked: both sides as stored, so a team of Latin letters
    // matches whatever its case.
    const QList<std::pair<const char *, QString>> picks { { "SOSOCK", f.team }, { "DDNAME", f.agent }, { "STATE", f.state } };
    for (const auto &[column, value] : picks) {
        // A blank pick means no restriction on that column.
        if (!value.trimmed().isEmpty()) {
            c &= SqlCondition { QLatin1String(column) + QStringLiteral(" = ?"), { value.trimmed() } };
        }
    }
    return c;
}

namespace
{

// Positions count from 1 in "2024-03-15 09:30:00": 12 gives the hour "09", 9 the day "15", 6 the
// month "03". The year is not part of it, so over a longer period the same month of two years
// falls into one column.
QString searchExpression(THmsSplit split)
{
    switch (split) {
    case THmsSplit::Hour:
        return QStringLiteral("SUBSTRING(CSTIME FROM 12 FOR 2)");
    case THmsSplit::Day:
        return QStringLiteral("SUBSTRING(CSTIME FROM 9 FOR 2)");
    case THmsSplit::Month:
        break;
    }
    return QStringLiteral("SUBSTRING(CSTIME FROM 6 FOR 2)");
}

int valueColumns(THmsSplit split)
{
    return split == THmsSplit::Hour ? 24 : split == THmsSplit::Day ? 31 : 12;
}

// The value column of a two-digit hour, day or month; -1 outside the range.
int valueColumn(THmsSplit split, const QString &search)
{
    bool ok = false;
    const int n = search.trimmed().toInt(&ok);
    // Only a two-character text is taken, so an empty or cut-off part of a time is refused even
    // where it reads as a number.
    if (!ok || search.trimmed().size() != 2) {
        return -1;
    }
    if (split == THmsSplit::Hour) {
        // Column 0 holds the label, so hour "00" goes to column 1 and "23" to column 24. Days and
        // months start at 1 and are their own column; month "13" gives -1.
        return n >= 0 && n <= 23 ? n + 1 : -1;
    }
    return n >= 1 && n <= valueColumns(split) ? n : -1;
}

QString labelHeader(THmsForm form, bool byAgent)
{
    if (form == THmsForm::State) {
        return QStringLiteral("상담유형");
    }
    return byAgent ? QStringLiteral("소속.상담자") : QStringLiteral("소속팀");
}

QString rowLabel(THmsForm form, bool byAgent, const THmsRow &r)
{
    // In the state form the team field carries the STATE value, so it is the whole label whatever
    // byAgent says.
    if (form != THmsForm::State && byAgent) {
        return r.team + QLatin1Char('.') + r.agent;
    }
    return r.team;
}

} // namespace

// The result columns keep fixed places, because RunHmsStatistics reads them by number: team or
// state, agent, then count and minutes for the time form, or the hour, day or month and the count
// for the others. Where no agent is asked for, an empty literal fills the second place, and the
// grouping passes over it.
TSqlText HmsSql(THmsForm form, THmsSplit split, bool byAgent, const SqlCondition &conditions, const TOwnerScope &user)
{
    SqlCondition all = conditions;
    if (form == THmsForm::Time) {
        // Only texts of the stored shape reach the casts (empty and cut-off
        // times are left out cheaply); a text of that shape that is still no
        // time stops the statement, and the count is then made row by row.
        const QString shape = QStringLiteral("'____-__-__ __:__:__'");
        // Each underscore stands for exactly one character, so only texts of 19 characters with
        // the separators in place match.
        all &= SqlCondition { QStringLiteral("CSTIME LIKE ") + shape + QStringLiteral(" AND CETIME LIKE ") + shape, {} };
    }
    const SqlCondition where = AccessFilter(user, all);
    const QString inner = where.whereClause();
    // Grouped on the bare columns (see ItemStatisticsSql); the average is
    // the sum over the count, worked out here, so the minutes are computed once.
    const QString team = QStringLiteral("SELECT SOSOCK") + (byAgent ? QStringLiteral(", DDNAME") : QStringLiteral(", ''"));
    QString sql;
    if (form == THmsForm::Time) {
        sql = join({ team + QStringLiteral(", COUNT(*), SUM(") + HmsTalkMinutesSql() + QStringLiteral(")"),
            QStringLiteral("FROM CTI") + inner,
            byAgent ? QStringLiteral("GROUP BY 1, 2 ORDER BY 1, 2") : QStringLiteral("GROUP BY 1 ORDER BY 1") });
    } else if (form == THmsForm::State) {
        sql = join({ QStringLiteral("SELECT STATE, '', ") + searchExpression(split) + QStringLiteral(", COUNT(*)"),
            QStringLiteral("FROM CTI") + inner, QStringLiteral("GROUP BY 1, 3 ORDER BY 1, 3") });
    } else {
        sql = join({ team + QStringLiteral(", ") + searchExpression(split) + QStringLiteral(", COUNT(*)"),
            QStringLiteral("FROM CTI") + inner,
            byAgent ? QStringLiteral("GROUP BY 1, 2, 3 ORDER BY 1, 2, 3") : QStringLiteral("GROUP BY 1, 3 ORDER BY 1, 3") });
    }
    return { sql, where.params };
}

QString HmsTalkMinutesSql()
{
    return QStringLiteral("DATEDIFF(MINUTE, CAST(CSTIME AS TIMESTAMP), CAST(CETIME AS TIMESTAMP))");
}

// Follows DATEDIFF by MINUTE, so the count made row by row agrees with the one made in the
// statement. From 09:00:59 to 09:01:00 is 1 minute, from 09:01:00 to 09:01:59 is 0.
qint64 TalkMinutes(const QDateTime &start, const QDateTime &end)
{
    // Whole minutes between the minutes the times fall in, seconds not looked at.
    const auto minute = [](const QDateTime &t) { return qint64(std::floor(double(t.toSecsSinceEpoch()) / 60.0)); };
    return minute(end) - minute(start);
}

// Joins groups that become equal once team and agent are trimmed, and works out the averages.
// These come last because they depend on the merged sums: 2 calls with 10 minutes and 1 call with
// 5 give 3 calls, 15 minutes and 5.00.
QList<THmsRow> MergeHmsRows(const QList<THmsRow> &ordered)
{
    QList<THmsRow> out;
    QHash<QString, qsizetype> at;
    bool merged = false;
    for (THmsRow r : ordered) {
        r.team = r.team.trimmed();
        r.agent = r.agent.trimmed();
        // The zero characters keep the parts apart; without them team "A" with agent "BC" and team
        // "AB" with agent "C" would share a key.
        const QString key = r.team + QChar(0) + r.agent + QChar(0) + r.search;
        if (const auto found = at.constFind(key); found != at.constEnd()) {
            THmsRow &into = out[*found];
            into.count += r.count;
            into.sumTimes += r.sumTimes;
            merged = true;
            continue;
        }
        at.insert(key, out.size());
        out.append(r);
    }
    if (merged) {
        // FillHmsTable opens a new line whenever the label changes, so the rows of one team and
        // agent must stand together.
        std::stable_sort(out.begin(), out.end(), [](const THmsRow &a, const THmsRow &b) {
            return std::tie(a.team, a.agent, a.search) < std::tie(b.team, b.agent, b.search);
        });
    }
    for (THmsRow &r : out) {
        r.avgTimes = r.count > 0 ? r.sumTimes / double(r.count) : 0;
    }
    return out;
}

namespace
{

// The talk times counted row by row, for a log holding a time that has the
// stored shape but is none; such rows are skipped and counted.
QList<THmsRow> TalkTimesByRow(db::Database &db, bool byAgent, const SqlCondition &conditions, const TOwnerScope &user,
    qint64 &skipped)
{
    // The conditions come without the shape test of HmsSql, so cut-off times are read here too and
    // count as skipped when they do not parse.
    const SqlCondition where = AccessFilter(user, conditions);
    db::Cursor c = db.select(
        QStringLiteral("SELECT SOSOCK, DDNAME, CSTIME, CETIME FROM CTI") + where.whereClause(), where.params);
    // The map keeps its keys sorted by team and then agent, so the values come out in the order
    // the table needs.
    QMap<std::pair<QString, QString>, THmsRow> groups;
    while (c.next()) {
        const db::Row r = c.row();
        const QDateTime start = ParseCtiTime(r.text(2).trimmed());
        const QDateTime end = ParseCtiTime(r.text(3).trimmed());
        if (!start.isValid() || !end.isValid()) {
            ++skipped;
            continue;
        }
        const QString team = r.text(0).trimmed();
        // An empty agent puts all calls of a team into one group when agents are not asked for.
        const QString agent = byAgent ? r.text(1).trimmed() : QString();
        THmsRow &g = groups[{ team, agent }];
        g.team = team;
        g.agent = agent;
        ++g.count;
        g.sumTimes += double(TalkMinutes(start, end));
    }
    return groups.values();
}

constexpr int kConversionError = 335544334; // isc_convert_error

} // namespace

// The number comes from two places: FillHmsTable adds calls whose hour, day or month has no
// column, RunHmsStatistics adds rows whose times could not be read.
QString THmsTable::note() const
{
    return skipped > 0 ? QStringLiteral("시각이 올바르지 않은 자료 %1건은 집계하지 않았습니다.").arg(skipped) : QString();
}

// Gives the header and a single totals line. That line stays the last one: FillHmsTable inserts
// each data line before it. By hour the table is 26 columns wide: the label, 24 hours and the sum.
THmsTable PrepareHmsTable(THmsForm form, THmsSplit split, bool byAgent)
{
    THmsTable t;
    t.header << labelHeader(form, byAgent);
    if (form == THmsForm::Time) {
        t.header << QStringLiteral("통화건수") << QStringLiteral("총 통화(분)") << QStringLiteral("평균 통회(분)");
    } else {
        const int n = valueColumns(split);
        for (int i = 0; i < n; ++i) {
            // Hours are labelled from 0, days and months from 1, in step with the columns that
            // valueColumn returns.
            t.header << QString::number(split == THmsSplit::Hour ? i : i + 1);
        }
        t.header << QStringLiteral("합계");
    }
    QStringList totals(t.header.size());
    totals[0] = QStringLiteral("합계");
    t.rows.append(totals);
    return t;
}

// Expects rows as MergeHmsRows leaves them, with equal labels next to each other and averages
// worked out.
THmsTable FillHmsTable(THmsForm form, THmsSplit split, bool byAgent, const QList<THmsRow> &rows)
{
    THmsTable t = PrepareHmsTable(form, split, byAgent);
    const int width = int(t.header.size());
    if (form == THmsForm::Time) {
        qint64 count = 0;
        double minutes = 0;
        for (const THmsRow &r : rows) {
            QStringList line { rowLabel(form, byAgent, r), QString::number(r.count),
                QString::number(qint64(r.sumTimes)), QString::asprintf("%0.2f", r.avgTimes) };
            t.rows.insert(t.rows.size() - 1, line);
            count += r.count;
            minutes += r.sumTimes;
        }
        QStringList &totals = t.rows.last();
        totals[1] = QString::number(count);
        totals[2] = QString::number(qint64(minutes));
        // The overall average is taken from the sums, not from the averages of the lines: 1 call
        // of 10 minutes and 3 calls of 2 minutes together give 12 / 4 = 3.00. Without calls there
        // is no division.
        totals[3] = count > 0 ? QString::asprintf("%0.2f", minutes / double(count)) : QStringLiteral("0.00");
        return t;
    }
    QList<qint64> columnTotals(width, 0);
    qint64 grand = 0;
    QString label;
    bool haveRow = false;
    qint64 rowTotal = 0;
    // Writes the sum into the newest data line, the one just before the totals. It has to run
    // before the next line is inserted, as that position then belongs to the new line, and once
    // more after the loop for the last line.
    auto closeRow = [&] {
        if (haveRow) {
            t.rows[t.rows.size() - 2][width - 1] = QString::number(rowTotal);
        }
    };
    for (const THmsRow &r : rows) {
        const int column = valueColumn(split, r.search);
        // Tested before a line is opened, so a label whose calls all lack a column gets no line.
        // The calls are counted, not the groups.
        if (column < 0) {
            t.skipped += r.count;
            continue;
        }
        const QString l = rowLabel(form, byAgent, r);
        // The label alone is not enough: a first row with an empty team equals the initial empty
        // label, and without haveRow no line would be opened for it.
        if (!haveRow || l != label) {
            closeRow();
            QStringList line(width);
            line[0] = l;
            t.rows.insert(t.rows.size() - 1, line);
            label = l;
            haveRow = true;
            rowTotal = 0;
        }
        // Taken anew for each row, since an insert may move the lines.
        QStringList &line = t.rows[t.rows.size() - 2];
        // An untouched cell is empty and reads as 0, so cells without calls stay blank instead of
        // showing 0.
        line[column] = QString::number(line[column].toLongLong() + r.count);
        columnTotals[column] += r.count;
        rowTotal += r.count;
        grand += r.count;
    }
    closeRow();
    QStringList &totals = t.rows.last();
    for (int c = 1; c < width - 1; ++c) {
        totals[c] = columnTotals[c] ? QString::number(columnTotals[c]) : QString();
    }
    // Unlike the column totals, the grand total is written even when it is 0.
    totals[width - 1] = QString::number(grand);
    return t;
}

THmsTable RunHmsStatistics(
    db::Database &db, THmsForm form, THmsSplit split, const THmsFilter &filter, const TOwnerScope &user)
{
    const SqlCondition conditions = BuildHmsConditions(filter, form);
    const TSqlText q = HmsSql(form, split, filter.byAgent, conditions, user);
    QList<THmsRow> rows;
    qint64 skipped = 0;
    // The cursor lives inside the try block, so it is gone before the count by row opens its own.
    try {
        db::Cursor c = db.select(q.sql, q.params);
        while (c.next()) {
            const db::Row r = c.row();
            THmsRow row;
            row.team = r.text(0);
            row.agent = r.text(1);
            if (form == THmsForm::Time) {
                row.count = r.int64(2);
                row.sumTimes = r.number(3);
            } else {
                row.search = r.text(2);
                row.count = r.int64(3);
            }
            rows.append(row);
        }
    } catch (const db::Error &e) {
        // Only the time form casts texts to timestamps, so only there does a conversion error lead
        // to the count by row. Other errors go on to the caller.
        if (form != THmsForm::Time || !e.hasCode(kConversionError)) {
            throw;
        }
        // Replaces the whole list, so groups read before the error are not counted twice.
        rows = TalkTimesByRow(db, filter.byAgent, conditions, user, skipped);
    }
    // The merge has to come first, as it supplies both the averages and the order that filling the
    // table relies on.
    THmsTable t = FillHmsTable(form, split, filter.byAgent, MergeHmsRows(rows));
    t.skipped += skipped;
    return t;
}

QString HmsExportTitle(THmsForm form)
{
    switch (form) {
    case THmsForm::Agent:
        return QStringLiteral("통화 상담관리 내역 (소속팀/상담원별)");
    case THmsForm::State:
        return QStringLiteral("통화 상담관리 내역 (상담유형별)");
    case THmsForm::Time:
        break;
    }
    return QStringLiteral("소속팀.상담자별 통화 기록");
}

// The time form has no split by hour, day or month, so it shows the period alone. The others put
// the split in front, as in "[ 일별 ] 기간:  2024-03-01 ~ 2024-03-31".
QString HmsExportSubtitle(THmsForm form, THmsSplit split, const QDate &start, const QDate &end)
{
    const QString period = QStringLiteral("기간:  %1 ~ %2").arg(start.toString(kDate), end.toString(kDate));
    if (form == THmsForm::Time) {
        return period;
    }
    const QString tab = split == THmsSplit::Hour ? QStringLiteral("시간대별")
        : split == THmsSplit::Day                ? QStringLiteral("일별")
                                                 : QStringLiteral("월별");
    return QStringLiteral("[ %1 ] ").arg(tab) + period;
}
