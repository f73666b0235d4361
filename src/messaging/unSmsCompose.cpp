/*
 * Decides what a message window may do, as plain functions on values: who joins a recipient list,
 * how many bytes a text takes, which controls show, which road a send takes and how a long text is
 * divided. Only TSmsRecipientList keeps state between calls; addSms and addFax check the number
 * and then both go through add. SmsTextBytes and SplitTextChunks share WithCrLf, so counting and
 * splitting see the same line breaks.
 */
#include "unSmsCompose.h"

#include "unCodepage.h"
#include "unSmsChoices.h"
#include "unSmsRequest.h"

#include <QDate>

TSmsRecipientList::Result TSmsRecipientList::add(const QString &entry)
{
    if (m_seen.contains(entry)) {
        return Duplicate;
    }
    m_seen.insert(entry);
    m_entries.append(entry);
    return Added;
}

TSmsRecipientList::Result TSmsRecipientList::addSms(const QString &name, const QString &number, bool textPage)
{
    const QString digits = SmsDigits(number).left(14);
    if (digits.size() < 10 || (textPage && !digits.startsWith(QLatin1String("01")))) {
        return Refused;
    }
    return add(SmsRecipientEntry(name, number));
}

TSmsRecipientList::Result TSmsRecipientList::addFax(const QString &name, const QString &number)
{
    if (number.size() < 6) {
        return Refused;
    }
    return add(SmsRecipientEntry(name, number));
}

void TSmsRecipientList::removeAt(int index)
{
    if (index >= 0 && index < m_entries.size()) {
        // The set gives up the entry first, while the list can still name it; an entry left in the
        // set would be answered Duplicate when added again.
        m_seen.remove(m_entries.at(index));
        m_entries.removeAt(index);
    }
}

void TSmsRecipientList::clear()
{
    m_entries.clear();
    m_seen.clear();
}

namespace {
QString WithCrLf(const QString &text)
{
    QString t = text;
    // Breaks are first brought to LF, because expanding directly would turn an existing CR LF into
    // CR CR LF, three bytes instead of two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', QLatin1String("\r\n"));
    return t;
}
} // namespace

int SmsTextBytes(const QString &text) { return int(cp949::encode(WithCrLf(text)).size()); }

TSmsCounterColour SmsCounterColour(int bytes)
{
    if (bytes <= 90) {
        return TSmsCounterColour::Blue;
    }
    return bytes <= 2000 ? TSmsCounterColour::Fuchsia : TSmsCounterColour::Red;
}

QString TSmsReservation::text() const
{
    return QString::asprintf("20%02d-%02d-%02d %02d:%02d:00", year2, month, day, hour, minute);
}

TSmsReservation PresetReserveTime(const QDateTime &now)
{
    TSmsReservation r;
    r.year2 = now.date().year() % 100;
    r.month = now.date().month();
    r.day = now.date().day();
    r.hour = now.time().hour() == 23 ? 0 : now.time().hour() + 1;
    r.minute = 0;
    return r;
}

// Leap years follow from the full year: year2 24 and month 2 give 29. A month outside 1 to 12
// makes the date invalid and the result 0.
int ReservationDays(int year2, int month) { return QDate(2000 + year2, month, 1).daysInMonth(); }

void ClampReservationDay(TSmsReservation &r) { r.day = std::min(r.day, ReservationDays(r.year2, r.month)); }

TSmsWindowLayout SmsWindowLayout(int service, bool faxChecked, bool phoneMode, bool readPageShown)
{
    TSmsWindowLayout l;
    l.tsSmsread = readPageShown || phoneMode;
    if (phoneMode) {
        l.tsConfig = false;
        return l; // only the text page, the received list and the log
    }
    switch (service) {
    case 0:
    case 1:
        l.servicePanel = true;
        l.serviceTitle = service == 0 ? QStringLiteral("▒ 다발송 이용자 환경설정 ▒") : QStringLiteral("▒ 슐어엠 이용자 환경설정 ▒");
        l.webPanel = service == 0;
        l.suremPanel = service == 1;
        l.balanceButtons = true;
        l.faxCheck = true;
        l.tsVoice = l.tsFax = faxChecked;
        l.ktPanel = faxChecked;
        l.tsCallback = true;
        l.advertisingMarker = service == 0;
        break;
    case 2:
        l.ktPanel = true;
        l.tsVoice = l.tsFax = l.tsCallback = true;
        break;
    default:
        break;
    }
    return l;
}

// The order of the checks is the precedence: voice and fax pages take Kt whatever the service or
// androidSend says, and a phone send whose link is down ends as PhoneDown instead of falling back
// to the service.
TSmsRoad SmsSendRoad(int page, int service, bool accountReady, bool androidSend, bool phoneLinkUp)
{
    if (!accountReady) {
        return TSmsRoad::NotSetUp;
    }
    if (page != 0) {
        return TSmsRoad::Kt;
    }
    if (androidSend) {
        return phoneLinkUp ? TSmsRoad::Phone : TSmsRoad::PhoneDown;
    }
    switch (service) {
    case 0: return TSmsRoad::Web;
    case 1: return TSmsRoad::Surem;
    case 2: return TSmsRoad::Kt;
    default: return TSmsRoad::None;
    }
}

QString WithAdvertisingMarker(const QString &text, const QString &optOutNumber)
{
    // The added lines cost 26 bytes by SmsTextBytes, plus the number: with 11 digits that is 37,
    // leaving 53 of the 90 for the text.
    return QStringLiteral("(광고)\n") + text + QStringLiteral("\n\n무료수신거부\n") + optOutNumber;
}

QStringList SplitTextChunks(const QString &text, int maxBytes, int maxChunks)
{
    QStringList chunks;
    QString rest = WithCrLf(text);
    while (!rest.isEmpty() && chunks.size() < maxChunks) {
        if (cp949::encode(rest).size() <= maxBytes) {
            chunks << rest;
            break;
        }
        // The longest head that fits without splitting a character.
        const QString head = cp949::cutText(rest, maxBytes);
        int cut = int(head.size());
        // With maxBytes 10, "hello world again" has the head "hello worl"; its last printable
        // byte, the "l" at index 9, moves on, giving "hello wor" and "ld again". Index 0 is not
        // tried, as cutting there would leave an empty chunk.
        for (int i = cut - 1; i > 0; --i) {
            const QChar c = head.at(i);
            if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
                cut = i;
                break;
            }
        }
        // An empty head means that not even one character fits; taking one anyway keeps the loop
        // moving forward.
        if (cut <= 0) {
            cut = std::max<int>(1, int(head.size()));
        }
        chunks << rest.left(cut);
        rest = rest.mid(cut);
    }
    return chunks;
}

QString PersonalText(const QString &text, const QString &name)
{
    return QString(text).replace(QLatin1String("{name}"), name);
}
