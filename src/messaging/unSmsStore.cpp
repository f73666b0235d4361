/*
 * Stores a received message as a row of SMSDATA and, when the database throws its error, appends
 * it to a dated text file instead. SaveReceivedSms() takes the time once, so the key, the row and
 * the fallback block share it. The result tells the caller which way it went: a key, or a Korean
 * message with the file's path if the file could be written.
 */
#include "unSmsStore.h"

#include "unCodepage.h"
#include "unDbFunctions.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSmsStore, "vudovor.messaging.store")

namespace {

// One message a block, appended; the file is read by people, not programs.
QString KeepInFallback(const TReceivedSms &sms, const QString &stamp, const TSettingsContext &ctx)
{
    const QDateTime now = ctx.now();
    const QString folder = ctx.programPath(QStringLiteral("Log/SMS_FALLBACK"));
    QDir().mkpath(folder);
    const QString file = folder + u'/' + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
    QFile f(file);
    if (!f.open(QIODevice::Append | QIODevice::Text)) {
        return {};
    }
    // This form of arg() fills its markers in one pass, so a "%1" inside the message text stays as
    // written.
    const QString block = QStringLiteral("[%1] %2 -> %3 %4\n%5\n----\n")
                              .arg(stamp, sms.firstNumber, sms.secondNumber, sms.subject, sms.text);
    // write() may only fill the buffer; flush() brings out a full disk before the path is reported
    // as good.
    if (f.write(cp949::encode(block)) < 0 || !f.flush()) {
        return {};
    }
    return file;
}

} // namespace

TSmsStoreResult SaveReceivedSms(db::Database &db, const TOwnerScope &user,
                                const std::function<QString(const QString &)> &formatPhone, const TReceivedSms &sms,
                                const TSettingsContext &ctx)
{
    TSmsStoreResult r;
    const QDateTime now = ctx.now();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The cut comes last because formatting can lengthen a number.
    auto phone = [&](const QString &n) { return cp949::cutText(formatPhone ? formatPhone(n) : n, 14); };
    try {
        db::Transaction tx(db, db::TxMode::Write);
        r.oid = NewOid(tx, now);
        tx.execute(QStringLiteral("INSERT INTO SMSDATA (OID, SOSOCK, USERID, DDNAME, DDID, GUBUN, STEL, DTEL, SUBJECT, "
                                  "MEMO, EDTIME, WDTIME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {r.oid, user.team, user.userId, user.name, user.userId, QStringLiteral("SMART"),
                    phone(sms.firstNumber), phone(sms.secondNumber), cp949::cutText(sms.subject, 120), sms.text, stamp,
                    stamp});
        tx.commit();
        r.stored = true;
        return r;
    } catch (const db::Error &e) {
        qCWarning(lcSmsStore).noquote() << "received message not stored:" << e.message();
    }
    // The key may have been assigned before the insert failed; clearing it keeps callers from
    // using a key without a row.
    r.oid.clear();
    r.fallbackFile = KeepInFallback(sms, stamp, ctx);
    r.message = r.fallbackFile.isEmpty()
        ? QStringLiteral("받은 문자를 저장하지 못했습니다.")
        : QStringLiteral("받은 문자를 데이터베이스에 저장하지 못해 다음 파일에 보관했습니다.\n%1").arg(r.fallbackFile);
    return r;
}
