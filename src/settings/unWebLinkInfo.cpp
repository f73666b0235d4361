/*
 * Loads and saves the web page links and the show_url switch of browse.ini through one key table.
 * The file's place depends on the base path, so the base information has to be loaded before the
 * links, and loading and saving need the same base path to meet the same file.
 */
#include "unWebLinkInfo.h"

#include "unSettingsTable.h"
#include "unSwBaseInfo.h"

namespace {

using R = TWebLinkInfo;
constexpr char kLinks[] = "WEB_LINK";
// The browser's own empty page, so that a link missing from the file is still an address that can
// be opened.
constexpr char16_t kBlank[] = u"about:blank";

// In the order the keys are written; the last two are only read.
const TSettingKey<R> kKeys[] = {
    IntKey<R>("SHOW_MODE", "show_url", &R::show_url, 0),
    TextKey<R>(kLinks, "www_address", &R::www_address, kBlank, 120),
    TextKey<R>(kLinks, "www_home", &R::www_home, kBlank, 120),
    TextKey<R>(kLinks, "www_logo", &R::www_logo, kBlank, 120),
    TextKey<R>(kLinks, "www_news", &R::www_news, kBlank, 120),
    TextKey<R>(kLinks, "www_tv", &R::www_tv, kBlank, 120),
    TextKey<R>(kLinks, "www_util", &R::www_util, kBlank, 120),
    TextKey<R>(kLinks, "www_email", &R::www_email, maker::kWebMailPage, 120),
    TextKey<R>(kLinks, "www_notice", &R::www_notice, maker::kNoticePage, 120),
    TextKey<R>(kLinks, "www_upgradeinfo", &R::www_upgradeinfo, maker::kUpgradeInfoPage, 120, kSettingLoadOnly),
    TextKey<R>(kLinks, "www_db_not_connect", &R::www_db_not_connect, maker::kDbNotConnectPage, 120,
               kSettingLoadOnly),
};

} // namespace

// Loading and saving both take the path from here; an empty base path leads to the program folder.
QString BrowseIniPath(const QString &basePath, const TSettingsContext &ctx)
{
    return BaseSystemFile(basePath, QStringLiteral("browse.ini"), ctx);
}

void LoadWebLinkInfo(TWebLinkInfo &info, const QString &basePath, const TSettingsContext &ctx)
{
    const TIniFile ini(BrowseIniPath(basePath, ctx));
    LoadSettings<R>(ini, kKeys, info, ctx);
}

bool SaveWebLinkInfo(const TWebLinkInfo &info, const QString &basePath, const TSettingsContext &ctx)
{
    TIniFile ini(BrowseIniPath(basePath, ctx));
    SaveSettings<R>(ini, kKeys, info);
    return ini.updateFile();
}
