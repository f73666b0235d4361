/*
 * Sends one message through a gateway library and records the outcome. The automatic sends go
 * through autoSend to SendViaGateway, which has PrepareSmsRequest check the input and fill the
 * request, then hands it to the SureM or KT sender. The senders share the caller's
 * TSmsSendContext, which carries the account data and the picture in and the last result out. Zero
 * means success and failures are negative or named codes; an attempted send is saved and logged
 * whatever its result.
 */
#include "unSmsGateway.h"

#include "unCodepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>

Q_LOGGING_CATEGORY(lcGateway, "vudovor.messaging.gateway")

namespace {

QByteArray Local(const QString &text) { return cp949::encode(text); }

} // namespace

// Codes and texts keep only the latest reply, while sent and failed add up over the replies.
// SendViaKtSdk waits on the same counters until answers reaches the number of batches it sent.
std::function<void(const TKtReply &)> KtCountingProgress(std::shared_ptr<TKtProgressCounters> counters)
{
    return [counters](const TKtReply &reply) {
        {
            std::lock_guard<std::mutex> lock(counters->mutex);
            ++counters->answers;
            counters->code = reply.code;
            counters->text = reply.text;
            counters->sent += reply.sent;
            counters->failed += reply.failed;
        }
        // Notified after the lock is released, so the woken sender can take the mutex at once.
        counters->cv.notify_all();
    };
}

TSmsGatewayEngine::TSmsGatewayEngine(TSmsLibraries libraries, TSettingsContext settings)
    : m_libs(libraries)
    , m_settings(std::move(settings))
{
}

QString TSmsGatewayEngine::SmsAccountCode(const TSmsSendContext &context) const
{
    return context.info.SUREM_ACCOUNT_CODE;
}

QString TSmsGatewayEngine::SmsAccountPassword(const TSmsSendContext &context) const
{
    return context.info.XPWD_SUREM_CASHMODE.isEmpty() ? context.info.SUREM_ACCOUNT_PASSWORD
                                                      : context.info.XPWD_SUREM_CASHMODE;
}

// Mode 2 goes to KT, modes 1 and 3 to the SureM library; another mode returns -1 before anything
// is prepared. The separate refusal codes of PrepareSmsRequest also reach the caller as -1.
int TSmsGatewayEngine::SendViaGateway(TSmsSendContext &context, int count, const QString &recipient,
                                      const QString &subject, const QString &text, const QString &picture,
                                      const QString &address, const QString &reservation)
{
    Q_UNUSED(count)
    Q_UNUSED(reservation)
    int result = -1;
    TSmsRequest request;
    const int gateway = context.info.SMS_CORPORATION_MODE;
    if (gateway != 1 && gateway != 2 && gateway != 3) {
        return result;
    }
    if (PrepareSmsRequest(context, request, subject, text, recipient, picture, address) < 0) {
        return -1; // refused before sending: no text, no saved result, no log
    }
    // An exception from a sender leaves result at -1, and the call still goes on to save and log
    // it.
    try {
        result = gateway == 2 ? SendViaKtSdk(context, request, recipient) : SendViaSmsLibrary(context, request, recipient);
    } catch (...) {
        qCWarning(lcGateway) << "gateway engine raised";
    }
    // The KT sender writes its own result text into the context except for a failed login, which
    // it reports only by -10. The SureM sender writes none, so its text is derived from the code
    // here.
    if (gateway == 2) {
        if (result == -10) {
            context.info.autosend_last_result_doc = QStringLiteral("사용자 정보가 일치 하지 않습니다.");
        }
    } else {
        context.info.autosend_last_result_doc = SuremResultText(result);
    }
    // Cut before saving, so that the context and the saved result hold the same text.
    context.info.autosend_last_result_doc = cp949::cutText(context.info.autosend_last_result_doc, 83);
    context.info.autosend_last_result = result;
    SaveGatewayResult(context);
    WriteGatewaySendLog(recipient);
    return result;
}

// Returns 0 when the message may go, otherwise a negative code: -11 for a recipient that does not
// start with "01" or has fewer than 11 digits, -6 for a short callback number, -4 for too large a
// picture. Kind 0 is a short text; kind 1 is a long text or one with a picture.
int TSmsGatewayEngine::PrepareSmsRequest(TSmsSendContext &context, TSmsRequest &request, const QString &subject,
                                         const QString &text, const QString &recipient, const QString &picture,
                                         const QString &address)
{
    const QString digits = SmsDigits(recipient);
    if (!digits.startsWith(QLatin1String("01"))) {
        return -11;
    }
    request.kind = 0;
    // The context may come from an earlier send, and both senders read these fields; without the
    // reset the previous picture would go out again.
    context.pictureFlag = 0;
    context.picturePath.clear();
    request.text = text;
    request.subject = subject;
    request.picturePath = picture;
    request.addressText = address;
    request.callback = SmsDigits(context.info.autosend_callback_tel);
    // The text and the address count together: 80 and 10 bytes stay kind 0, 80 and 11 become kind
    // 1.
    if (SmsBytes(text) + SmsBytes(address) > 90) {
        request.kind = 1;
    }
    const QFileInfo file(picture);
    // A path that names no existing file is passed over, and the message goes without a picture.
    if (!picture.isEmpty() && file.isFile()) {
        request.pictureSize = file.size();
        request.kind = 1;
        context.pictureFlag = 1;
        context.picturePath = picture;
    }
    if (context.info.autosend_callback_tel.size() < 7) {
        return -6;
    }
    if (digits.size() < 11) {
        return -11;
    }
    // Whole kilobytes are compared, so 513,023 bytes still count as 500 and pass, while 513,024
    // count as 501 and are refused.
    if (request.pictureSize / 1024 > 500) {
        return -4;
    }
    return 0;
}

