/*
 * Sends text and picture messages through an HTTP service and interprets its replies. A send
 * passes from WebSendList() or an automatic variant through FillWebRequest() to RunWebSend(),
 * which checks the request, asks for prices and balance with GetPointInfo() and then posts the
 * recipients batch by batch until one fails. Account data travel as an encrypted userinfo value
 * that also contains the time. m_request carries the state between these steps, including the last
 * parsed reply, from which both the prices and the final result text are taken. Code 0 means
 * success throughout.
 */
#include "unSmsWeb.h"

#include "unCodepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <cmath>
#include <memory>

namespace {

// Quotes become blanks first, so the outer ones disappear in the trimming while one inside the
// value leaves a blank.
QString StripQuotesText(QString s)
{
    s.replace(u'"', u' ');
    return s.trimmed();
}

// The digits, '-' and '.' of a value, as the service writes its numbers.
QString NumberPart(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.') {
            out += c;
        }
    }
    return out;
}

QString Stamp(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

} // namespace

// AES-128 in ECB mode with the library's default padding, returned as upper-case hex. A text of 20
// bytes is padded to 32 and gives 64 digits; one of exactly 16 bytes also grows to 32, because a
// full block of padding is added. An empty result means failure and nothing else, as even an empty
// text encrypts to one block.
QString AesEncryptToHex(const QByteArray &plain, const QByteArray &key16)
{
    if (key16.size() != 16) {
        return {};
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                              reinterpret_cast<const unsigned char *>(key16.constData()), nullptr)
            != 1) {
        return {};
    }
    // Padding adds 1 to 16 bytes, so 16 spare bytes hold the output of both calls. The final call
    // writes behind the n1 bytes already there, and n1 + n2 is the true length.
    QByteArray out(plain.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n1,
                          reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n1, &n2) != 1) {
        return {};
    }
    out.resize(n1 + n2);
    return QString::fromLatin1(out.toHex().toUpper());
}

// Brings the page key to 16 bytes by putting the first character of fill in front: fill "x" and
// key "abc" give thirteen x and then abc. A longer key keeps its first 16 characters. Without a
// fill character the result is empty, which AesEncryptToHex() rejects by its length test, even if
// the page key alone would have been long enough.
QByteArray WebPageKey(const QString &fill, const QString &pageKey)
{
    const QByteArray f = fill.toLatin1().left(1);
    const QByteArray k = pageKey.toLatin1().left(16);
    if (f.isEmpty()) {
        return {};
    }
    return QByteArray(16 - k.size(), f.at(0)) + k;
}

// Reads a flat reply without a JSON parser: the text from the first quote on is split at commas,
// and each part at its first colon. {"result_value":"0","sms_point":"12.5"} gives two items,
// resultValue 0 and smsPrice 12.5. This relies on values without commas. A limit above 0 stops
// after that many items; a body without a quote returns 0 and leaves reply at its defaults.
int ParseWebReply(const QByteArray &body, TPointInfo &reply, int limit)
{
    reply = TPointInfo{};
    QString text = QString::fromUtf8(body);
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const int first = text.indexOf(u'"');
    if (first < 0) {
        return 0;
    }
    const QStringList parts = text.mid(first).split(u',');
    for (int i = 0; i < parts.size(); ++i) {
        if (limit > 0 && reply.itemCount >= limit) {
            break;
        }
        QString item = parts.at(i);
        // In a flat reply only the last part can hold the closing brace; whatever follows it is
        // dropped.
        if (i == parts.size() - 1) {
            const int brace = item.indexOf(u'}');
            if (brace >= 0) {
                item = item.left(brace);
            }
            item = item.trimmed();
        }
        const int colon = item.indexOf(u':');
        const QString key = StripQuotesText(colon < 0 ? item : item.left(colon));
        const QString value = colon < 0 ? QString() : StripQuotesText(item.mid(colon + 1));
        reply.items << item;
        reply.keys << key;
        reply.values << value;
        ++reply.itemCount;
    }
    for (int i = 0; i < reply.itemCount; ++i) {
        const QString &key = reply.keys.at(i);
        const QString &value = reply.values.at(i);
        if (key.contains(QLatin1String("result_value"))) {
            reply.resultValue = value.toInt();
            // The text comes from the local table, not from the body.
            reply.resultText = WebResultText(reply.resultValue);
        } else if (key.contains(QLatin1String("sms_point"))) {
            reply.smsPrice = NumberPart(value).toDouble();
        } else if (key.contains(QLatin1String("lms_point"))) {
            reply.lmsPrice = NumberPart(value).toDouble();
        } else if (key.contains(QLatin1String("mms_point"))) {
            reply.mmsPrice = NumberPart(value).toDouble();
        } else if (key.contains(QLatin1String("total_point"))) {
            // Going through double accepts a value with decimals, which toInt() would turn into 0;
            // the fraction is then cut, so 1250.7 counts as 1250.
            reply.totalPoints = int(NumberPart(value).toDouble());
        }
    }
    return reply.itemCount;
}

