/*
 * Fills, merges and formats the call records held in memory, and keeps the caller history.
 * InitCallRecord starts a record afresh, and MergeCallRecord later brings in what another record
 * knows. Fit keeps copied texts within the size of their field, and CallTimeText gives times the
 * form in which the log stores and compares them.
 */
#include "unCallRecord.h"

#include "unCodepage.h"

QString Fit(const QString &text, int capacity)
{
    // One byte is set aside for the terminator: a capacity of 22 keeps 21 bytes. A capacity of 0
    // gives 0, not a negative length.
    return cp949::cutText(text, std::max(0, capacity - 1));
}

QString CallTimeText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void InitCallRecord(TCallRecord &record, const QString &direction, const TOwnerScope &user,
    const QDateTime &now, const QString &oid)
{
    record = TCallRecord {};
    record.OID = Fit(oid, 22);
    record.SUBAL = Fit(direction, 10);
    record.CHANNEL = QStringLiteral("1");
    record.NAME = QString::fromUtf16(kNameUnknown);
    if (direction == QStringView(kDirIncoming) || direction == QStringView(kDirOutgoing)) {
        record.GUBUN = QString::fromUtf16(kStateMissed);
    }
    record.DDNAME = Fit(user.name, 42);
    record.SOSOCK = Fit(user.team, 84);
    record.CSTIME = CallTimeText(now);
    record.CETIME = record.CSTIME;
}

void MergeCallRecord(TCallRecord &target, const TCallRecord &source)
{
    auto take = [](QString &to, const QString &from) {
        if (!from.isEmpty()) {
            to = from;
        }
    };
    take(target.OID, source.OID);
    take(target.SUBAL, source.SUBAL);
    take(target.TELNO, source.TELNO);
    // Without a customer key the target keeps its own customer. With one, the fields below are
    // copied even when empty, so details of two customers never mix.
    if (source.ADDROID.isEmpty()) {
        return;
    }
    target.ADDROID = source.ADDROID;
    target.NAME = source.NAME;
    target.DDNAME = source.DDNAME;
    target.SOSOCK = source.SOSOCK;
    target.OFFICE = source.OFFICE;
    target.CSTIME = source.CSTIME;
    target.CETIME = source.CETIME;
}

void TCallHistory::add(Kind kind, const QString &text, const QString &time, const QDateTime &now)
{
    // Indexed by the Kind value, so the order must follow the enum. A value out of range is
    // clamped: 9 gives the last word.
    static const char16_t *const words[] = { u"수신", u"미확", u"저장", u"걸기", u"기타" };
    const QString word = QString::fromUtf16(words[std::clamp(int(kind), 0, 4)]);
    const QString at = !time.isEmpty()
        ? time
        : (now.isValid() ? now : QDateTime::currentDateTime()).toString(QStringLiteral("dd hh:mm"));
    m_lines.prepend(QStringLiteral("%1 [%2] %3").arg(word, at, text));
    while (m_lines.size() > kMaxLines) {
        m_lines.removeLast();
    }
}

QString CallHistoryText(const QString &number, const QString &name, const QString &office)
{
    const QString n = number.left(14).rightJustified(10, QLatin1Char(' '));
    const QString blank = QStringLiteral(" ");
    // One arg() call fills all three places at once, so a "%1" inside a name is not replaced.
    return QStringLiteral("☎ %1  。%2  。%3")
        .arg(n, name.isEmpty() ? blank : name, office.isEmpty() ? blank : office);
}
