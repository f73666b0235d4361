/*
 * Holds the rules behind the message dialogs, apart from any widget: recipient entries, the list
 * range, balance texts and the customer search. The functions return values for the dialogs to
 * show or run, and only TSmsModeModel keeps state.
 */
#include "unSmsChoices.h"

#include "unCodepage.h"

QString SmsRecipientEntry(const QString &name, const QString &number)
{
    const QString cut = cp949::cutText(name, 8).trimmed();
    if (cut.isEmpty()) {
        return QStringLiteral("수신자:") + number;
    }
    // "%-8s" pads to 8 bytes, so a Korean name takes fewer blanks.
    const int pad = std::max(0, 8 - int(cp949::encode(cut).size()));
    // "Kim" takes 3 bytes and gets 5 blanks; a name of three Hangul syllables takes 6 bytes and
    // gets 2.
    return cut + QString(pad, u' ') + u':' + number;
}

void TSmsModeModel::setRangeKind(int kind)
{
    rangeKind = kind;
    switch (kind) {
    case FromCurrent:
        start = current;
        end = last;
        break;
    default:
        start = first;
        end = last;
        break;
    }
}

// Zero or a negative entry falls back to the first position.
void TSmsModeModel::leaveStart(int value) { start = value <= 0 ? first : value; }

void TSmsModeModel::leaveEnd(int value)
{
    // With last 100, start 5 and an entered end of 3, the end is raised to 5. A start beyond last
    // is pulled back to last instead.
    end = value;
    if (start > last) {
        start = last;
    } else if (end < start) {
        end = start;
    }
}

TPointInfoTexts PointInfoTexts(const TPointInfo &reply, int neededPoints)
{
    // Rounds down to whole messages: 1000 points at 30 each give 33. A price of zero gives 0 and
    // avoids the division.
    auto count = [&](double price) { return price > 0 ? int(reply.totalPoints / price) : 0; };
    TPointInfoTexts t;
    t.money = QStringLiteral("현재 남은 잔액( %1 원)").arg(reply.totalPoints);
    t.sms = QStringLiteral("90문자 단문 발송가능 건수 (건당 %1원) : SMS %2 건")
                .arg(reply.smsPrice, 4, 'f', 1)
                .arg(count(reply.smsPrice));
    t.lms = QStringLiteral("2000문자 장문 발송가능 건수 (건당 %1원) : LMS %2 건")
                .arg(reply.lmsPrice, 4, 'f', 1)
                .arg(count(reply.lmsPrice));
    t.mms = QStringLiteral("이미지 포함 장문 발송가능 건수 (건당 %1원) : MMS %2 건")
                .arg(reply.mmsPrice, 5, 'f', 1)
                .arg(count(reply.mmsPrice));
    // Without a needed amount, title and need stay empty.
    if (neededPoints > 0) {
        t.title = QStringLiteral("메시지 전송을 위한 잔액이 부족합니다.");
        t.need = QStringLiteral("메시지 발송에 필요한 금액 ( %1 원)").arg(neededPoints);
    }
    return t;
}

TSeekListQuery SeekListQuery(const TOwnerScope &user, const QString &group, const QString &office)
{
    TSeekListQuery q;
    const QString g = group.trimmed();
    const QString o = office.trimmed();
    SqlCondition c;
    // The group takes precedence, and the office counts only when the group is blank. With both
    // blank no query is built, so the whole table is not listed.
    if (!g.isEmpty()) {
        c = SqlCondition{QStringLiteral("CONCERN1 LIKE ?"), {QString(u'%' + g + u'%')}};
    } else if (!o.isEmpty()) {
        c = SqlCondition{QStringLiteral("OFFICE LIKE ?"), {QString(u'%' + o + u'%')}};
    } else {
        return q;
    }
    const SqlCondition filtered = AccessFilter(user, QStringLiteral("ADDR"), c);
    q.run = true;
    q.sql = QStringLiteral("SELECT OID, NAME, OFFICE, CONCERN1, HPHONE, TEL1, TEL2, TEL3, FAX2 FROM ADDR")
        + filtered.whereClause() + QStringLiteral("ORDER BY NAME");
    // Taken from the filtered condition, so that the values match the placeholders in its where
    // clause.
    q.params = filtered.params;
    return q;
}

QString SeekListNumber(bool faxList, const QString &hphone, const QString &fax2)
{
    const QString n = (faxList ? fax2 : hphone).trimmed();
    // Nine characters or fewer count as no number, for faxes too, whereas MessageTo accepts a fax
    // number of any length.
    return n.size() <= 9 ? QString() : n;
}
