/*
 * Turns the server's news into actions through the functions in TUpdateCheckParts.
 * RunStartupUpdateCheck() offers the version first and then opens the notice, also when the
 * updater has already started; its result speaks only of the updater. Both notice paths end in
 * OpenPage(), which prefers the viewer to the browser.
 */
#include "unUpdateHandOver.h"

#include "unPaths.h"

#include <QUrl>

namespace {

enum class TOpened { No, InViewer, InBrowser };

TOpened OpenPage(const QString &page, const QString &argument, const TUpdateCheckParts &parts)
{
    if (page.trimmed().isEmpty() || !IsSafeArgument(argument)) {
        return TOpened::No;
    }
    const QString viewer = parts.findProgram(QStringLiteral("Webpane.exe"));
    if (!viewer.isEmpty()) {
        // A viewer that is found but does not start ends the try; the browser serves only where no
        // viewer is found.
        return parts.start(viewer, {argument}) ? TOpened::InViewer : TOpened::No;
    }
    // Without the viewer the page opens in the browser, web addresses only.
    const QUrl url(page.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return TOpened::No;
    }
    return parts.openInBrowser && parts.openInBrowser(url.toString()) ? TOpened::InBrowser : TOpened::No;
}

} // namespace

QString NoticeViewerArgument(const QString &page, const QString &stamp)
{
    // One arg() call fills both places at once, so a "%1" inside the page address is not replaced
    // by the stamp.
    return QStringLiteral("url:%1 newnotice:%2").arg(page, stamp);
}

// isOnline, check, askUpgrade, findProgram and start must be set, as they are called without a
// test; openInBrowser, tell and noticeSeen may be empty.
bool RunStartupUpdateCheck(const TUpdateCheckSettings &settings, const TUpdateCheckParts &parts)
{
    // Either switch enables both looks.
    if (!(settings.autoUpgrade || settings.showNotice) || !parts.isOnline()) {
        return false;
    }
    const TServerCheck news = parts.check();
    bool handedOver = false;
    if ((news.result == kNewsVersion || news.result == kNewsBoth) && parts.askUpgrade()) {
        QString updater = parts.findProgram(QStringLiteral("Upgrade.exe"));
        if (updater.isEmpty()) {
            updater = parts.findProgram(QStringLiteral("Update.exe"));
        }
        // The program ends only when the updater really took over.
        handedOver = !updater.isEmpty() && parts.start(updater, {});
        if (!handedOver && parts.tell) {
            parts.tell(QString::fromUtf16(kMsgUpdaterMissing));
        }
    }
    if (news.result == kNewsNotice || news.result == kNewsBoth) {
        const TOpened opened
            = OpenPage(settings.noticePage, NoticeViewerArgument(settings.noticePage, news.noticeText), parts);
        // Else the same notice would open again at every start.
        if (opened == TOpened::InBrowser && parts.noticeSeen) {
            parts.noticeSeen(news.noticeText);
        }
    }
    return handedOver;
}

bool OpenNoticePage(const QString &page, const TUpdateCheckParts &parts)
{
    return OpenPage(page, QStringLiteral("url:%1").arg(page), parts) != TOpened::No;
}
