#pragma once
// The two gateway engines that send one message without a window: over the
// SureM SMS and MMS client libraries, and over KT's message library. Both
// libraries exist only for Windows; they are reached through the interfaces
// below, with the calls, arguments and order the engines rely on, so a
// library bound at run time (unSmsLibraries.h) or a test's fake serves.

#include "unSmsRequest.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>

// SureM: plain C calls. Texts are code page 949 except MMSSend's, which are
// UTF-16 in the library.
class ISuremLibrary
{
public:
    virtual ~ISuremLibrary() = default;
    // 1 when the account logs in; `session` (30 bytes) goes on to SMSSend.
    virtual int UserLogin(const QByteArray &id, const QByteArray &password, QByteArray &session, QByteArray groups[3],
                          int &balance, int &other)
        = 0;
    virtual int UserCashCheck(const QByteArray &id, const QByteArray &accountCode, int kind, int &balance, int &other)
        = 0;
    virtual void SMSConnect(int &handle) = 0;
    virtual int SMSSend(int &handle, int a, int b, int sequence, const QByteArray &id, const QByteArray &session,
                        const QByteArray &accountCode, const QByteArray &company, const QByteArray recipient[3],
                        const QByteArray &empty, const QByteArray callback[3], const QByteArray &body,
                        const QByteArray &date, const QByteArray &time, int &out1, int &out2)
        = 0;
    virtual void SMSClose(int &handle) = 0;
    virtual void MMSConnect(int &handle) = 0;
    // The thirteen arguments: twelve texts in the order the engine passes them.
    virtual int MMSSend(const QString args[12], int &out) = 0;
    // The same on an open connection, with the first and last flags of a run
    // of messages on it.
    virtual int MMSSendDongbo(int &handle, int first, int last, const QString args[12], int &out) = 0;
    virtual void MMSClose(int &handle, int &out) = 0;
};

// KT: the records of its send call and its progress replies.
struct TKtRecipient {
    QByteArray name;   // 51
    QByteArray number; // 31, digits
};

struct TKtRequest {
    int kind = 1; // 1 SMS, 2 LMS or MMS, 3 voice from text, 4 voice from a wave file, 5 fax
    QByteArray title; // 68
    QByteArray text;  // kinds 1 (91), 2 (2004), 3 (1001)
    QStringList paths; // kind 2: pictures; 4: the wave file; 5: the fax pages
    QByteArray voiceName; // kind 3
    int answerKeys = 0;   // kinds 3 and 4
    std::vector<TKtRecipient> recipients;
    QByteArray callback;    // 31, digits
    QByteArray reservation; // 17: "20yymmddhhnn00" or empty to send at once
};

struct TKtReply {
    int code = 0;
    QString text;
    int sent = 0;
    int failed = 0;
};

// What the KT library's progress replies of one send add up to, kept alive
// by the progress function itself: a reply after the send gave up lands here,
// not in freed memory.
struct TKtProgressCounters {
    std::mutex mutex;
    std::condition_variable cv;
    int answers = 0;
    int code = 0;
    QString text;
    int sent = 0;
    int failed = 0;
};
std::function<void(const TKtReply &)> KtCountingProgress(std::shared_ptr<TKtProgressCounters> counters);

class IKtLibrary
{
public:
    virtual ~IKtLibrary() = default;
    virtual int Login(const QByteArray &id, const QByteArray &password, TKtReply &reply) = 0; // ordinal 1
    virtual int Close() = 0;                                                                    // ordinal 2
    virtual int Send(const TKtRequest &request, int a, int b) = 0;                             // ordinal 4
    // Ordinal 6. The library may call the progress function from a thread of its own.
    virtual void SetProgressCallback(std::function<void(const TKtReply &)> progress) = 0;
};

// The libraries an engine runs over; either may be missing.
struct TSmsLibraries {
    ISuremLibrary *surem = nullptr;
    IKtLibrary *kt = nullptr;
};

class TSmsGatewayEngine
{
public:
    TSmsGatewayEngine(TSmsLibraries libraries, TSettingsContext settings);

    int SendViaGateway(TSmsSendContext &context, int count, const QString &recipient, const QString &subject,
                       const QString &text, const QString &picture, const QString &address,
                       const QString &reservation);
    int PrepareSmsRequest(TSmsSendContext &context, TSmsRequest &request, const QString &subject,
                          const QString &text, const QString &recipient, const QString &picture,
                          const QString &address);
    int SendViaSmsLibrary(TSmsSendContext &context, TSmsRequest &request, const QString &recipient);
    int SendViaKtSdk(TSmsSendContext &context, TSmsRequest &request, const QString &recipient);
    void SaveGatewayResult(const TSmsSendContext &context);
    void WriteGatewaySendLog(const QString &recipient);

    // The automatic messages: 0 without sending when the moment is switched off.
    int AutoSendOnRing(TSmsSendContext &context, const QString &number);
    int AutoSendAfterCall(TSmsSendContext &context, const QString &number);
    int AutoSendAfterMissedCall(TSmsSendContext &context, const QString &number);

    QString SmsAccountCode(const TSmsSendContext &context) const;
    QString SmsAccountPassword(const TSmsSendContext &context) const;

private:
    int autoSend(TSmsSendContext &context, TAutoSendKind kind, const QString &number);

    TSmsLibraries m_libs;
    TSettingsContext m_settings;
};