// Tests the digits alone, so "010-1234-5678" passes and "02-123-4567" does not.
bool CheckWebRecipient(const QString &number)
{
    const QString d = SmsDigits(number);
    return d.startsWith(QLatin1String("01")) || d.startsWith(QLatin1String("07"));
}

namespace {
// resultValue starts at 0, which also means success, so only the keys can tell a missing result
// from a good one.
bool HasResultItem(const TPointInfo &reply)
{
    for (const QString &k : reply.keys) {
        if (k.contains(QLatin1String("result_value"))) {
            return true;
        }
    }
    return false;
}

// 0 when a reply of the service arrived and parsed; a timeout, a transport
// failure or an HTTP error status, and an answer without its result item
// (an error page) count as no answer.
int ReadReply(const THttpReply &r, TPointInfo &reply)
{
    // Tested first so that a time-out keeps its own code and does not end up as the general -8.
    if (r.timedOut) {
        return kSmsTimeout;
    }
    if (!r.transported || r.status >= 400) {
        return -8;
    }
    ParseWebReply(r.body, reply);
    return HasResultItem(reply) ? 0 : -7;
}
} // namespace

Mms_Send_Silence_Dabalsong::Mms_Send_Silence_Dabalsong(int reservation, const QString &reservationTime,
                                                       const TSmsInfo &settings, const QString &callback,
                                                       ISmsSendProgress *progress, QStringList *trace,
                                                       TWebSendEnv env)
    : m_info(settings)
    , m_progress(progress)
    , m_trace(trace)
    , m_env(std::move(env))
{
    QDir().mkpath(m_env.settings.programPath(QStringLiteral("Log")));
    if (!callback.isEmpty()) {
        m_request.callback = SmsDigits(callback);
    }
    // A reservation counts only together with a time; otherwise the message is marked for
    // immediate sending and stamped with the current time.
    if (reservation == 1 && !reservationTime.isEmpty()) {
        m_request.reservation = 1;
        m_request.reservationTime = reservationTime;
    } else {
        m_request.reservation = 0;
        m_request.reservationTime = Stamp(m_env.settings.now());
    }
}

void Mms_Send_Silence_Dabalsong::trace(const QString &line)
{
    if (m_trace) {
        m_trace->append(line);
    }
}

// Replaces the recipient list, where autoSend() adds to it, and does not save the outcome as an
// automatic send's result.
int Mms_Send_Silence_Dabalsong::WebSendList(const QStringList &recipients, const QString &subject,
                                            const QString &text, const QString &picture, const QString &callback)
{
    m_recipients = recipients;
    FillWebRequest(int(m_recipients.size()), subject, text, picture, callback, QStringLiteral("문자발송"));
    return RunWebSend(false);
}

// The number is tested before anything changes, so a refusal returns -11 without touching the list
// or the saved result. The recipient is appended and the count taken from the whole list, so one
// object should serve one automatic message. The message text and picture come from the settings
// for this kind.
int Mms_Send_Silence_Dabalsong::autoSend(TAutoSendKind kind, const QString &name, const QString &number,
                                         const QString &defaultSubject)
{
    if (!CheckWebRecipient(number)) {
        return -11;
    }
    m_recipients.append(QStringLiteral("%1:%2").arg(name, SmsDigits(number)));
    const TAutoSendMessage &m = m_info.message(kind);
    FillWebRequest(int(m_recipients.size()), m.title, m.text, m.image, m_info.autosend_callback_tel, defaultSubject);
    return RunWebSend(true);
}

