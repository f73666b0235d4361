#pragma once
// The automatic messages that follow calls. The ring handler only queues
// them: one worker sends them one at a time (a gateway allows one send at
// once), each bounded in time, so a slow or dead service never delays the
// caller's pop-up. The result of each send reaches the thread that made the
// messenger through resultReady.

#include "unIncomingCall.h"
#include "unSmsGateway.h"
#include "unSmsHttp.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct TAutoMessageJob {
    TAutoSendKind kind = kAutoOnRing;
    bool web = true;  // the web service, else the gateway libraries
    QString name;     // the web service's recipient name ("수신자", "통화후", "부재콜")
    QString number;
};

class TAutoMessenger : public QObject, public IRingMessenger
{
    Q_OBJECT
public:
    // `http` and `libraries` make what one job needs, on the worker; the
    // defaults are libcurl and no gateway library.
    struct Parts {
        std::function<std::unique_ptr<ISmsHttpClient>()> http;
        TSmsLibraries libraries;
    };

    TAutoMessenger(const TSmsInfo &settings, TSettingsContext ctx, bool debugMode, Parts parts = {},
                   QObject *parent = nullptr);
    ~TAutoMessenger() override;

    // The settings the next jobs use (after the settings dialog saved).
    void setSettings(const TSmsInfo &settings);

    // IRingMessenger: queued, never sent on the caller's thread.
    void WebAutoSendOnRing(const QString &name, const QString &number) override;
    void AutoSendOnRing(const QString &number) override;
    void AutoSendAfterCallEnd(const QString &number, bool answered) override;

    void enqueue(TAutoMessageJob job);
    // Waits until every queued job has been sent (tests, the end of the run).
    bool waitIdle(int milliseconds);

Q_SIGNALS:
    void resultReady(int code, const QString &text);

private:
    void run();
    int send(const TAutoMessageJob &job, const TSmsInfo &settings);

    TSettingsContext m_ctx;
    bool m_debug;
    Parts m_parts;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<TAutoMessageJob> m_jobs;
    TSmsInfo m_settings;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_worker;
};

// The ring message rule of the incoming path over these settings.
TRingMessageSettings RingMessageSettingsOf(const TSmsInfo &info);
