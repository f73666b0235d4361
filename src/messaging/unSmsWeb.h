#pragma once
// The client of the message web service: checks a message, asks for the
// account's points and prices, posts the recipients in batches and turns the
// answers into a result code and text. Every request carries the account
// data AES-128-ECB encrypted under a key made from the page's key; neither
// the key, the plain account text nor the encrypted query is ever logged.

#include "unSmsHttp.h"
#include "unSmsRequest.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

// What a send shows while it runs (the progress window of the message window);
// none for automatic messages.
class ISmsSendProgress
{
public:
    virtual ~ISmsSendProgress() = default;
    virtual void setHeadline(const QString &text) = 0;          // lab
    virtual void setState(const QString &text) = 0;             // labState
    virtual void setRecipient(const QString &text) = 0;         // labSendname
    virtual void setGauge(int value, int maximum) = 0;          // pbIng
    virtual void showPointShortage(int needed, const TPointInfo &reply) = 0;
};

// The run's surroundings: the folder the logs go under, the clock, the debug
// switch and the HTTP client.
struct TWebSendEnv {
    TSettingsContext settings;
    bool debugMode = false; // is_debug_mode: the daily log of automatic messages
    ISmsHttpClient *http = nullptr;
};

// AES-128 ECB with PKCS#7 padding, upper-case hexadecimal; empty on failure.
QString AesEncryptToHex(const QByteArray &plain, const QByteArray &key16);
// The 16-byte key of a page: the fill character repeated, the page key at its end.
QByteArray WebPageKey(const QString &fill, const QString &pageKey);
// Items of a reply: `limit` above 0 stops after that many.
int ParseWebReply(const QByteArray &body, TPointInfo &reply, int limit = 0);

class Mms_Send_Silence_Dabalsong
{
public:
    Mms_Send_Silence_Dabalsong(int reservation, const QString &reservationTime, const TSmsInfo &settings,
                               const QString &callback, ISmsSendProgress *progress, QStringList *trace,
                               TWebSendEnv env);

    // The message window's send of a list of "name:number" entries.
    int WebSendList(const QStringList &recipients, const QString &subject, const QString &text,
                    const QString &picture, const QString &callback);
    // The automatic messages; the caller has tested the moment's switch.
    int WebAutoSendOnRing(const QString &name, const QString &number);
    int WebAutoSendAfterCall(const QString &name, const QString &number);
    int WebAutoSendAfterMissedCall(const QString &name, const QString &number);

    void FillWebRequest(int count, const QString &subject, const QString &text, const QString &picture,
                        const QString &callback, const QString &defaultSubject);
    int RunWebSend(bool save);
    int GetPointInfo(TPointInfo &reply, const QString &callback, QStringList *trace = nullptr);

    // The account text of a page, encrypted; empty when it cannot be made.
    QString BuildUserInfo(const QString &pageKey, const QString &callback) const;
    QString WebPageUrl(const QString &path, const QString &pageKey, const QString &callback) const;

    const TSmsRequest &request() const { return m_request; }
    TSmsRequest &request() { return m_request; }
    const TSmsInfo &settings() const { return m_info; }
    QStringList &recipients() { return m_recipients; }

private:
    int autoSend(TAutoSendKind kind, const QString &name, const QString &number, const QString &defaultSubject);
    int checkWebRequest();
    int sendWebBatches();
    int postWebMessage(const QString &userInfo, const QString &batch);
    void writeAutoMessageLog(const QString &text) const;
    void trace(const QString &line);

    TSmsInfo m_info;
    TSmsRequest m_request;
    QStringList m_recipients;
    ISmsSendProgress *m_progress;
    QStringList *m_trace;
    TWebSendEnv m_env;
};

// Whether a number may take an automatic message through the web service:
// its digits begin "01" or "07".
bool CheckWebRecipient(const QString &number);
