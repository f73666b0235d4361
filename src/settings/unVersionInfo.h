#pragma once
// The installed version, the browser program and the update server's
// account: system/version.ini, held inside the user settings. Labelsmith and
// Upgrade read the same file.

#include "unSettingsContext.h"

#include <QString>

// The update account's built-in values, used where version.ini lacks them.
namespace update_account {
inline constexpr char16_t kHost[] = u"update.velmora.example";
inline constexpr char16_t kUser[] = u"sorvanti";
inline constexpr char16_t kPassword[] = u"Kelvromund";
inline constexpr char16_t kPort[] = u"2002";
} // namespace update_account

struct TVersionInfo {
    QString version;    // 81, VERSION
    QString www_browse; // 81, VERSION
    QString host;       // 81, UPGRADE
    QString userid;     // 23, UPGRADE
    QString userpwd;    // 23, UPGRADE; a secret: stored protected, never shown or logged
    QString port;       // 10, UPGRADE
};

QString VersionIniPath(const TSettingsContext &ctx);

void LoadVersionInfo(TVersionInfo &info, const TSettingsContext &ctx);
// Writes version and host. The other keys stay as they are, except that a
// password found unprotected is rewritten protected (same value).
bool SaveVersionInfo(const TVersionInfo &info, const TSettingsContext &ctx);
