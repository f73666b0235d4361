/*
 * Counts customers by one of seventeen items, each a SQL expression picked by its index in a
 * table. The item texts are built in the same index order, so a position in the list doubles as
 * the item number. The statement builder puts the address window into the region expressions and
 * adds the user's access filter. The runner executes that statement, collects the pairs and merges
 * the empty groups. The last two functions supply the condition and label for a single
 * registration day.
 */
#include "unListStatistics.h"

#include "unCodepage.h"

#include <QRegularExpression>

namespace
{

// The position in kItems is the item number, so an entry added or moved needs the same change in
// ListStatItemTexts, kListStatItemCount and, for the region items, ListStatItemUsesAddress.
struct TItemColumn {
    const char *expression; // %1 / %2: the address window's start and length
    // True sorts by the value itself, which puts year-first date text in calendar order; false
    // sorts by count.
    bool byTitle;
};

// By index; the region items cut bytes out of the address: the column is
// read as single-byte text first, since a KSC_5601 column counts characters.
const TItemColumn kItems[kListStatItemCount] = {
    { "CONCERN1", false },
    { "CONCERN2", false },
    { "SUBSTRING(CAST(ADD11 AS VARCHAR(120) CHARACTER SET NONE) FROM %1 FOR %2)", false },
    { "SUBSTRING(CAST(ADD21 AS VARCHAR(120) CHARACTER SET NONE) FROM %1 FOR %2)", false },
    { "SUBSTRING(WDATE FROM 1 FOR 7)", true },
    { "WDATE", true },
    { "SUBSTRING(EDATE FROM 1 FOR 7)", true },
    { "EDATE", true },
    { "EXTSTR1", false },
    { "EXTSTR2", false },
    { "EXTSTR3", false },
    { "EXTSTR4", false },
    { "EXTSTR5", false },
    { "SUBSTRING(EXT1 FROM 1 FOR 7)", true },
    { "EXT1", true },
    { "SUBSTRING(EXT2 FROM 1 FOR 7)", true },
    { "EXT2", true },
};

// Reads at most three digits, so the conversion cannot overflow: "12자" gives 12 and "1234" gives
// 123. Text without leading digits gives -1, which NormalizeAddrWindow treats as out of range.
int leadingNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,3})"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A user title counts when it has at least 4 bytes in the stored code page.
QString titleOr(const QString &userTitle, const TFieldTitles &titles, const QString &field)
{
    // The length is measured after trimming and in bytes: two Korean syllables make 4 and pass,
    // while "abc" makes 3 and falls back to the field title.
    if (cp949::byteLength(userTitle.trimmed()) >= 4) {
        return userTitle.trimmed();
    }
    return FieldTitle(titles, field, nullptr, {}, field);
}

} // namespace

TAddrWindow NormalizeAddrWindow(const QString &start, const QString &length)
{
    TAddrWindow w;
    const int s = leadingNumber(start);
    const int l = leadingNumber(length);
    w.start = s >= 1 && s <= 20 ? s : 1;
    w.length = l >= 1 && l <= 20 ? l : 4;
    return w;
}

QStringList ListStatItemTexts(const TFieldTitles &titles, const QStringList &userFields, const QStringList &userDates)
{
    QStringList out { FieldTitle(titles, u"CONCERN1", nullptr, {}, u"대분류"),
        FieldTitle(titles, u"CONCERN2", nullptr, {}, u"소분류"),
        QStringLiteral("지역별(집주소)    (도/광역시)"), QStringLiteral("지역별(회사주소) (도/광역시)"),
        QStringLiteral("등록일자별(월별집계)"), QStringLiteral("등록일자별(일별집계)"),
        QStringLiteral("수정일자별(월별집계)"), QStringLiteral("수정일자별(일별집계)") };
    // Items 8 to 12. value(i) yields an empty text when the settings hold fewer titles, and
    // titleOr then takes the field title.
    for (int i = 0; i < 5; ++i) {
        out << titleOr(userFields.value(i), titles, QStringLiteral("EXTSTR%1").arg(i + 1));
    }
    // Each date fills two places, month before day as in kItems: the first gives items 13 and 14,
    // the second 15 and 16.
    for (int i = 0; i < 2; ++i) {
        const QString title = titleOr(userDates.value(i), titles, QStringLiteral("EXT%1").arg(i + 1));
        out << title + QStringLiteral(" (월별 합계)") << title + QStringLiteral(" (일별 합계)");
    }
    return out;
}

// The range test comes first so that an index outside the table is never read; such an item
// answers false.
bool ListStatItemByTitle(int item)
{
    return item >= 0 && item < kListStatItemCount && kItems[item].byTitle;
}

TSqlText ListStatisticsSql(int item, const TAddrWindow &window, const SqlCondition &where, const TOwnerScope &user)
{
    if (item < 0 || item >= kListStatItemCount) {
        return {};
    }
    QString expression = QLatin1String(kItems[item].expression);
    if (ListStatItemUsesAddress(item)) {
        // The window is normalized again because a caller can fill the struct directly: start 0
        // becomes 1 and length 25 becomes 4. The numbers are written into the SQL text rather than
        // bound, and this keeps them within 1 to 20.
        const TAddrWindow w = NormalizeAddrWindow(QString::number(window.start), QString::number(window.length));
        expression = expression.arg(w.start).arg(w.length);
    }
    const SqlCondition filtered = AccessFilter(user, u"ADDR", where);
    // Grouped straight on the table and on the bare expression (a COALESCE
    // would make the engine build every key through its CASE path); NULL
    // and '' are merged into one empty group on this side.
    const QString sql = QStringLiteral("SELECT ") + expression
        + QStringLiteral(" AS ITEMTITLE, COUNT(*) AS ITEMCOUNT FROM ADDR") + filtered.whereClause()
        + QStringLiteral("GROUP BY 1 ") + (kItems[item].byTitle ? QStringLiteral("ORDER BY 1") : QStringLiteral("ORDER BY 2 DESC, 1"));
    return { sql, filtered.params };
}

QList<TStatCount> RunListStatistics(db::Database &db, int item, const TAddrWindow &window,
    const SqlCondition &where, const TOwnerScope &user)
{
    QList<TStatCount> out;
    const TSqlText q = ListStatisticsSql(item, window, where, user);
    // An item outside the list ends here with an empty result, before any query is run.
    if (q.sql.isEmpty()) {
        return out;
    }
    db::Cursor c = db.select(q.sql, q.params);
    while (c.next()) {
        out.append({ c.row().text(0), c.row().int64(1) });
    }
    // Joining NULL and '' can enlarge a group, for example 3 and 4 to 7, so the order from the
    // database may no longer fit; the flag tells the merge which order applies.
    return MergeStatCounts(out, kItems[item].byTitle);
}

// Both bounds carry the same day text, in the form that RegisteredOnLabel shows, so condition and
// label must keep one format.
SqlCondition RegisteredOn(const QDate &day)
{
    const QString d = day.toString(QStringLiteral("yyyy-MM-dd"));
    return { QStringLiteral("WDATE >= ? AND WDATE <= ?"), { d, d } };
}

QString RegisteredOnLabel(const QDate &day)
{
    const QString d = day.toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("검색조건: 등록일( %1 ~ %2 )").arg(d, d);
}
