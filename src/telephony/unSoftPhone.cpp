/*
 * Turns the soft-phone panel's buttons into calls on the device adapter, and reads, checks and
 * writes the call history. The button methods share one gate: a kind without a panel gives None,
 * then a missing or unconnected adapter ends the press early, and only after that is the adapter
 * used. No call state is kept here, so Hangon, Hangoff and Callme ask the adapter afresh at every
 * press. LoadCallHistoryFile keeps a line only if ParseHistoryItem accepts it. The ring functions
 * work on whatever player they are given.
 */
#include "unSoftPhone.h"

#include "unCodepage.h"
#include "unSubfunction.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcSoftPhone, "vudovor.telephony.softphone")

QChar KeypadChar(int tag)
{
    static const QString keys = QStringLiteral("0123456789*#");
    // Tag 10 gives '*' and 11 gives '#'; a tag outside 0 to 11 gives a null QChar, which callers
    // can test with isNull().
    return tag >= 0 && tag < keys.size() ? keys.at(tag) : QChar();
}

std::optional<QString> ParseHistoryItem(const QString &item)
{
    const QString text = item.trimmed();
    const QString mark = QStringLiteral("☎ ");
    const int at = text.indexOf(mark);
    // The length is counted in code page 949 bytes, where a Hangul syllable takes two. "수신 ☎
    // 1234。" is 14 bytes, so it passes and yields "1234".
    if (cp949::byteLength(text) < 10 || at < 0) {
        return std::nullopt;
    }
    QString rest = text.mid(at + mark.size());
    const int end = rest.indexOf(QStringLiteral("。"));
    if (end >= 0) {
        rest.truncate(end);
    }
    // With nothing between the mark and "。" the result is an empty string, not nullopt, so such an
    // item still counts as valid.
    return rest.trimmed();
}

int HistoryItemPicture(const QString &item)
{
    static const char16_t *const tags[] = { u"수신", u"미확", u"저장", u"걸기" };
    for (int i = 0; i < 4; ++i) {
        if (item.startsWith(QString::fromUtf16(tags[i]))) {
            return i;
        }
    }
    return 4;
}

QStringList LoadCallHistoryFile(const QString &path)
{
    QFile f(path);
    if (!f.exists()) {
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcSoftPhone).noquote() << "call history" << path << "cannot be read:" << f.errorString();
        return {};
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder decode("windows-949", QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString item = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (item.trimmed().isEmpty()) {
            continue;
        }
        // One bad line discards the whole file, including the good lines already gathered; blank
        // lines were skipped above and do no harm.
        if (!ParseHistoryItem(item)) {
            qCWarning(lcSoftPhone).noquote() << "call history" << path << "is damaged; starting empty";
            return {};
        }
        lines << item;
    }
    // The decoder remembers a bad byte sequence, so one check after the loop covers the whole
    // text.
    if (decode.hasError()) {
        qCWarning(lcSoftPhone).noquote() << "call history" << path << "is damaged; starting empty";
        return {};
    }
    return lines.mid(0, TCallHistory::kMaxLines);
}

bool SaveCallHistoryFile(const QString &path, const QStringList &lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    for (const QString &line : lines) {
        // The write results need no check here: QSaveFile remembers a failed write, and commit()
        // then returns false and leaves the old file in place.
        f.write(cp949::encode(line));
        f.write("\r\n");
    }
    return f.commit();
}

TPhoneAction TSoftPhone::Hangon(const QString &typed)
{
    const QString digits = PhoneDigits(typed);
    if (digits.size() < 3 || !panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        return TPhoneAction::NotConnected;
    }
    // Kind 13 reports its call as a state word, the other panel kinds through Ringing() and
    // Talking(). Either way the state is tested before dialling, so a press during a call does not
    // start a second one.
    if (m_kind == 13) {
        const QString state = m_adapter->CallState();
        if (state == QLatin1String("TALK")) {
            return TPhoneAction::None;
        }
        if (state == QLatin1String("RECEIVE")) {
            m_adapter->Answer();
            return TPhoneAction::Answer;
        }
    } else {
        if (m_adapter->Ringing()) {
            m_adapter->Answer();
            return TPhoneAction::Answer;
        }
        if (m_adapter->Talking()) {
            return TPhoneAction::None;
        }
    }
    m_adapter->Dial(digits);
    return TPhoneAction::Dial;
}

TPhoneAction TSoftPhone::Hangoff()
{
    if (!panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        // Without a connection there is no call to end, so the button still clears the typed
        // number instead of returning NotConnected as the others do.
        return TPhoneAction::ClearTyped;
    }
    if (m_kind == 13) {
        const QString state = m_adapter->CallState();
        if (state.isEmpty() || state == QLatin1String("IDLE") || state == QLatin1String("ONHOOK")) {
            return TPhoneAction::ClearTyped;
        }
        // Only kind 13 tells declining from hanging up; for kinds 1 and 2 a ringing call is ended
        // with HangUp() as well.
        if (state == QLatin1String("RECEIVE")) {
            m_adapter->Decline();
            return TPhoneAction::Decline;
        }
        m_adapter->HangUp();
        return TPhoneAction::HangUp;
    }
    if (m_adapter->Ringing() || m_adapter->Talking()) {
        m_adapter->HangUp();
        return TPhoneAction::HangUp;
    }
    return TPhoneAction::ClearTyped;
}

TPhoneAction TSoftPhone::Callme()
{
    if (!panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        return TPhoneAction::NotConnected;
    }
    if (m_kind == 13) {
        if (m_adapter->CallState() == QLatin1String("RECEIVE")) {
            m_adapter->Answer();
            return TPhoneAction::Answer;
        }
        m_adapter->Pickup();
        return TPhoneAction::Pickup;
    }
    if (m_adapter->Ringing()) {
        m_adapter->Answer();
        return TPhoneAction::Answer;
    }
    if (!m_adapter->Talking()) {
        m_adapter->Pickup();
        return TPhoneAction::Pickup;
    }
    return TPhoneAction::None;
}

TPhoneAction TSoftPhone::Hold(bool on)
{
    if (!panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        return TPhoneAction::NotConnected;
    }
    m_adapter->Hold(on);
    // None is also the result when the request was passed on, so the caller cannot tell that from
    // a kind without a panel.
    return TPhoneAction::None;
}

TPhoneAction TSoftPhone::Redial()
{
    if (!panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        return TPhoneAction::NotConnected;
    }
    m_adapter->Redial();
    return TPhoneAction::Dial;
}

TPhoneAction TSoftPhone::Forward()
{
    if (!panelKind()) {
        return TPhoneAction::None;
    }
    if (!ready()) {
        return TPhoneAction::NotConnected;
    }
    m_adapter->Forward();
    return TPhoneAction::None;
}

void PlayRingSound(IRingPlayer &player, const QString &file, bool recordingRuns)
{
    if (file.isEmpty() || !QFileInfo(file).isFile() || recordingRuns) {
        return;
    }
    // The old sound stops before the output is checked, so it ends even if the new one cannot
    // play. A missing file or a running recording returned earlier and leaves it playing.
    if (player.isPlaying()) {
        player.stop();
    }
    if (!player.hasOutput()) {
        return;
    }
    player.play(file);
}

void StopRingSound(IRingPlayer &player)
{
    if (player.isPlaying()) {
        player.stop();
    }
}
