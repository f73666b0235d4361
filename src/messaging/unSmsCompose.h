#pragma once
// The rules of the message window without its widgets: recipient lists,
// the byte counter, reservation times, the layout by service, which road a
// send takes, and the chunks a text goes to the Android telephone in.

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// One page's recipients, in order, with a set beside the list so that bulk
// adds of a whole customer list stay linear.
class TSmsRecipientList
{
public:
    enum Result { Added, Duplicate, Refused };
    // Text and voice pages: 10 to 14 digits; the text page also needs "01".
    Result addSms(const QString &name, const QString &number, bool textPage);
    // Fax page: at least 6 characters.
    Result addFax(const QString &name, const QString &number);
    void removeAt(int index);
    void clear();
    const QStringList &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

private:
    Result add(const QString &entry);
    QStringList m_entries;
    QSet<QString> m_seen;
};

// Bytes as the services count them: code page 949, a line break as CR LF.
int SmsTextBytes(const QString &text);
enum class TSmsCounterColour { Blue, Fuchsia, Red };
// Text page: blue up to 90 bytes, fuchsia to 2000, red beyond.
TSmsCounterColour SmsCounterColour(int bytes);

// The reservation combos of a page.
struct TSmsReservation {
    int year2 = 0; // two-digit year
    int month = 1, day = 1, hour = 0, minute = 0;
    // "20%02d-%02d-%02d %02d:%02d:00"
    QString text() const;
};
// The next whole hour of the same day ("00" after 23:xx, the day unchanged).
TSmsReservation PresetReserveTime(const QDateTime &now);
// The days a month's combo lists; a chosen day past the end becomes the last.
int ReservationDays(int year2, int month);
void ClampReservationDay(TSmsReservation &r);

// Which pages and controls the window shows.
struct TSmsWindowLayout {
    bool tsVoice = false, tsFax = false, tsSmsread = false, tsCallback = false, tsConfig = true;
    bool servicePanel = false, webPanel = false, suremPanel = false, ktPanel = false;
    bool nameButton = true, balanceButtons = false, faxCheck = false, advertisingMarker = false;
    QString serviceTitle;
};
// `phoneMode`: the telephone device is the Android telephone and phone sends are on.
TSmsWindowLayout SmsWindowLayout(int service, bool faxChecked, bool phoneMode, bool readPageShown);

enum class TSmsRoad { NotSetUp, Kt, Phone, PhoneDown, Web, Surem, None };
// Which road "전송" takes from a page (0 text, 1 voice, 2 fax).
TSmsRoad SmsSendRoad(int page, int service, bool accountReady, bool androidSend, bool phoneLinkUp);

// The text with the advertising lines around it.
QString WithAdvertisingMarker(const QString &text, const QString &optOutNumber);

// The chunks of at most `maxBytes` code-page bytes (a line break counted as
// CR LF) that a text goes to the Android telephone in, at most six. A chunk
// ends before the last printable ASCII byte of its bytes, which then begins
// the next; without one it takes all it can. No chunk is empty and none
// splits a two-byte character.
QStringList SplitTextChunks(const QString &text, int maxBytes = 400, int maxChunks = 6);

// "{name}" of a text replaced by the recipient's name.
QString PersonalText(const QString &text, const QString &name);
