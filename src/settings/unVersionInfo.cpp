/*
 * Loads and saves the installed version, the browser program and the update account through one
 * key table over version.ini. The update password and the public key take their defaults from a
 * second version.ini in the program folder, opened only when its path differs from the writable
 * one. A value in the writable file thus comes first, then the shipped one, then an empty text.
 */
#include "unVersionInfo.h"

#include "unPaths.h"
#include "unSettingsTable.h"

#include <QFileInfo>

namespace {

using R = TVersionInfo;

// The shipped file's value of an installation setting, when the writable
// root holds another version.ini than the program's.
QString shippedValue(const TSettingsContext &ctx, const char *key)
{
    const QString shipped = ShippedVersionIniPath();
    // With equal paths the shipped file could only repeat the lookup that has just failed, so the
    // answer is empty. The paths are compared as text: a symbolic link to the same file counts as
    // another file and merely costs a second read.
    if (QFileInfo(shipped).absoluteFilePath() == QFileInfo(VersionIniPath(ctx)).absoluteFilePath()) {
        return {};
    }
    const TIniFile ini(shipped);
    return ReadSecretSetting(ini, QStringLiteral("UPGRADE"), QString::fromLatin1(key), {});
}

QString shippedPassword(const TSettingsContext &ctx, const R &)
{
    return shippedValue(ctx, "userpwd");
}

QString shippedPublicKey(const TSettingsContext &ctx, const R &)
{
    return shippedValue(ctx, "public_key");
}

const TSettingKey<R> kKeys[] = {
    TextKey<R>("VERSION", "version", &R::version, u"Ver:07.01_2006/01/01:0", 81),
    TextKey<R>("VERSION", "www_browse", &R::www_browse, u"msedge.exe", 81, kSettingLoadOnly),
    TextKey<R>("UPGRADE", "host", &R::host, update_account::kHost, 81),
    TextKey<R>("UPGRADE", "userid", &R::userid, update_account::kUser, 23, kSettingLoadOnly),
    TextKey<R>("UPGRADE", "userpwd", &R::userpwd, &shippedPassword, 23,
               kSettingSecret | kSettingProtectOnly),
    TextKey<R>("UPGRADE", "port", &R::port, update_account::kPort, 10, kSettingLoadOnly),
    TextKey<R>("UPGRADE", "public_key", &R::public_key, &shippedPublicKey, 81, kSettingLoadOnly),
};

} // namespace

QString VersionIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("version.ini"));
}

QString ShippedVersionIniPath()
{
    return JoinCaseBlind(ProgramFolder(), QStringLiteral("system/version.ini"));
}

void LoadVersionInfo(TVersionInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(VersionIniPath(ctx));
    LoadSettings<R>(ini, kKeys, info, ctx);
}

bool SaveVersionInfo(const TVersionInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(VersionIniPath(ctx));
    SaveSettings<R>(ini, kKeys, info);
    return ini.updateFile();
}
