/*
 * Finds out whether the update server announces a newer version or a new notice.
 * CheckServerUpdates() fetches the listing through a short-lived TFtpClient;
 * EvaluateServerListing() judges the names without touching the network, comparing them as
 * code-page bytes with the installed version and the last notice. A failed look gives the same
 * default result as no news, so callers cannot tell the two apart.
 */
#include "unUpdateCheck.h"

#include "unCodepage.h"
#include "unVersionInfo.h"

#include <QNetworkInterface>
#include <QRegularExpression>

namespace {

constexpr int kMaxNewsText = 24;
constexpr int kStampLength = 12;

// strncmp of the code-page bytes over `n` bytes: a text that ends first is
// the smaller.
int CompareBytes(const QString &a, const QString &b, qsizetype n)
{
    const QByteArray x = cp949::encode(a).left(n);
    const QByteArray y = cp949::encode(b).left(n);
    return x.compare(y);
}

} // namespace

QString VersionDigits(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            if (digits.size() == kMaxNewsText) {
                break;
            }
        }
    }
    return digits;
}

TServerCheck EvaluateServerListing(const QStringList &names, const QString &installedVersion,
                                   const QString &lastNotice, const QDateTime &now)
{
    static const QRegularExpression notice(QStringLiteral("notice_(\\d{12})(?!\\d)"));
    const QString localDigits = VersionDigits(installedVersion);
    const QString lastNoticeDigits = VersionDigits(lastNotice);
    const QString nowText = now.toString(QStringLiteral("yyyyMMddHHmm"));
    bool newer = false;
    bool newNotice = false;
    TServerCheck check;
    for (const QString &name : names) {
        if (const qsizetype at = name.indexOf(QLatin1String("last_")); at >= 0) {
            check.lastText = name.mid(at + 5, kMaxNewsText);
            // Only as many bytes as the installed version has digits are compared, as text. With
            // "1.2.3" installed, "last_124.zip" gives "124" against "123" and is newer;
            // "last_123.zip" is equal and is not. An installed version without digits compares
            // zero bytes, so nothing is newer.
            if (CompareBytes(check.lastText, localDigits, localDigits.size()) > 0) {
                newer = true;
            }
            continue;
        }
        // Only a full stamp counts: this text goes on to the notice viewer.
        const QRegularExpressionMatch m = notice.match(name);
        if (!m.hasMatch()) {
            continue;
        }
        check.noticeText = m.captured(1);
        // Both stamps run from year to minute in twelve digits, so text order is time order. With
        // no earlier notice the empty text is the smaller one, and a stamp of the present minute
        // or later has to wait.
        if (CompareBytes(check.noticeText, lastNoticeDigits, kStampLength) > 0
            && CompareBytes(check.noticeText, nowText, kStampLength) < 0) {
            newNotice = true;
        }
    }
    check.result = newer && newNotice ? kNewsBoth : newer ? kNewsVersion : newNotice ? kNewsNotice : kNewsNothing;
    return check;
}

TFtpAccount UpdateAccount(const TVersionInfo &info)
{
    TFtpAccount a;
    // The host part ends at the first blank or folder separator.
    static const QRegularExpression hostEnd(QStringLiteral("[\\s/\\\\]"));
    a.host = info.host.left(81).trimmed().section(hostEnd, 0, 0);
    bool ok = false;
    const int port = info.port.trimmed().toInt(&ok);
    // Text that is no number leaves ok false: "abc", "0" and "70000" all give 21.
    a.port = ok && port > 0 && port < 65536 ? port : 21;
    a.user = info.userid;
    a.password = info.userpwd;
    return a;
}

TServerCheck CheckServerUpdates(const TFtpAccount &account, const QString &installedVersion,
                                const QString &lastNotice, const QDateTime &now, const TFtpTimeouts &timeouts)
{
    TFtpClient ftp(account, timeouts);
    if (account.host.isEmpty() || !ftp.connect()) {
        return {};
    }
    const std::optional<QStringList> names = ftp.listNames();
    ftp.disconnect();
    if (!names) {
        return {};
    }
    return EvaluateServerListing(*names, installedVersion, lastNotice, now);
}

bool IsOnline()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        // An address on a running interface is enough; whether the server answers shows only when
        // connecting.
        if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning)
            && !(flags & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty()) {
            return true;
        }
    }
    return false;
}