int Mms_Send_Silence_Dabalsong::WebAutoSendOnRing(const QString &name, const QString &number)
{
    return autoSend(kAutoOnRing, name, number, QStringLiteral("벨울림 후 자동발송"));
}

int Mms_Send_Silence_Dabalsong::WebAutoSendAfterCall(const QString &name, const QString &number)
{
    return autoSend(kAutoAfterCall, name, number, QStringLiteral("벨울림 후 자동발송"));
}

int Mms_Send_Silence_Dabalsong::WebAutoSendAfterMissedCall(const QString &name, const QString &number)
{
    return autoSend(kAutoAfterMissed, name, number, QStringLiteral("콜취소 후 자동발송"));
}

void Mms_Send_Silence_Dabalsong::FillWebRequest(int count, const QString &subject, const QString &text,
                                                const QString &picture, const QString &callback,
                                                const QString &defaultSubject)
{
    m_request.recipientCount = count;
    m_request.subject = subject.isEmpty() ? defaultSubject : subject;
    m_request.callback = callback;
    m_request.picturePath = picture;
    m_request.text = text;
}

// The first failed check decides the code. On success this has also set messageType, on which
// sendWebBatches() bases the price: 3 with a picture, otherwise 1 up to 90 bytes and 2 above. 45
// Hangul syllables make exactly 90 bytes, so one more turns the message into type 2. A path that
// names no file counts as no picture.
int Mms_Send_Silence_Dabalsong::checkWebRequest()
{
    if (m_request.recipientCount <= 0) {
        return -2;
    }
    if (m_request.callback.size() < 7) {
        return -3;
    }
    if (m_request.text.isEmpty()) {
        return -4;
    }
    const QFileInfo picture(m_request.picturePath);
    if (!m_request.picturePath.isEmpty() && picture.isFile()) {
        // Whole kilobytes, rounded down: a file of 308223 bytes counts as 300 and passes, one of
        // 308224 counts as 301 and is refused.
        m_request.pictureSize = picture.size() / 1024;
        if (m_request.pictureSize > 300) {
            return -5;
        }
        m_request.messageType = 3;
    } else {
        m_request.messageType = SmsBytes(m_request.text) <= 90 ? 1 : 2;
    }
    return 0;
}

// A failed check skips the sending but not the bookkeeping: code and text still go into m_request
// and m_info and, with save set, into the stored settings. The log line is written only when no
// progress receiver is there to show the outcome.
int Mms_Send_Silence_Dabalsong::RunWebSend(bool save)
{
    int code = checkWebRequest();
    m_request.resultCode = code;
    if (code == 0) {
        code = sendWebBatches();
        m_request.resultCode = code;
    }
    m_request.resultText = WebSendResultText(code, m_request.reply);
    if (!m_progress) {
        writeAutoMessageLog(QStringLiteral("전송결과: [결과 코드 = %1], %2").arg(code).arg(m_request.resultText));
    }
    m_info.autosend_last_result = code;
    m_info.autosend_last_result_doc = m_request.resultText;
    if (save) {
        SaveAutoSendResult(code, m_request.resultText, m_env.settings);
    }
    return code;
}

// Each page has its own key, so a value built for the balance page does not serve for sending. The
// text is put into code page 949 before it is encrypted. An empty callback leaves "CALLBACK="
// without a value; an empty return means the encryption failed.
QString Mms_Send_Silence_Dabalsong::BuildUserInfo(const QString &pageKey, const QString &callback) const
{
    QString plain = QStringLiteral("USERID=%1&PASSWORD=%2&CURR=%3&CALLBACK=")
                        .arg(m_info.XID_DABALSONG, m_info.XPWD_DABALSONG,
                             m_env.settings.now().toString(QStringLiteral("yyyyMMddhhmmss")));
    if (!callback.isEmpty()) {
        plain += SmsDigits(callback);
    }
    return AesEncryptToHex(cp949::encode(plain), WebPageKey(m_info.DABALSONG_KEY_FILL, pageKey));
}

