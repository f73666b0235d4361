#pragma once
// Whether the chosen message service is set up, which account groups the
// settings show, and the addresses of the services' own pages.

#include "unSmsInfo.h"

#include <QString>

// SMS_CORPORATION_MODE and SMS_CORPORATION_MODE_FAX decide what the account
// settings offer: the SureM group only for 1, the web-service group only for
// 0, the KT group with the fax numbers and the fax page for 2 or a fax mode.
struct TSmsConfigGroups {
    bool surem = false;
    bool web = false;
    bool kt = false; // also the fax-number group and the fax tab
};
TSmsConfigGroups SmsConfigGroups(int gateway, int faxMode);

// A fax or voice message needs the KT account; otherwise the chosen service's.
bool SmsAccountReady(const TSmsInfo &info, bool faxOrVoice);

// A page of the web service: "%s%s?userinfo=%s" with the encrypted account
// text, or base and path alone without a page key. Empty when the account
// text cannot be made (no key material).
QString ServicePageUrl(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path, const QString &pageKey,
                       const QString &callback);

// Help pages of the maker's web site.
inline constexpr char kCallbackRegistrationPage[] = "/etc_html/smsinfo/sms_sendtel_regist.htm";
inline constexpr char kSendingRulesPage[] = "/etc_html/smsinfo/sms_notice.htm";
QString HelpPageUrl(const QString &site, const char *path);
