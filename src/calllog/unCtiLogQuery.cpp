/*
 * Turns search inputs into SQL conditions with bound values, and derives talk times and timestamps
 * from stored texts. Both condition builders AND one term per filled input through the small add
 * helpers, each carrying its text together with its parameters. LogSelect then narrows such a
 * condition by the user's access filter and makes the statement. The two talk time functions share
 * talkSeconds, so they agree on which rows have no talk time.
 */
#include "unCtiLogQuery.h"

#include "unDateFunctions.h"
#include "unSubfunction.h"

#include <QRegularExpression>

namespace
{

// Fixed width with the largest unit first, so comparing the stored texts as strings also compares
// them by time.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void addEquals(SqlCondition &c, const char *column, const QString &text)
{
    const QString v = text.trimmed();
    if (!v.isEmpty()) {
        c &= SqlCondition { QLatin1String(column) + QStringLiteral(" = ?"), { v } };
    }
}

// With leading set, "ab" becomes "%ab%" and matches anywhere; without it "ab%" matches only at the
// start.
SqlCondition likeCondition(const QString &expr, const QString &value, bool leading)
{
    const QString pattern = (leading ? QStringLiteral("%") : QString()) + value + QStringLiteral("%");
    return SqlCondition { expr + QStringLiteral(" LIKE ?"), { pattern } };
}

void addLike(SqlCondition &c, const char *column, const QString &text, bool leading = true)
{
    const QString v = text.trimmed();
    if (!v.isEmpty()) {
        c &= likeCondition(QLatin1String(column), v, leading);
    }
}

// The parentheses keep the OR pair together as one term among the ANDed ones. The value is not
// trimmed here, so the caller decides whether outer spaces count.
void addEitherLike(SqlCondition &c, const QString &a, const QString &b, const QString &value)
{
    if (value.isEmpty()) {
        return;
    }
    const SqlCondition x = likeCondition(a, value, true);
    const SqlCondition y = likeCondition(b, value, true);
    c &= SqlCondition { QStringLiteral("(") + x.text + QStringLiteral(" OR ") + y.text + QStringLiteral(")"),
        x.params + y.params };
}

// "전체" stands for every direction and adds no condition, just like a blank.
void addSubal(SqlCondition &c, const QString &subal)
{
    const QString v = subal.trimmed();
    if (!v.isEmpty() && v != QStringLiteral("전체")) {
        c &= SqlCondition { QStringLiteral("SUBAL = ?"), { v } };
    }
}

} // namespace

QString CtiTimeText(const QDateTime &when)
{
    return when.toString(kTimeFormat);
}