QString Mms_Send_Silence_Dabalsong::WebPageUrl(const QString &path, const QString &pageKey,
                                               const QString &callback) const
{
    return QStringLiteral("%1%2?userinfo=%3").arg(m_info.URL_DABALSONG_PORT, path, BuildUserInfo(pageKey, callback));
}

// Returns the service's own result value once a reply could be read, and a local code such as -8
// or -10 before that. reply is cleared first, so a failure leaves no prices from an earlier call.
int Mms_Send_Silence_Dabalsong::GetPointInfo(TPointInfo &reply, const QString &callback, QStringList *trace)
{
    if (trace) {
        // The list stays in use for later calls on this object, so it must live as long as they
        // do.
        m_trace = trace;
    }
    reply = TPointInfo{};
    const QString userInfo = BuildUserInfo(m_info.PKEY_DABALSONG_POINT_INFO, callback);
    if (userInfo.isEmpty()) {
        return -10;
    }
    this->trace(QString());
    const QString page = m_info.URL_DABALSONG_PORT + m_info.URL_DABALSONG_POINT_INFO;
    this->trace(QStringLiteral("CALL GET_POINTINFO: %1").arg(page));
    if (!m_env.http) {
        return -8;
    }
    // userInfo consists of hex digits, so it needs no escaping in the address.
    const THttpReply r = m_env.http->get(page + QStringLiteral("?userinfo=") + userInfo, m_info.SMS_WAIT_SECONDS);
    int code = ReadReply(r, reply);
    if (code == 0) {
        code = reply.resultValue;
    }
    this->trace(QStringLiteral("RESULT GET_POINTINFO: %1, %2").arg(code).arg(reply.resultText));
    return code;
}

// Posts one batch and leaves the parsed answer in m_request.reply. Subject, text and recipients go
// out in code page 949, the picture's name in UTF-8. The picture file is read again for each
// batch, and one that cannot be opened by then fails the batch with -8.
int Mms_Send_Silence_Dabalsong::postWebMessage(const QString &userInfo, const QString &batch)
{
    const QString page = m_info.URL_DABALSONG_PORT + m_info.URL_DABALSONG_SEND_MSG;
    trace(QStringLiteral("CALL SEND_MSG: %1").arg(page));
    const QFileInfo picture(m_request.picturePath);
    const bool withPicture = !m_request.picturePath.isEmpty() && picture.isFile();
    std::vector<THttpFormField> fields = {
        {QStringLiteral("userinfo"), userInfo.toLatin1(), {}},
        {QStringLiteral("app_code"), "CALLSERVER", {}},
        {QStringLiteral("msg_type"), QByteArray::number(m_request.messageType), {}},
        {QStringLiteral("msg_callback"), m_request.callback.toLatin1(), {}},
        {QStringLiteral("msg_reserve"), QByteArray::number(m_request.reservation), {}},
        {QStringLiteral("msg_send_dtime"), m_request.reservationTime.toLatin1(), {}},
        {QStringLiteral("msg_telcount"), QByteArray::number(m_request.recipientCount), {}},
        {QStringLiteral("msg_subject"), cp949::encode(m_request.subject), {}},
        {QStringLiteral("msg_txt"), cp949::encode(m_request.text), {}},
        {QStringLiteral("msg_img"), withPicture ? picture.fileName().toUtf8() : QByteArray(), {}},
        {QStringLiteral("msg_tels"), cp949::encode(batch), {}},
    };
    if (withPicture) {
        QFile f(m_request.picturePath);
        if (!f.open(QIODevice::ReadOnly)) {
            return -8;
        }
        fields.push_back({QStringLiteral("msg_img_body"), f.readAll(), picture.fileName()});
    }
    if (!m_env.http) {
        return -8;
    }
    const THttpReply r = m_env.http->postForm(page + QStringLiteral("?userinfo=") + userInfo, fields,
                                              m_info.SMS_WAIT_SECONDS);
    int code = ReadReply(r, m_request.reply);
    // The service answered but refused. Its value and text stay in reply, from which
    // WebSendResultText() words the message for -7.
    if (code == 0 && m_request.reply.resultValue != 0) {
        code = -7;
    }
    trace(QStringLiteral("RESULT SEND_MSG: %1, %2").arg(m_request.reply.resultValue).arg(m_request.reply.resultText));
    return code;
}