// Logs in, opens the connection that fits the kind, compares the price with the balance and sends.
// The login comes first because it yields both the session that SMSSend needs and the balance.
int TSmsGatewayEngine::SendViaSmsLibrary(TSmsSendContext &context, TSmsRequest &request, const QString &recipient)
{
    ISuremLibrary *lib = m_libs.surem;
    if (!lib) {
        return kSmsNoLibrary;
    }
    const TSmsInfo &info = context.info;
    QByteArray session, groups[3];
    int balance = 0, other = 0;
    if (lib->UserLogin(Local(info.XID_SUREM), Local(info.XPWD_SUREM), session, groups, balance, other) != 1) {
        return -10;
    }
    int handle = 0;
    double price;
    if (request.kind == 0) {
        price = info.SUREM_PAY;
        lib->SMSConnect(handle);
    } else {
        price = info.SUREM_LMS_PAY;
        lib->MMSConnect(handle);
    }
    if (handle < 1) {
        return -12;
    }
    // Covers the price of a single message; a balance equal to the price is enough.
    if (1.0 * price > balance) {
        return -9;
    }
    const QString subject = request.subject.isEmpty() ? QStringLiteral("제목없음") : request.subject;
    QString body = request.text;
    if (!request.addressText.isEmpty()) {
        body += QStringLiteral("\r\n") + request.addressText;
    }
    const QString reservation = QStringLiteral("00000000") + QStringLiteral("000000");
    ++context.info.message_counter;
    // The remainder keeps the number between 0 and 9998: a counter of 9999 gives 0, and 10000
    // gives 1.
    const QString sequence = QString::number(context.info.message_counter % 9999);
    int rc;
    if (request.kind == 0) {
        // SMSSend takes each telephone number in three parts, whereas MMSSend below takes it as
        // one text.
        QString r[3], c[3];
        SplitPhoneNumber(recipient, r);
        SplitPhoneNumber(request.callback, c);
        QByteArray rb[3] = {r[0].toLatin1(), r[1].toLatin1(), r[2].toLatin1()};
        QByteArray cb[3] = {c[0].toLatin1(), c[1].toLatin1(), c[2].toLatin1()};
        ++context.info.message_counter;
        int o1 = 0, o2 = 0;
        rc = lib->SMSSend(handle, 1, 1, context.info.message_counter % 9999, Local(info.XID_SUREM), session,
                          Local(SmsAccountCode(context)), Local(QStringLiteral("(주)Sorvanti)")), rb, QByteArray(),
                          cb, Local(body), "00000000", "000000", o1, o2);
        lib->SMSClose(handle);
    } else {
        // The position alone tells the library what a text is, so unused places are filled with
        // empty strings rather than left out.
        const QString args[12] = {sequence,
                                  QStringLiteral("D"),
                                  info.XID_SUREM,
                                  SmsAccountCode(context),
                                  SmsDigits(recipient),
                                  request.callback,
                                  subject,
                                  body,
                                  reservation,
                                  context.pictureFlag ? context.picturePath : QString(),
                                  QString(),
                                  QString()};
        int out = 0;
        rc = lib->MMSSend(args, out);
        int closeOut = 0;
        lib->MMSClose(handle, closeOut);
    }
    // The library answers 1 for success; callers of the engine expect 0.
    return rc == 1 ? 0 : -1;
}

