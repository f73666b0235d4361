#pragma once
// The working settings of the person at this PC: section USER_INFO and its
// neighbours of system/address.ini, with the version record and the field
// titles in their own slots. Every subsystem reads the fields directly.
//
// This unit only reads and writes the file. The logged-in user lives apart
// (TSessionUser in src/core), and the whole load/save sequences with the
// silent login are LoadUserInfo/SaveUserInfo in src/core/unLogin.h, which
// copy the shared slots (name, address block, id, password, team, scope)
// from the logged-in user before writing.

#include "unFieldTitle.h"
#include "unSettingsContext.h"
#include "unVersionInfo.h"

#include <QString>
#include <QStringList>

#include <array>

// The built-in administrator and the password a new database ships with: the
// defaults of the remembered login.
inline constexpr char16_t kDefaultAdminId[] = u"admin";
inline constexpr char16_t kDefaultAdminPassword[] = u"kestrulo";

inline constexpr int kToolLinkCount = 20;

struct TUserInfo {
    TFieldTitles FieldTitles;
    TVersionInfo VersionInfo;

    int is_debug_mode = 0;
    int is_autostart = 0;

    QString homepage; // 82, PROGRAM_INFO; its default is sw_homepage
    QString name; // 27: written only (the logged-in user's shown name)
    QString office; // 41
    QString regno; // 23
    QString zip; // 10
    QString ddd; // 7
    QString addr1; // 81
    QString addr2; // 81
    QString utel; // 17
    QString uphon; // 17
    QString ufax; // 17
    QString user_id; // 23: the remembered login id
    QString user_pwd; // 23: the remembered password; protected in the file
    QString email; // 82
    QString email_url; // 122

    int is_net_backup = 0; // byte
    QString net_backup_host; // 45
    QString net_backup_port; // 10
    QString net_backup_id; // 25
    QString net_backup_pwd; // 25, protected

    QString batang; // 85
    QString FONT_NAME; // 40
    std::array<QString, kToolLinkCount> tb_link; // 100 each

    QString prn_label_default; // 10
    QString prn_jonching_default; // 21
    QString userdate_0, userdate_1; // 42 each
    QString userfield_0, userfield_1, userfield_2, userfield_3, userfield_4; // 82 each
    QString sex_default; // 3

    QString backup_lastdate; // 20
    QString upgrade_lastcheckdate; // 20
    QString agendix_lastdate; // 20
    QString notice_lastcheckdate; // 20
    QString phonebook_name; // 226

    int dbchange_show = 0, show_tbbase = 1, show_tbsystem = 1;
    int toolbar_batang_mode = 1, toolbar_batang_color = int(0x8000000Fu);
    int show_commode = 0, show_save_id = 0, show_save_pwd = 0, show_login_pwd = 0;
    int show_config_pwd = 0, show_tongjang_pwd = 0, show_daily_birthday = 1;
    int listmemo_sort_index = 1, seek_skip_resign = 1, ask_recordcount = 1, seek_uppercase_alphabet = 0;
    int NAME_FCOLOR = 0, NAME_BCOLOR = 16775142, CONCERN_FCOLOR = 0, CONCERN_BCOLOR = 15398131;
    int OFFICE_FCOLOR = 0, OFFICE_BCOLOR = 16775142, HPHONE_FCOLOR = 0, HPHONE_BCOLOR = 16056298;
    int TELH_FCOLOR = 0, TELH_BCOLOR = 16056298, TELO_FCOLOR = 0, TELO_BCOLOR = 16056298;
    int SELECT_FCOLOR = 16777215, SELECT_BCOLOR = 15637043, FONT_SIZE = 10, FONT_BOLD = 0;
    int form_edit_position = 1, newdata_point = 0, is_write_sqllog = 0, is_network = 1;
    int is_tel_autoform = 1, is_excel_export_mode = 0, is_autoupgrade = 1, is_shownotice = 1;
    int is_end_autobackup = 1, is_pic_preview = 1, is_daily_grid_line_view = 1, is_daily_show_month = 1;
    int is_daily_show_marryday = 1, is_daily_show_birthday = 1, is_daily_show_aspdatetime = 1;
    int is_daily_show_specialday = 1, is_daily_show_familyday = 0, is_daily_show_specdate = 1;
    int is_daily_show_userday0 = 1, is_daily_show_userday1 = 1;
    int is_daily_agendix_birthday = 1, is_daily_agendix_marryday = 1, is_daily_agendix_userday = 1;
    int is_daily_agendix_show = 0, is_ddname_autoadd = 1, is_sort_add_oid = 0;
    int backup_days = 7, autobackup_copys = 7;

    QString default_ddd; // 6
    QString autobackup_path; // 255

    QString sosock; // 23: read only; the login fills it from the user's row
    int db_accessmod = 1; // read only; likewise

    int GRID_IS_COLLINE = 1, GRID_IS_ROWLINE = 1, GRID_BCOLOR_ROWLINE = 16776186;
    int GRID_BCOLOR_ROWLINE_RATIO = -1, GRID_BORDER_LIGHT_RATIO = 45;

    QString excel_program; // 202
    QString excel_export_temp_dir; // 202
    QString excel_upload_program; // 40, read only
    int attach_mode = 1; // byte
    QString attach_mode_change_old_string; // 82
    QString attach_mode_change_new_string; // 82
};

QString UserInfoIniPath(const TSettingsContext &ctx);

// Tells whether a file exists; tests give a fake so the tool links can be
// tried without the programs being installed.
class TToolFinder
{
public:
    virtual ~TToolFinder() = default;
    virtual bool fileExists(const QString &path) const;
};

// The first folder (in order, up to an empty entry) that holds the file:
// folder + "/" + file name goes into `destination`. When none holds it the
// destination is left as it was. Returns whether one was found.
bool FindFileInFolders(
    const QStringList &folders, const QString &fileName, QString &destination, const TToolFinder &finder);

// Fills the empty ones of the first six links with the programs found on
// this PC (word processor, spreadsheet, file manager, text editor, web-mail
// page); the browser link is always set afresh.
void CompleteToolLinks(std::array<QString, kToolLinkCount> &links, const TToolFinder &finder);

// Reads version.ini and every key of address.ini in table order, each with its
// default (the dates from the context's clock, homepage from `swHomepage`),
// sets the written-only switches to 1 and completes the tool links. A missing
// or damaged file gives the first-start state.
void ReadUserInfoFile(
    TUserInfo &info, const TSettingsContext &ctx, const QString &swHomepage, const TToolFinder &finder);

// Writes every key of the record in the fixed order, then version.ini. The
// remembered password is kept (protected) only when show_save_pwd is 1 and
// the run is not portable; otherwise the key is removed, so no password of
// a user is left in the file. False when a file could not be written.
bool WriteUserInfoFile(const TUserInfo &info, const TSettingsContext &ctx);
