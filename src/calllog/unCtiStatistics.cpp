#include "unCtiStatistics.h"

namespace
{

const QString kDate = QStringLiteral("yyyy-MM-dd");

QString join(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// ---- by item ------------------------------------------------------------------------

const QList<TStatItem> &StatItems()
{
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

SqlCondition DayConditions(const QDate &day)
{
    const QString d = day.toString(kDate);
    return { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"), { QString(d + QStringLiteral(" 00:00:00")), QString(d + QStringLiteral(" 23:59:59")) } };
}

TSqlText ItemStatisticsSql(int item, const SqlCondition &conditions, const TOwnerScope &user)
{
    if (item < 0 || item >= StatItems().size()) {
        return {};
    }
    const TStatItem &it = StatItems().at(item);
    const SqlCondition where = AccessFilter(user, conditions);
    // An empty value forms one group with an empty title (NULL and '' alike).
    // Grouped straight on the table: no derived table between the engine and
    // its sort.
    const QString sql = join({ QStringLiteral("SELECT COALESCE(") + QLatin1String(it.expression)
            + QStringLiteral(", '') AS ITEMTITLE, COUNT(*) AS ITEMCOUNT FROM CTI") + where.whereClause(),
        QStringLiteral("GROUP BY 1"),
        it.byTitle ? QStringLiteral("ORDER BY 1") : QStringLiteral("ORDER BY 2 DESC, 1") });
    return { sql, where.params };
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
        out.append({ c.row().text(0).trimmed(), c.row().int64(1) });
    }
    return out;
}

// ---- by team, agent, type and hour --------------------------------------------------------

SqlCondition BuildHmsConditions(const THmsFilter &f, THmsForm form)
{
    SqlCondition c { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"),
        { QString(f.start.toString(kDate) + QStringLiteral(" 00:00:00")), QString(f.end.toString(kDate) + QStringLiteral(" 24:00:00")) } };
    if (form == THmsForm::Time) {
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
    if (!ors.isEmpty() && ors.size() < kinds.size()) {
        c &= SqlCondition { ors.join(QStringLiteral(" OR ")), values };
    }
    // Names go in as picked: both sides as stored, so a team of Latin letters
    // matches whatever its case.
    const QList<std::pair<const char *, QString>> picks { { "SOSOCK", f.team }, { "DDNAME", f.agent }, { "STATE", f.state } };
    for (const auto &[column, value] : picks) {
        if (!value.trimmed().isEmpty()) {
            c &= SqlCondition { QLatin1String(column) + QStringLiteral(" = ?"), { value.trimmed() } };
        }
    }
    return c;
}

namespace
{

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
    if (!ok || search.trimmed().size() != 2) {
        return -1;
    }
    if (split == THmsSplit::Hour) {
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
    if (form != THmsForm::State && byAgent) {
        return r.team + QLatin1Char('.') + r.agent;
    }
    return r.team;
}

} // namespace

TSqlText HmsSql(THmsForm form, THmsSplit split, bool byAgent, const SqlCondition &conditions, const TOwnerScope &user)
{
    SqlCondition all = conditions;
    if (form == THmsForm::Time) {
        // A broken time would stop the cast of the whole statement: only rows
        // whose start and end look like times count.
        const QString shape = QStringLiteral("'[0-9]{4}_[0-9]{2}_[0-9]{2} [0-9]{2}_[0-9]{2}_[0-9]{2}'");
        all &= SqlCondition { QStringLiteral("CSTIME SIMILAR TO ") + shape + QStringLiteral(" AND CETIME SIMILAR TO ") + shape, {} };
    }
    const SqlCondition where = AccessFilter(user, all);
    const QString inner = where.whereClause();
    QString sql;
    if (form == THmsForm::Time) {
        const QString minutes = QStringLiteral("DATEDIFF(MINUTE, CAST(CSTIME AS TIMESTAMP), CAST(CETIME AS TIMESTAMP))");
        sql = join({ QStringLiteral("SELECT COALESCE(SOSOCK, '')") + (byAgent ? QStringLiteral(", COALESCE(DDNAME, '')") : QStringLiteral(", ''"))
                + QStringLiteral(", COUNT(*), SUM(") + minutes + QStringLiteral("), AVG(CAST(") + minutes
                + QStringLiteral(" AS DOUBLE PRECISION))"),
            QStringLiteral("FROM CTI") + inner,
            byAgent ? QStringLiteral("GROUP BY 1, 2 ORDER BY 1, 2") : QStringLiteral("GROUP BY 1 ORDER BY 1") });
    } else if (form == THmsForm::State) {
        sql = join({ QStringLiteral("SELECT COALESCE(STATE, ''), '', ") + searchExpression(split) + QStringLiteral(", COUNT(*)"),
            QStringLiteral("FROM CTI") + inner, QStringLiteral("GROUP BY 1, 3 ORDER BY 1, 3") });
    } else {
        sql = join({ QStringLiteral("SELECT COALESCE(SOSOCK, '')") + (byAgent ? QStringLiteral(", COALESCE(DDNAME, '')") : QStringLiteral(", ''"))
                + QStringLiteral(", ") + searchExpression(split) + QStringLiteral(", COUNT(*)"),
            QStringLiteral("FROM CTI") + inner,
            byAgent ? QStringLiteral("GROUP BY 1, 2, 3 ORDER BY 1, 2, 3") : QStringLiteral("GROUP BY 1, 3 ORDER BY 1, 3") });
    }
    return { sql, where.params };
}

QString THmsTable::note() const
{
    return skipped > 0 ? QStringLiteral("시각이 올바르지 않은 자료 %1건은 집계하지 않았습니다.").arg(skipped) : QString();
}

THmsTable PrepareHmsTable(THmsForm form, THmsSplit split, bool byAgent)
{
    THmsTable t;
    t.header << labelHeader(form, byAgent);
    if (form == THmsForm::Time) {
        t.header << QStringLiteral("통화건수") << QStringLiteral("총 통화(분)") << QStringLiteral("평균 통회(분)");
    } else {
        const int n = valueColumns(split);
        for (int i = 0; i < n; ++i) {
            t.header << QString::number(split == THmsSplit::Hour ? i : i + 1);
        }
        t.header << QStringLiteral("합계");
    }
    QStringList totals(t.header.size());
    totals[0] = QStringLiteral("합계");
    t.rows.append(totals);
    return t;
}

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
        totals[3] = count > 0 ? QString::asprintf("%0.2f", minutes / double(count)) : QStringLiteral("0.00");
        return t;
    }
    QList<qint64> columnTotals(width, 0);
    qint64 grand = 0;
    QString label;
    bool haveRow = false;
    qint64 rowTotal = 0;
    auto closeRow = [&] {
        if (haveRow) {
            t.rows[t.rows.size() - 2][width - 1] = QString::number(rowTotal);
        }
    };
    for (const THmsRow &r : rows) {
        const int column = valueColumn(split, r.search);
        if (column < 0) {
            t.skipped += r.count;
            continue;
        }
        const QString l = rowLabel(form, byAgent, r);
        if (!haveRow || l != label) {
            closeRow();
            QStringList line(width);
            line[0] = l;
            t.rows.insert(t.rows.size() - 1, line);
            label = l;
            haveRow = true;
            rowTotal = 0;
        }
        QStringList &line = t.rows[t.rows.size() - 2];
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
    totals[width - 1] = QString::number(grand);
    return t;
}

THmsTable RunHmsStatistics(
    db::Database &db, THmsForm form, THmsSplit split, const THmsFilter &filter, const TOwnerScope &user)
{
    const TSqlText q = HmsSql(form, split, filter.byAgent, BuildHmsConditions(filter, form), user);
    QList<THmsRow> rows;
    db::Cursor c = db.select(q.sql, q.params);
    while (c.next()) {
        const db::Row r = c.row();
        THmsRow row;
        row.team = r.text(0).trimmed();
        row.agent = r.text(1).trimmed();
        if (form == THmsForm::Time) {
            row.count = r.int64(2);
            row.sumTimes = r.number(3);
            row.avgTimes = r.number(4);
        } else {
            row.search = r.text(2);
            row.count = r.int64(3);
        }
        rows.append(row);
    }
    return FillHmsTable(form, split, filter.byAgent, rows);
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
