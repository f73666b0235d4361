#pragma once
// The installation's base information: section SW_BASE_INFO of
// system/swinfo.ini. Read first of all settings; there is no save, but the
// first-start date is written back at every load so the first load keeps it.

#include "unSettingsContext.h"

#include <QString>

// The maker's texts used where swinfo.ini lacks them; the installation
// writes the real ones.
namespace maker {
inline constexpr char16_t kCompany[] = u"Velmora";
inline constexpr char16_t kProduct[] = u"Sorvanti-PRO";
inline constexpr char16_t kHomepage[] = u"https://www.velmora.example/";
inline constexpr char16_t kHelpPage[] = u"https://www.velmora.example/help/";
inline constexpr char16_t kNoticePage[] = u"https://www.velmora.example/notice/";
inline constexpr char16_t kUpgradeInfoPage[] = u"https://www.velmora.example/history/";
inline constexpr char16_t kDbNotConnectPage[] = u"https://www.velmora.example/help/db_connect/";
inline constexpr char16_t kEmail[] = u"support@velmora.example";
inline constexpr char16_t kTelephone[] = u"1588-0000";
inline constexpr char16_t kContact[] = u"고객지원팀";
// The web-mail login page offered as the mail page.
inline constexpr char16_t kWebMailPage[] = u"https://mail.naver.com/";
} // namespace maker

struct TSwBaseInfo {
    QString base_path;         // 82: where the "System" folder of browse.ini and the pictures is found
    QString sw_installed_date; // 12: "yyyy-mm-dd" of the first start
    QString sw_partner;        // 32
    QString sw_name;           // 42: application title, main window caption
    QString sw_homepage;       // 102
    QString sw_homepage_help;  // 102
    QString sw_homepage_notice;
    QString sw_email;         // 42
    QString sw_office;        // 84
    QString sw_office_tel;    // 84
    QString sw_office_ddname; // 48
    QString www_browse_info;  // 40
    QString www_browse_def_info;
    QString pic_ico;
    QString pic_password_batang;
    QString pic_logo;
    QString pic_no_photo;
    QString pic_ext_photo;
};

QString SwInfoIniPath(const TSettingsContext &ctx);

void LoadSwBaseInfo(TSwBaseInfo &info, const TSettingsContext &ctx);

// A file of the "System" folder found from base_path: empty is the program
// folder, a relative value a folder inside it, an absolute one itself. A
// drive path of the old platform ("C:\...") cannot name a folder here and
// counts as empty.
QString BaseSystemFile(const QString &basePath, const QString &fileName, const TSettingsContext &ctx);

// A product picture (pic_logo, pic_no_photo ...) in that folder.
inline QString SwPicturePath(const TSwBaseInfo &info, const QString &picture, const TSettingsContext &ctx)
{
    return BaseSystemFile(info.base_path, picture, ctx);
}
