#pragma once
// The installed version, the browser program and the update server's
// account: system/version.ini, held inside the user settings. Labelsmith and
// Upgrade read the same file.

#include "unSettingsContext.h"

#include <QString>

// The update account's built-in values, used where version.ini lacks them.
// The password and the key that update archives are checked against have no
// built-in value: they come from the installation's own version.ini, shipped
// in the program folder's system/ (read when the writable root is elsewhere).
namespace update_account {
inline constexpr char16_t kHost[] = u"update.velmora.example";
inline constexpr char16_t kUser[] = u"sorvanti";
inline constexpr char16_t kPort[] = u"2002";
} // namespace update_account

struct TVersionInfo {
    QString version;    // 81, VERSION
    QString www_browse; // 81, VERSION
    QString host;       // 81, UPGRADE
    QString userid;     // 23, UPGRADE
    QString userpwd;    // 23, UPGRADE; a secret: stored protected, never shown or logged
    QString port;       // 10, UPGRADE
    // UPGRADE: Base64 of the Ed25519 public key that update archives must be
    // signed with; empty: no update is installed.
    QString public_key;
};

QString VersionIniPath(const TSettingsContext &ctx);
// The version.ini that comes with the program (its folder's system/).
QString ShippedVersionIniPath();

void LoadVersionInfo(TVersionInfo &info, const TSettingsContext &ctx);
// Writes version and host. The other keys stay as they are, except that a
// password found unprotected is rewritten protected (same value).
bool SaveVersionInfo(const TVersionInfo &info, const TSettingsContext &ctx);
