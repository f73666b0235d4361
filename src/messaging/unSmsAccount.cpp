/*
 * Answers questions about the message accounts from the settings alone: which groups to show,
 * whether the needed id and password are filled in, and which page address to open. Nothing is
 * sent from here.
 */
#include "unSmsAccount.h"

#include "unSmsWeb.h"

TSmsConfigGroups SmsConfigGroups(int gateway, int faxMode)
{
    TSmsConfigGroups g;
    switch (gateway) {
    case 0: g.web = true; break;
    case 1: g.surem = true; break;
    case 2: break;
    // An unlisted gateway shows both groups. The KT group is decided separately below, so gateway
    // 1 with a fax mode gives SureM and KT.
    default:
        g.web = g.surem = true;
        break;
    }
    g.kt = gateway == 2 || faxMode != 0;
    return g;
}

bool SmsAccountReady(const TSmsInfo &info, bool faxOrVoice)
{
    // Tested first, because fax and voice do not depend on the chosen gateway.
    if (faxOrVoice) {
        return !info.XID.isEmpty() && !info.XPWD.isEmpty();
    }
    switch (info.SMS_CORPORATION_MODE) {
    case 0: return !info.XID_DABALSONG.isEmpty() && !info.XPWD_DABALSONG.isEmpty();
    case 1: return !info.XID_SUREM.isEmpty() && !info.XPWD_SUREM.isEmpty();
    case 2: return !info.XID.isEmpty() && !info.XPWD.isEmpty();
    default: return true;
    }
}

QString ServicePageUrl(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path, const QString &pageKey,
                       const QString &callback)
{
    if (pageKey.isEmpty()) {
        return info.URL_DABALSONG_PORT + path;
    }
    // Created only to build the account text, so it gets no HTTP client.
    Mms_Send_Silence_Dabalsong sender(0, {}, info, {}, nullptr, nullptr, TWebSendEnv{ctx, false, nullptr});
    const QString userInfo = sender.BuildUserInfo(pageKey, callback);
    return userInfo.isEmpty() ? QString() : info.URL_DABALSONG_PORT + path + QStringLiteral("?userinfo=") + userInfo;
}

QString HelpPageUrl(const QString &site, const char *path)
{
    QString base = site;
    // The paths begin with a slash, so trailing ones are removed from the site to avoid doubling
    // them.
    while (base.endsWith(u'/')) {
        base.chop(1);
    }
    return base + QLatin1String(path);
}