// Turns the library's asynchronous replies into one blocking call: log in, install the counting
// callback, send, wait for the reply or the time limit, then detach and close. The calling thread
// is held for up to the whole limit.
int TSmsGatewayEngine::SendViaKtSdk(TSmsSendContext &context, TSmsRequest &request, const QString &recipient)
{
    IKtLibrary *lib = m_libs.kt;
    if (!lib) {
        context.info.autosend_last_result_doc = SuremResultText(kSmsNoLibrary);
        return kSmsNoLibrary;
    }
    const TSmsInfo &info = context.info;
    context.loginCode = 0;
    context.loginText.clear();
    TKtReply login;
    const int rc = lib->Login(Local(info.XID), Local(info.XPWD), login);
    if (rc != 0 && login.code != -3) {
        request.resultCode = login.code;
        request.resultText = QStringLiteral("사용자 정보가 일치 하지 않습니다.");
        return -10;
    }
    lib->SetProgressCallback([](const TKtReply &) {});

    TKtRequest kt;
    // The library numbers its kinds differently: request kind 0 becomes 1, and kind 1 becomes 2.
    kt.kind = request.kind == 1 ? 2 : 1;
    kt.title = request.subject.isEmpty() ? Local(QStringLiteral("해피 콜")) : cp949::encode(cp949::cutText(request.subject, 67));
    kt.callback = request.callback.toLatin1();
    kt.recipients.push_back({"RarovIRUR", SmsDigits(recipient).toLatin1()});
    QString body = request.text;
    if (!request.addressText.isEmpty()) {
        body += QStringLiteral("\r\n") + request.addressText;
    }
    // The limits stay one byte below the sizes noted at TKtRequest, 91 and 2004, as the title's 67
    // does below 68.
    kt.text = Local(cp949::cutText(body, kt.kind == 1 ? 90 : 2003));
    if (kt.kind == 2 && context.pictureFlag > 0) {
        kt.paths << context.picturePath;
    }
    request.batchesSent = 0;
    request.answersCounted = 0;
    request.sentCount = 0;
    request.failedCount = 0;
    request.recipientsDone = 0;

    // Fresh counters for each send keep a late reply to an earlier one from being counted here.
    // The callback is installed before Send, since a reply may arrive while Send is still running.
    auto state = std::make_shared<TKtProgressCounters>();
    lib->SetProgressCallback(KtCountingProgress(state));
    request.batchesSent = 1;
    lib->Send(kt, 0, 0);

    const auto bound = std::chrono::seconds(info.SMS_WAIT_SECONDS > 0 ? info.SMS_WAIT_SECONDS : 30);
    bool answered;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        // The condition is tested before waiting and after each wake-up, so a reply that came
        // early is not missed and a spurious wake-up does not end the wait. False means the time
        // ran out.
        answered = state->cv.wait_for(lock, bound, [&] { return state->answers >= request.batchesSent; });
        // Copied under the lock, because the library's thread may still be writing.
        request.answersCounted = state->answers;
        request.resultCode = state->code;
        request.resultText = state->text;
        request.sentCount = state->sent;
        request.failedCount = state->failed;
    }
    lib->SetProgressCallback([](const TKtReply &) {});
    lib->Close();

    // A timeout says only that no reply came in time; the message may still have gone out, so
    // sending again can deliver it twice.
    if (!answered) {
        context.info.autosend_last_result_doc = SuremResultText(kSmsTimeout);
        return kSmsTimeout;
    }
    context.info.autosend_last_result_doc = request.resultText;
    // Only a reply that reports the message sent is a success.
    if (request.resultCode < 0 || request.failedCount > 0 || request.sentCount < 1) {
        // A failure reply without words gets a general text, so that the saved result is not
        // blank.
        if (context.info.autosend_last_result_doc.isEmpty()) {
            context.info.autosend_last_result_doc = QStringLiteral("문자 발송 실패");
        }
        return kSmsLibraryFailed;
    }
    return 0;
}

void TSmsGatewayEngine::SaveGatewayResult(const TSmsSendContext &context)
{
    // A failed write is only logged as a warning; the result of the send stays as it was.
    if (!SaveAutoSendResult(context.info.autosend_last_result, context.info.autosend_last_result_doc, m_settings)) {
        qCWarning(lcGateway) << "the last automatic result could not be written";
    }
}

void TSmsGatewayEngine::WriteGatewaySendLog(const QString &recipient)
{
    const QDateTime now = m_settings.now();
    const QString folder = m_settings.programPath(QStringLiteral("Log/") + now.toString(QStringLiteral("yyyyMM")));
    // Opening a file for append creates the file but not its folder. A send on 15 March 2024 is
    // logged in Log/202403/20240315.txt.
    QDir().mkpath(folder);
    QFile f(folder + u'/' + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        return;
    }
    // The stamp has 17 characters, so three spaces go before it; the recipient is cut or padded to
    // 15, which keeps the columns aligned.
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_hh:mm:ss"));
    // "%20.20s  %15.15s"
    const QString line = stamp.left(20).rightJustified(20, u' ') + QStringLiteral("  ")
        + recipient.left(15).rightJustified(15, u' ') + u'\n';
    f.write(cp949::encode(line));
}

// A result of 0 covers both a message that was sent and a moment that is switched off.
int TSmsGatewayEngine::autoSend(TSmsSendContext &context, TAutoSendKind kind, const QString &number)
{
    const TAutoSendMessage &m = context.info.message(kind);
    if (m.enabled != 1) {
        return 0;
    }
    return SendViaGateway(context, 1, number, m.title, m.text, m.image, QString(), QStringLiteral("00000000 000000"));
}

int TSmsGatewayEngine::AutoSendOnRing(TSmsSendContext &context, const QString &number)
{
    return autoSend(context, kAutoOnRing, number);
}

int TSmsGatewayEngine::AutoSendAfterCall(TSmsSendContext &context, const QString &number)
{
    return autoSend(context, kAutoAfterCall, number);
}

int TSmsGatewayEngine::AutoSendAfterMissedCall(TSmsSendContext &context, const QString &number)
{
    return autoSend(context, kAutoAfterMissed, number);
}