// Stops at the first batch that fails; what was sent before stays sent. With 250 recipients and
// batches of 100, a failure of the second leaves sentCount and failedCount at 100 each, and the
// last 50 appear in neither.
int Mms_Send_Silence_Dabalsong::sendWebBatches()
{
    TPointInfo &reply = m_request.reply;
    const int pointCode = GetPointInfo(reply, m_request.callback);
    if (pointCode != 0) {
        return pointCode;
    }
    // Price and balance must be read before the first post, as postWebMessage() parses its answer
    // into this same reply.
    const double price = m_request.messageType == 3 ? reply.mmsPrice
                       : m_request.messageType == 2 ? reply.lmsPrice
                                                   : reply.smsPrice;
    // Rounds to the nearest whole point: 3 messages at 12.5 cost 37.5, so 38 are needed and a
    // balance of 37 ends with -9.
    const int needed = int(m_request.recipientCount * price + 0.5);
    if (reply.totalPoints < needed) {
        if (m_progress) {
            m_progress->showPointShortage(needed, reply);
        }
        return -9;
    }
    const int count = m_request.recipientCount;
    // The fallback for zero or a negative setting keeps take above 0; without it the loop below
    // would never advance.
    const int batchSize = m_info.SMS_ONETIME_SENDDING > 0 ? m_info.SMS_ONETIME_SENDDING : 100;
    if (m_progress) {
        m_progress->setHeadline(QStringLiteral("휴대폰 문자(이미지) 발송 중 입니다."));
        m_progress->setGauge(0, count);
    }
    QString userInfo;
    int done = 0;
    m_request.batchesSent = 0;
    while (done < count) {
        // Holds on the first pass, so userInfo is filled before any post, and again before batches
        // 20, 40 and so on, which renews the time inside it during a long send.
        if (m_request.batchesSent % 20 == 0) {
            userInfo = BuildUserInfo(m_info.PKEY_DABALSONG_SEND_MSG, QString());
            if (userInfo.isEmpty()) {
                return -10;
            }
        }
        QString batch;
        const int take = std::min(batchSize, count - done);
        for (int i = 0; i < take; ++i) {
            QString name, number;
            // Cleaning comes first so that the service gets digits only. The batch reads
            // "name:number;name:number", with no semicolon at the end.
            SplitRecipientEntry(CleanRecipientEntry(m_recipients.value(done + i)), name, number);
            if (!batch.isEmpty()) {
                batch += u';';
            }
            batch += name + u':' + number;
            if (m_progress) {
                // Progress is reported while the batch is being put together, so the gauge shows
                // these recipients before their post has been answered.
                const int position = done + i + 1;
                m_progress->setState(QStringLiteral("( %1 ~ %2 ) / %3 에게 문자를 보내고 있습니다.")
                                         .arg(done + 1)
                                         .arg(position)
                                         .arg(count));
                m_progress->setRecipient(QStringLiteral("%1 번째) %2 / %3").arg(position).arg(name, number));
                m_progress->setGauge(position, count);
            }
        }
        done += take;
        ++m_request.batchesSent;
        const int code = postWebMessage(userInfo, batch);
        if (code != 0) {
            m_request.failedCount += take;
            return code;
        }
        m_request.sentCount += take;
    }
    return 0;
}

// Does nothing outside debug mode, and a file that cannot be opened is passed over without
// affecting the send. There is one folder a month and one file a day.
void Mms_Send_Silence_Dabalsong::writeAutoMessageLog(const QString &text) const
{
    if (!m_env.debugMode) {
        return;
    }
    const QDateTime now = m_env.settings.now();
    const QString folder = m_env.settings.programPath(
        QStringLiteral("Log/AUTOMSG_%1").arg(now.toString(QStringLiteral("yyyyMM"))));
    QDir().mkpath(folder);
    QFile f(folder + u'/' + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        return;
    }
    // The time stamp has 17 characters and is padded to 20 on the left, so the texts start in the
    // same column.
    const QString line
        = now.toString(QStringLiteral("yyyyMMdd_hh:mm:ss")).left(20).rightJustified(20, u' ') + QStringLiteral("  ") + text + u'\n';
    f.write(cp949::encode(line));
}