SqlCondition BuildLogConditions(const TCtiLogSearch &s, const TPhoneForm &phone)
{
    SqlCondition c { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"), { CtiTimeText(s.start), CtiTimeText(s.end) } };
    addSubal(c, s.subal);
    addEquals(c, "STATE", s.state);
    addEitherLike(c, QStringLiteral("NAME"), QStringLiteral("OFFICE"), s.name.trimmed());
    const QString tel = s.tel.trimmed();
    if (!tel.isEmpty()) {
        const int mode = tel.startsWith(QLatin1String("01")) ? 3 : 4;
        // The pattern holds the number as FormatPhoneParts writes it with the default area and the
        // autoform setting, not as typed, and may match anywhere in TELNO.
        c &= likeCondition(QStringLiteral("TELNO"),
            FormatPhoneParts(tel, mode, phone.defaultArea, phone.telAutoform).trimmed(), true);
    }
    addEquals(c, "DDNAME", s.damdang);
    addLike(c, "CONCERN1", s.concern1, false);
    addLike(c, "CONCERN2", s.concern2, false);
    addLike(c, "DOC", s.asdoc);
    addEquals(c, "ASSTATE", s.asstate);
    addEquals(c, "ASDDNAME", s.asddname);
    return c;
}

// With today the 15th the limit is the 8th at 00:00:00: a remembered 12th is kept, while a
// remembered 1st or an unreadable text gives the 8th. Only the first 10 characters are read, so a
// stored time of day is dropped.
TLogPeriod InitialLogPeriod(const QString &rememberedStart, const QDate &today)
{
    const QDateTime weekAgo(today.addDays(-7), QTime(0, 0));
    const QDate remembered = QDate::fromString(rememberedStart.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    QDateTime start = weekAgo;
    if (remembered.isValid() && QDateTime(remembered, QTime(0, 0)) > weekAgo) {
        start = QDateTime(remembered, QTime(0, 0));
    }
    return { start, QDateTime(today, QTime(23, 59, 59)) };
}

TSqlText LogSelect(const SqlCondition &conditions, const TOwnerScope &user, bool descending)
{
    // The condition builders know nothing of the user; the access restriction enters here. No
    // spaces are added round the where clause below, so whereClause() has to supply them.
    const SqlCondition where = AccessFilter(user, conditions);
    // The computed columns travel as empty texts the grid fills in; they come
    // from no table, so a post never writes them.
    return { QStringLiteral("SELECT CTI.*, CAST('' AS VARCHAR(9)) AS TIMES, CAST('' AS VARCHAR(80)) AS MEMO1DOC, "
                            "CAST('' AS VARCHAR(80)) AS MEMO2DOC FROM CTI")
            + where.whereClause() + QStringLiteral("ORDER BY CSTIME") + (descending ? QStringLiteral(" DESC") : QString()),
        where.params };
}

// No period is required, and blank inputs leave the condition empty. The matching differs from the
// panel's: CONCERN1 and CONCERN2 match anywhere instead of at the start, and DOC must be equal
// instead of containing the text.
SqlCondition BuildSeekConditions(const TCtiSeekInput &in)
{
    SqlCondition c;
    addEitherLike(c, QStringLiteral("UPPER(NAME)"), QStringLiteral("UPPER(OFFICE)"), in.name.trimmed().toUpper());
    if (const QString v = in.userlist.trimmed().toUpper(); !v.isEmpty()) {
        c &= likeCondition(QStringLiteral("UPPER(DDNAME)"), v, true);
    }
    addLike(c, "CONCERN1", in.concern1);
    addLike(c, "CONCERN2", in.concern2);
    addLike(c, "TELNO", in.tel);
    addLike(c, "TRUNKNUM", in.tel1);
    addLike(c, "CALLEE", in.tel2);
    // A half-typed date, or one ParseLooseDate turns into an empty text, is ignored rather than
    // refused. Each end works alone, and the added times make both days count in full.
    const QString s = in.dateStart.size() == 10 ? ParseLooseDate(in.dateStart) : QString();
    const QString e = in.dateEnd.size() == 10 ? ParseLooseDate(in.dateEnd) : QString();
    if (!s.isEmpty()) {
        c &= SqlCondition { QStringLiteral("CSTIME >= ?"), { QString(s + QStringLiteral(" 00:00:00")) } };
    }
    if (!e.isEmpty()) {
        c &= SqlCondition { QStringLiteral("CSTIME <= ?"), { QString(e + QStringLiteral(" 23:59:59")) } };
    }
    addEquals(c, "DOC", in.asdoc);
    addEquals(c, "ASDDNAME", in.asddname);
    addEquals(c, "ASSTATE", in.asstate);
    // Trimming serves only the blank test; the search keeps the typed spaces, so " ab" looks for
    // "% ab%".
    if (!in.memo.trimmed().isEmpty()) {
        addEitherLike(c, QStringLiteral("MEMO1"), QStringLiteral("MEMO2"), in.memo);
    }
    addEquals(c, "GUBUN", in.gubun);
    addEquals(c, "STATE", in.state);
    addSubal(c, in.subal);
    return c;
}

QDateTime ParseCtiTime(const QString &text)
{
    const QString t = text.trimmed();
    // 19 is the length of the stored form; a date without a time, at 10 characters, comes back
    // invalid.
    if (t.size() != 19) {
        return {};
    }
    return QDateTime::fromString(t, kTimeFormat);
}

namespace
{
// Callers must test ok and not the number: 0 is also a real span, and an end before the start
// gives a negative one. A missed call ("부재") has no span even when both times are readable.
qint64 talkSeconds(const QString &gubun, const QString &cstime, const QString &cetime, bool &ok)
{
    ok = false;
    if (gubun.trimmed() == QStringLiteral("부재")) {
        return 0;
    }
    const QDateTime s = ParseCtiTime(cstime);
    const QDateTime e = ParseCtiTime(cetime);
    if (!s.isValid() || !e.isValid()) {
        return 0;
    }
    ok = true;
    return s.secsTo(e);
}
} // namespace

QString TalkTimeText(const QString &gubun, const QString &cstime, const QString &cetime)
{
    bool ok = false;
    const qint64 secs = talkSeconds(gubun, cstime, cetime, ok);
    if (!ok) {
        return QStringLiteral("  :  ");
    }
    // The sign is split off so that division and remainder work on a positive number. 3725 seconds
    // are 62 minutes and 5 seconds, shown as "02:05" because full hours drop out; -65 gives
    // "-01:05".
    const qint64 a = secs < 0 ? -secs : secs;
    const QString text = QStringLiteral("%1:%2")
                             .arg((a / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(a % 60, 2, 10, QLatin1Char('0'));
    return secs < 0 ? QStringLiteral("-") + text : text;
}

double TalkTimeDays(const QString &gubun, const QString &cstime, const QString &cetime)
{
    bool ok = false;
    const qint64 secs = talkSeconds(gubun, cstime, cetime, ok);
    // Unlike the text, this keeps full hours and the sign: 5400 seconds give 0.0625.
    return ok ? double(secs) / 86400.0 : 0.0;
}

QString OidToDateTime(const QString &oid, const QString &century)
{
    // Anchored only at the start, so anything may follow the time. With century "20",
    // "050607:080910" becomes "2005-06-07 08:09:10".
    static const QRegularExpression re(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d):(\\d\\d)(\\d\\d)(\\d\\d)"));
    const QRegularExpressionMatch m = re.match(oid);
    if (!m.hasMatch()) {
        return {};
    }
    return century + m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3)
        + QLatin1Char(' ') + m.captured(4) + QLatin1Char(':') + m.captured(5) + QLatin1Char(':') + m.captured(6);
}

const QList<TCtiColumn> &CtiLogColumns()
{
    static const QList<TCtiColumn> columns {
        { "SUBAL", u"수/발" },
        { "GUBUN", u"통화구분" },
        { "STATE", u"접수구분" },
        { "TELNO", u"전화번호" },
        { "NAME", u"이름" },
        { "OFFICE", u"회사" },
        { "CSTIME", u"통화/등록일" },
        { "TIMES", u"통화시간" },
        { "DOC", u"주요내용" },
        { "DDNAME", u"상담자" },
        { "ASPDATETIME", u"방문예정일" },
        { "ASDATETIME", u"방문일자" },
        { "ASSTATE", u"처리상태" },
        { "ASDDNAME", u"A/S담당자" },
        { "CONCERN1", u"관계1)" },
        { "CONCERN2", u"관계2)" },
        { "CALLER", u"걸은번호" },
        { "CALLEE", u"받은번호" },
        { "TRUNKNUM", u"회선번호" },
        { "RECFILE", u"녹취파일" },
        { "ASMONEY", u"발생금액" },
        { "ASINMONEY", u"입금액" },
        { "MEMO1DOC", u"접수내용" },
        { "MEMO2DOC", u"처리결과" },
        { "MEMO1", u"MEMO1" },
        { "MEMO2", u"MEMO2" },
    };
    return columns;
}

// These are the aliases LogSelect adds to CTI.*; a new computed column has to be named in both
// places.
bool IsComputedCtiField(QStringView field)
{
    return field.compare(u"TIMES", Qt::CaseInsensitive) == 0 || field.compare(u"MEMO1DOC", Qt::CaseInsensitive) == 0
        || field.compare(u"MEMO2DOC", Qt::CaseInsensitive) == 0;
}
