/*
 * Turns call events into jobs and sends them from one worker thread. The public calls put a
 * TAutoMessageJob into m_jobs; run() takes the jobs in order, each with a copy of the settings,
 * and send() hands it to the web sender or the gateway engine. m_mutex guards the queue, the
 * settings and the busy and stop flags. The worker and waitIdle wait on the same condition
 * variable, so changes are announced with notify_all.
 */
#include "unAutoMessages.h"

#include "unSmsWeb.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAuto, "vudovor.messaging.auto")

TRingMessageSettings RingMessageSettingsOf(const TSmsInfo &info)
{
    TRingMessageSettings s;
    s.autosend_callring = info.autosend[kAutoOnRing].enabled;
    s.autosend_callafter = info.autosend[kAutoAfterCall].enabled;
    s.autosend_ringafter = info.autosend[kAutoAfterMissed].enabled;
    s.autosend_firstcall = info.autosend_firstcall;
    s.autosend_already_seek_mode = info.autosend_already_seek_mode;
    s.autosend_already_seek_days = info.autosend_already_seek_days;
    s.SMS_CORPORATION_MODE = info.SMS_CORPORATION_MODE;
    return s;
}

TAutoMessenger::TAutoMessenger(const TSmsInfo &settings, TSettingsContext ctx, bool debugMode, Parts parts,
                               QObject *parent)
    : QObject(parent)
    , m_ctx(std::move(ctx))
    , m_debug(debugMode)
    , m_parts(std::move(parts))
    , m_settings(settings)
{
    // Filled in before the thread starts, because the worker reads m_parts without the lock.
    if (!m_parts.http) {
        m_parts.http = [] { return std::make_unique<TCurlHttpClient>(); };
    }
    // Started last, when the members run() uses are ready.
    m_worker = std::thread([this] { run(); });
}

TAutoMessenger::~TAutoMessenger()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep. Jobs still queued are dropped, but join waits for a send in progress.
        m_stop = true;
    }
    m_cv.notify_all();
    m_worker.join();
}

void TAutoMessenger::setSettings(const TSmsInfo &settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A job already taken keeps its own copy; jobs still in the queue will use the new settings.
    m_settings = settings;
}

void TAutoMessenger::WebAutoSendOnRing(const QString &name, const QString &number)
{
    // The enabled flag is not tested for ring messages here, unlike in AutoSendAfterCallEnd, so
    // the caller must decide beforehand.
    enqueue({kAutoOnRing, true, name, number});
}

void TAutoMessenger::AutoSendOnRing(const QString &number) { enqueue({kAutoOnRing, false, QString(), number}); }

void TAutoMessenger::AutoSendAfterCallEnd(const QString &number, bool answered)
{
    // Every line kind follows the gateway setting, so none reaches an engine
    // that cannot send for it.
    TAutoMessageJob job;
    job.kind = answered ? kAutoAfterCall : kAutoAfterMissed;
    {
        // This lock must end before enqueue is called, which locks the same non-recursive mutex
        // and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_settings.message(job.kind).enabled != 1) {
            return;
        }
        job.web = m_settings.SMS_CORPORATION_MODE == 0;
    }
    job.name = answered ? QStringLiteral("통화후") : QStringLiteral("부재콜");
    job.number = number;
    enqueue(std::move(job));
}

void TAutoMessenger::enqueue(TAutoMessageJob job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_all();
}

bool TAutoMessenger::waitIdle(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, since a job leaves it before it is sent; m_busy covers that
    // time. Returns false when the time runs out first.
    return m_cv.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_jobs.empty() && !m_busy; });
}

void TAutoMessenger::run()
{
    for (;;) {
        TAutoMessageJob job;
        TSmsInfo settings;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop) {
                return;
            }
            // Taking the job, copying the settings and setting m_busy happen under one lock, so
            // waitIdle cannot see an empty queue with the job not yet counted.
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            settings = m_settings;
            m_busy = true;
        }
        // Remains -1 if send raises. If only reading the result text fails, the code from send is
        // kept and the text is empty.
        int code = -1;
        QString text;
        try {
            code = send(job, settings);
            TSmsInfo after;
            LoadAutoSendResult(after, m_ctx);
            text = after.autosend_last_result_doc;
        } catch (...) {
            qCWarning(lcAuto) << "automatic message raised";
        }
        // Emitted without the lock, so a directly connected slot may queue another job. m_busy is
        // still set, so the signal has gone out before waitIdle reports idle.
        Q_EMIT resultReady(code, text);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_cv.notify_all();
    }
}

int TAutoMessenger::send(const TAutoMessageJob &job, const TSmsInfo &settings)
{
    if (job.web) {
        // Made for this job alone and declared before the sender, so it outlives the sender, whose
        // environment holds only a raw pointer.
        std::unique_ptr<ISmsHttpClient> http = m_parts.http();
        TWebSendEnv env{m_ctx, m_debug, http.get()};
        Mms_Send_Silence_Dabalsong sender(0, QString(), settings, QString(), nullptr, nullptr, env);
        switch (job.kind) {
        case kAutoOnRing: return sender.WebAutoSendOnRing(job.name, job.number);
        case kAutoAfterCall: return sender.WebAutoSendAfterCall(job.name, job.number);
        case kAutoAfterMissed: return sender.WebAutoSendAfterMissedCall(job.name, job.number);
        }
        return -1;
    }
    TSmsGatewayEngine engine(m_parts.libraries, m_ctx);
    TSmsSendContext context;
    CopySmsInfo(context, settings);
    switch (job.kind) {
    case kAutoOnRing: return engine.AutoSendOnRing(context, job.number);
    case kAutoAfterCall: return engine.AutoSendAfterCall(context, job.number);
    case kAutoAfterMissed: return engine.AutoSendAfterMissedCall(context, job.number);
    }
    return -1;
}
