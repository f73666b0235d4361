/*
 * Writes the debug trace and makes record keys, falling back to a counter of this run when the
 * database cannot give one.
 */
#include "unTelephonyContext.h"

#include "unDbFunctions.h"

#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcTelephony, "vudovor.telephony")

void TTelephonyContext::debug(const QString &text) const
{
    if (is_debug_mode == 0) {
        return;
    }
    if (trace) {
        trace(text);
    } else {
        qCInfo(lcTelephony).noquote() << text;
    }
}

QString TTelephonyContext::newOid() const
{
    const QDateTime when = now();
    if (connected()) {
        try {
            db::Database handle = db;
            return NewOid(handle, when);
        } catch (const db::Error &e) {
            // A generator error is only traced; control then falls through to the counter, so the
            // caller still gets a key.
            debug(QStringLiteral("OID generator: %1").arg(e.what()));
        }
    }
    static std::atomic<qint64> counter { 0 };
    return FormatOid(when, ++counter);
}

QString TTelephonyContext::localOid() const
{
    static std::atomic<qint64> localCounter{0};
    return FormatOid(now(), ++localCounter);
}
