#include "unVersionInfo.h"

#include "unSettingsTable.h"

namespace {

using R = TVersionInfo;

const TSettingKey<R> kKeys[] = {
    TextKey<R>("VERSION", "version", &R::version, u"Ver:07.01_2006/01/01:0", 81),
    TextKey<R>("VERSION", "www_browse", &R::www_browse, u"msedge.exe", 81, kSettingLoadOnly),
    TextKey<R>("UPGRADE", "host", &R::host, update_account::kHost, 81),
    TextKey<R>("UPGRADE", "userid", &R::userid, update_account::kUser, 23, kSettingLoadOnly),
    TextKey<R>("UPGRADE", "userpwd", &R::userpwd, update_account::kPassword, 23,
               kSettingSecret | kSettingProtectOnly),
    TextKey<R>("UPGRADE", "port", &R::port, update_account::kPort, 10, kSettingLoadOnly),
};

} // namespace

QString VersionIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("version.ini"));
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
