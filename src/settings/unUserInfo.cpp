/*
 * Moves the working settings between address.ini and a TUserInfo through two key tables, with the
 * tool links handled by a loop between them. ReadUserInfoFile loads version.ini first, presets the
 * homepage that one table default reads back, walks the first table, reads and completes the
 * links, then walks the second table. WriteUserInfoFile goes through the same tables in the same
 * order and saves version.ini last. Per-key exceptions are flag bits in the table entries, which
 * loadKeys and saveKeys test around the shared load and save calls.
 */
#include "unUserInfo.h"

#include "unSettingsTable.h"
#include "unSwBaseInfo.h"

#include <QFileInfo>

namespace
{

using R = TUserInfo;

// Rules of this record beyond the shared flags.
enum : unsigned {
    // These bits start at 16 because they are OR-ed into one word with the shared flags, as
    // user_pwd does with kSettingSecret; a shared flag must therefore not use them.
    kWriteOnly = 1u << 16, // written with the record's value, never read
    // The table can hold only a constant int, so a default that depends on the run is put in by
    // loadKeys after the normal load.
    kPortableDefault = 1u << 17, // int default: 1 on a portable drive, else 0
    // Only saveKeys tests this; loading takes a password found in the file whatever show_save_pwd
    // says.
    kRememberedPassword = 1u << 18, // user_pwd: kept only when the user asked for it
    // Applied when loading only; saveKeys passes the member on unmasked.
    kByte = 1u << 19, // an 8-bit value
};

constexpr char kUser[] = "USER_INFO";
constexpr char kField[] = "USER_FIELD_INFO";
constexpr char kGrid[] = "GRID_FONT";

// A function rather than a fixed text, because the table is built once while the date depends on
// the context's clock. The dashed form differs from the one tenDaysAgo gives.
QString today(const TSettingsContext &ctx, const R &)
{
    return ctx.today().toString(QStringLiteral("yyyy-MM-dd"));
}
// Twelve digits without separators, where MM is the month and mm the minutes: a clock at 20 May,
// 14:05 gives the year followed by 05101405.
QString tenDaysAgo(const TSettingsContext &ctx, const R &)
{
    return ctx.now().addDays(-10).toString(QStringLiteral("yyyyMMddhhmm"));
}
// Returns what the record already holds, so the homepage must be set before the table is loaded;
// ReadUserInfoFile does this.
QString presetHomepage(const TSettingsContext &, const R &r)
{
    return r.homepage;
}
// The same page CompleteToolLinks puts into an empty links[5], so email_url and that link agree
// when neither is stored.
QString webMailPage(const TSettingsContext &, const R &)
{
    return QString::fromUtf16(maker::kWebMailPage);
}
QString backupFolder(const TSettingsContext &ctx, const R &)
{
    // Nothing is put between the two parts, so programFolder must already end with a slash; "/x/"
    // gives "/x/Backup", while "/x" would give "/xBackup".
    return ctx.programFolder + QStringLiteral("Backup");
}
QString phoneBookFile(const TSettingsContext &ctx, const R &)
{
    // One arg call with three texts replaces all markers in a single pass, so a "%2" inside the
    // folder name stays as it is; chained calls would replace it.
    return QStringLiteral("%1%2%3").arg(
        ctx.programFolder, QStringLiteral("Database/"), QStringLiteral("phonebook.trv"));
}

// Up to the tool links, in the order the keys are written; the keys that
// are only read sit where the reader meets them.
const TSettingKey<R> kKeysBeforeLinks[] = {
    IntKey<R>("RUN_MODE", "is_debug_mode", &R::is_debug_mode, 0, kSettingLoadOnly),
    IntKey<R>("RUN_MODE", "is_write_sqllog", &R::is_write_sqllog, 0, kSettingLoadOnly),
    IntKey<R>(kUser, "is_autostart", &R::is_autostart, 0),
    TextKey<R>("PROGRAM_INFO", "homepage", &R::homepage, &presetHomepage, 82, kSettingLoadOnly),
    TextKey<R>(kUser, "name", &R::name, u"", 27, kWriteOnly),
    TextKey<R>(kUser, "office", &R::office, u"", 41),
    TextKey<R>(kUser, "regno", &R::regno, u"", 23),
    TextKey<R>(kUser, "zip", &R::zip, u"", 10),
    TextKey<R>(kUser, "ddd", &R::ddd, u"", 7),
    TextKey<R>(kUser, "addr1", &R::addr1, u"", 81),
    TextKey<R>(kUser, "addr2", &R::addr2, u"", 81),
    TextKey<R>(kUser, "utel", &R::utel, u"", 17),
    TextKey<R>(kUser, "ufax", &R::ufax, u"", 17),
    TextKey<R>(kUser, "uphon", &R::uphon, u"", 17),
    TextKey<R>(kUser, "user_id", &R::user_id, kDefaultAdminId, 23),
    TextKey<R>(
        kUser, "user_pwd", &R::user_pwd, kDefaultAdminPassword, 23, kSettingSecret | kRememberedPassword),
    TextKey<R>(kUser, "sex_default", &R::sex_default, u"", 3),
    TextKey<R>(kUser, "sosock", &R::sosock, u"", 23, kSettingLoadOnly),
    IntKey<R>(kUser, "db_accessmod", &R::db_accessmod, 1, kSettingLoadOnly),
    TextKey<R>(kUser, "email", &R::email, u"", 82),
    TextKey<R>(kUser, "email_url", &R::email_url, &webMailPage, 122),
    TextKey<R>(kUser, "excel_program", &R::excel_program, u"", 202),
    TextKey<R>(kUser, "excel_export_temp_dir", &R::excel_export_temp_dir, u"", 202),
    TextKey<R>(kUser, "excel_upload_program", &R::excel_upload_program, u"Sheetimport_add.exe", 40,
        kSettingLoadOnly),
    IntKey<R>(kUser, "is_tel_autoform", &R::is_tel_autoform, 1),
    IntKey<R>(kUser, "is_excel_export_mode", &R::is_excel_export_mode, 0),
    IntKey<R>(kUser, "is_autoupgrade", &R::is_autoupgrade, 1),
    IntKey<R>(kUser, "is_shownotice", &R::is_shownotice, 1),
    IntKey<R>(kUser, "is_pic_preview", &R::is_pic_preview, 1),
    IntKey<R>(kUser, "is_daily_grid_line_view", &R::is_daily_grid_line_view, 1),
    IntKey<R>(kUser, "is_daily_show_month", &R::is_daily_show_month, 1),
    IntKey<R>(kUser, "is_daily_show_marryday", &R::is_daily_show_marryday, 1),
    IntKey<R>(kUser, "is_daily_show_birthday", &R::is_daily_show_birthday, 1),
    IntKey<R>(kUser, "is_daily_show_aspdatetime", &R::is_daily_show_aspdatetime, 1),
    IntKey<R>(kUser, "is_daily_show_userday0", &R::is_daily_show_userday0, 1),
    IntKey<R>(kUser, "is_daily_show_userday1", &R::is_daily_show_userday1, 1),
    IntKey<R>(kUser, "is_daily_show_familyday", &R::is_daily_show_familyday, 0),
    IntKey<R>(kUser, "is_daily_show_specialday", &R::is_daily_show_specialday, 1),
    IntKey<R>(kUser, "is_daily_show_specdate", &R::is_daily_show_specdate, 1),
    IntKey<R>(kUser, "is_daily_agendix_show", &R::is_daily_agendix_show, 0),
    IntKey<R>(kUser, "is_ddname_autoadd", &R::is_ddname_autoadd, 1, kWriteOnly),
    IntKey<R>(kUser, "is_sort_add_oid", &R::is_sort_add_oid, 0),
    IntKey<R>(kUser, "is_daily_agendix_birthday", &R::is_daily_agendix_birthday, 1),
    IntKey<R>(kUser, "is_daily_agendix_marryday", &R::is_daily_agendix_marryday, 1),
    IntKey<R>(kUser, "is_daily_agendix_userday", &R::is_daily_agendix_userday, 1),
    IntKey<R>(kUser, "backup_days", &R::backup_days, 7),
    TextKey<R>(kUser, "backup_lastdate", &R::backup_lastdate, &today, 20),
    TextKey<R>(kUser, "upgrade_lastcheckdate", &R::upgrade_lastcheckdate, &today, 20),
    TextKey<R>(kUser, "notice_lastcheckdate", &R::notice_lastcheckdate, &tenDaysAgo, 20, kSettingLoadOnly),
    TextKey<R>(kUser, "agendix_lastdate", &R::agendix_lastdate, u"2010-01-01", 20),
    IntKey<R>(kUser, "listmemo_sort_index", &R::listmemo_sort_index, 1),
    TextKey<R>(kUser, "default_ddd", &R::default_ddd, u"02", 6),
    TextKey<R>(kUser, "prn_label_default", &R::prn_label_default, u"집", 10),
    TextKey<R>(kUser, "prn_jonching_default", &R::prn_jonching_default, u"귀하", 21),
    IntKey<R>(kUser, "is_end_autobackup", &R::is_end_autobackup, 1),
    IntKey<R>(kUser, "autobackup_copys", &R::autobackup_copys, 7),
    TextKey<R>(kUser, "autobackup_path", &R::autobackup_path, &backupFolder, 255),
    IntKey<R>(kUser, "is_net_backup", &R::is_net_backup, 0, kByte),
    TextKey<R>(kUser, "net_backup_host", &R::net_backup_host, u"", 45),
    TextKey<R>(kUser, "net_backup_port", &R::net_backup_port, u"21", 10),
    TextKey<R>(kUser, "net_backup_id", &R::net_backup_id, u"", 25),
    TextKey<R>(kUser, "net_backup_pwd", &R::net_backup_pwd, u"", 25, kSettingSecret),
    IntKey<R>(kUser, "attach_mode", &R::attach_mode, 1, kByte),
    TextKey<R>(kUser, "attach_mode_change_old_string", &R::attach_mode_change_old_string, u"", 82),
    TextKey<R>(kUser, "attach_mode_change_new_string", &R::attach_mode_change_new_string, u"", 82),
    TextKey<R>(kField, "userdate_0", &R::userdate_0, u"", 42),
    TextKey<R>(kField, "userdate_1", &R::userdate_1, u"", 42),
    TextKey<R>(kField, "userfield_0", &R::userfield_0, u"", 82),
    TextKey<R>(kField, "userfield_1", &R::userfield_1, u"", 82),
    TextKey<R>(kField, "userfield_2", &R::userfield_2, u"", 82),
    TextKey<R>(kField, "userfield_3", &R::userfield_3, u"", 82),
    TextKey<R>(kField, "userfield_4", &R::userfield_4, u"", 82),
    IntKey<R>("MENU_TOOLS", "toolbar_batang_mode", &R::toolbar_batang_mode, 1),
    IntKey<R>("MENU_TOOLS", "toolbar_batang_color", &R::toolbar_batang_color, int(0x8000000Fu)),
    TextKey<R>(kUser, "batang", &R::batang, u"", 85),
};

// After the tool links.
const TSettingKey<R> kKeysAfterLinks[] = {
    IntKey<R>(kUser, "dbchange_show", &R::dbchange_show, 0, kPortableDefault),
    IntKey<R>(kUser, "show_tbbase", &R::show_tbbase, 1, kWriteOnly),
    IntKey<R>(kUser, "show_tbsystem", &R::show_tbsystem, 1, kWriteOnly),
    IntKey<R>(kUser, "show_commode", &R::show_commode, 0),
    IntKey<R>(kUser, "show_save_id", &R::show_save_id, 0),
    IntKey<R>(kUser, "show_save_pwd", &R::show_save_pwd, 0),
    IntKey<R>(kUser, "show_login_pwd", &R::show_login_pwd, 0),
    IntKey<R>(kUser, "show_config_pwd", &R::show_config_pwd, 0),
    IntKey<R>(kUser, "show_tongjang_pwd", &R::show_tongjang_pwd, 0),
    IntKey<R>(kUser, "show_daily_birthday", &R::show_daily_birthday, 1),
    IntKey<R>(kUser, "seek_skip_resign", &R::seek_skip_resign, 1),
    IntKey<R>(kUser, "ask_recordcount", &R::ask_recordcount, 1),
    IntKey<R>(kUser, "seek_uppercase_alphabet", &R::seek_uppercase_alphabet, 0),
    IntKey<R>("FORM_INFO", "form_edit_position", &R::form_edit_position, 1),
    IntKey<R>("FORM_INFO", "newdata_point", &R::newdata_point, 0),
    TextKey<R>(kUser, "phonebook_name", &R::phonebook_name, &phoneBookFile, 226),
    IntKey<R>(kGrid, "NAME_FCOLOR", &R::NAME_FCOLOR, 0),
    IntKey<R>(kGrid, "NAME_BCOLOR", &R::NAME_BCOLOR, 16775142),
    IntKey<R>(kGrid, "CONCERN_FCOLOR", &R::CONCERN_FCOLOR, 0),
    IntKey<R>(kGrid, "CONCERN_BCOLOR", &R::CONCERN_BCOLOR, 15398131),
    IntKey<R>(kGrid, "OFFICE_FCOLOR", &R::OFFICE_FCOLOR, 0),
    IntKey<R>(kGrid, "OFFICE_BCOLOR", &R::OFFICE_BCOLOR, 16775142),
    IntKey<R>(kGrid, "HPHONE_FCOLOR", &R::HPHONE_FCOLOR, 0),
    IntKey<R>(kGrid, "HPHONE_BCOLOR", &R::HPHONE_BCOLOR, 16056298),
    IntKey<R>(kGrid, "TELH_FCOLOR", &R::TELH_FCOLOR, 0),
    IntKey<R>(kGrid, "TELH_BCOLOR", &R::TELH_BCOLOR, 16056298),
    IntKey<R>(kGrid, "TELO_FCOLOR", &R::TELO_FCOLOR, 0),
    IntKey<R>(kGrid, "TELO_BCOLOR", &R::TELO_BCOLOR, 16056298),
    IntKey<R>(kGrid, "SELECT_FCOLOR", &R::SELECT_FCOLOR, 16777215),
    IntKey<R>(kGrid, "SELECT_BCOLOR", &R::SELECT_BCOLOR, 15637043),
    TextKey<R>(kGrid, "FONT_NAME", &R::FONT_NAME, u"맑은 고딕", 40),
    IntKey<R>(kGrid, "FONT_SIZE", &R::FONT_SIZE, 10),
    IntKey<R>(kGrid, "FONT_BOLD", &R::FONT_BOLD, 0),
    IntKey<R>(kGrid, "GRID_IS_COLLINE", &R::GRID_IS_COLLINE, 1),
    IntKey<R>(kGrid, "GRID_IS_ROWLINE", &R::GRID_IS_ROWLINE, 1),
    IntKey<R>(kGrid, "GRID_BCOLOR_ROWLINE", &R::GRID_BCOLOR_ROWLINE, 16776186),
    IntKey<R>(kGrid, "GRID_BCOLOR_ROWLINE_RATIO", &R::GRID_BCOLOR_ROWLINE_RATIO, -1),
    IntKey<R>(kGrid, "GRID_BORDER_LIGHT_RATIO", &R::GRID_BORDER_LIGHT_RATIO, 45),
};

// The links are elements of one array, which a member pointer cannot name, so they have no table
// entries and are read and written by index.
const QString kLinkSection = QStringLiteral("LINK_TOOLS");
// The number is the array index itself, from tb_link_0 to tb_link_19; changing the numbering would
// detach the links already stored.
QString linkKey(int i)
{
    return QStringLiteral("tb_link_%1").arg(i);
}

// Loads the entries in table order. The shared loader fills the member first, and the int rules of
// this record then correct its result.
void loadKeys(const TIniFile &ini, std::span<const TSettingKey<R>> table, R &rec, const TSettingsContext &ctx)
{
    for (const TSettingKey<R> &k : table) {
        // The member keeps the value it had. ReadUserInfoFile sets three of these entries itself
        // afterwards, while name stays untouched.
        if (k.has(kWriteOnly)) {
            continue;
        }
        LoadSettingKey(ini, k, rec, ctx);
        // get_if gives null for a text member, so kPortableDefault and kByte have no effect on a
        // text key.
        if (const auto *m = std::get_if<int R::*>(&k.member)) {
            // The file is asked for the key because the loaded value cannot tell: a stored 0 and a
            // missing key both arrive as 0. A 0 stored on a portable drive thus stays 0.
            if (k.has(kPortableDefault)
                && !ini.valueExists(QString::fromLatin1(k.section), QString::fromLatin1(k.key))) {
                rec.*(*m) = ctx.isPortable() ? 1 : 0;
            }
            // Keeps the low eight bits instead of limiting the value: 258 becomes 2 and -1 becomes
            // 255.
            if (k.has(kByte)) {
                rec.*(*m) &= 0xFF;
            }
        }
    }
}

// Write-only entries take the normal path here, since their flag matters only to loadKeys. The
// shared load-only flag is not tested either; it goes to SaveSettingKey with the entry.
void saveKeys(TIniFile &ini, std::span<const TSettingKey<R>> table, const R &rec, bool keepPassword)
{
    for (const TSettingKey<R> &k : table) {
        if (k.has(kRememberedPassword) && !keepPassword) {
            // Merely skipping the key would leave the password of an earlier save in the file.
            // With the key gone, the next load takes the table's default password.
            ini.deleteKey(QString::fromLatin1(k.section), QString::fromLatin1(k.key));
            continue;
        }
        SaveSettingKey(ini, k, rec);
    }
}

} // namespace

QString UserInfoIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("address.ini"));
}

bool TToolFinder::fileExists(const QString &path) const
{
    // isFile follows symbolic links, so a link to a program counts, but a folder of the same name
    // does not. Whether the file may be executed is not checked.
    return QFileInfo(path).isFile();
}

bool FindFileInFolders(
    const QStringList &folders, const QString &fileName, QString &destination, const TToolFinder &finder)
{
    for (const QString &folder : folders) {
        // An empty entry ends the search instead of being skipped: with "/a", "", "/b" the last
        // folder is never tried.
        if (folder.isEmpty()) {
            break;
        }
        const QString path = QStringLiteral("%1/%2").arg(folder, fileName);
        // The destination changes only on a hit, so a caller may pass a link that already has a
        // value.
        if (finder.fileExists(path)) {
            destination = path;
            return true;
        }
    }
    return false;
}

namespace
{

// The first of the given programs that is installed, checked in order.
bool findFirst(const QStringList &paths, QString &destination, const TToolFinder &finder)
{
    // Takes full paths, because the candidates differ in file name and not just in folder. As in
    // FindFileInFolders, a miss leaves the destination alone and the caller sets its own fallback.
    for (const QString &path : paths) {
        if (finder.fileExists(path)) {
            destination = path;
            return true;
        }
    }
    return false;
}

} // namespace

// The position in the array decides the kind of program, so the indexes 0 to 5 must keep their
// meaning. Links 6 to 19 are not touched.
void CompleteToolLinks(std::array<QString, kToolLinkCount> &links, const TToolFinder &finder)
{
    // A stored link is kept without asking the finder whether the program is still there. The
    // numbered folders are tried from 11 down to 9, then the one without a number.
    if (links[0].isEmpty()) {
        // The Korean word processor of the Linux office suites.
        FindFileInFolders(
            { QStringLiteral("/opt/hnc/hoffice11/Bin"), QStringLiteral("/opt/hnc/hoffice10/Bin"),
                QStringLiteral("/opt/hnc/hoffice9/Bin"), QStringLiteral("/opt/hnc/Bin") },
            QStringLiteral("hwp"), links[0], finder);
    }
    // If no folder holds the program the link stays empty, so the next load searches again.
    if (links[1].isEmpty()) {
        FindFileInFolders({ QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                              QStringLiteral("/opt/libreoffice/program"), QStringLiteral("/snap/bin") },
            QStringLiteral("localc"), links[1], finder);
    }
    // The browser is looked up at every load; the desktop's opener is the last resort.
    if (!findFirst({ QStringLiteral("/usr/bin/firefox-esr"), QStringLiteral("/usr/bin/firefox"),
                       QStringLiteral("/usr/bin/chromium") },
            links[2], finder)) {
        // A failed search leaves the value read from the file in place, so it has to be
        // overwritten here. This path is set without asking the finder.
        links[2] = QStringLiteral("/usr/bin/xdg-open");
    }
    // With several file managers installed the earliest in the list wins, so the order is the
    // preference: nautilus goes before dolphin.
    if (links[3].isEmpty()) {
        findFirst({ QStringLiteral("/usr/bin/nautilus"), QStringLiteral("/usr/bin/nemo"),
                      QStringLiteral("/usr/bin/caja"), QStringLiteral("/usr/bin/thunar"),
                      QStringLiteral("/usr/bin/pcmanfm"), QStringLiteral("/usr/bin/dolphin") },
            links[3], finder);
    }
    if (links[4].isEmpty()) {
        findFirst({ QStringLiteral("/usr/bin/gedit"), QStringLiteral("/usr/bin/gnome-text-editor"),
                      QStringLiteral("/usr/bin/pluma"), QStringLiteral("/usr/bin/xed"),
                      QStringLiteral("/usr/bin/mousepad"), QStringLiteral("/usr/bin/kate") },
            links[4], finder);
    }
    // A page address, not a program, so no search is needed and this link is never left empty.
    if (links[5].isEmpty()) {
        links[5] = QString::fromUtf16(maker::kWebMailPage);
    }
}

void ReadUserInfoFile(
    TUserInfo &info, const TSettingsContext &ctx, const QString &swHomepage, const TToolFinder &finder)
{
    LoadVersionInfo(info.VersionInfo, ctx);
    const TIniFile ini(UserInfoIniPath(ctx));
    // Must come before the first table, whose homepage default returns this field.
    info.homepage = swHomepage;
    loadKeys(ini, kKeysBeforeLinks, info, ctx);
    // loadKeys skipped these three, so a record used before would keep its old values; a 0 in the
    // file has no effect on them.
    info.is_ddname_autoadd = 1;
    info.show_tbbase = 1;
    info.show_tbsystem = 1;
    for (int i = 0; i < kToolLinkCount; ++i) {
        // Cut to 99, one below the 100 noted at tb_link; WriteUserInfoFile applies the same cut to
        // values changed in memory.
        info.tb_link[i] = CutToWidth(ini.readString(kLinkSection, linkKey(i)), 99);
    }
    // Must follow the loop, as only links the file leaves empty are searched for. A program found
    // here is stored by the next save and from then on kept like a chosen one, except for the
    // browser.
    CompleteToolLinks(info.tb_link, finder);
    loadKeys(ini, kKeysAfterLinks, info, ctx);
}

bool WriteUserInfoFile(const TUserInfo &info, const TSettingsContext &ctx)
{
    // Only exactly 1 counts as a wish to keep the password, and a portable run overrides even
    // that.
    const bool keepPassword = info.show_save_pwd == 1 && !ctx.isPortable();
    bool ok = true;
    {
        // The inner block ends this ini object's life before SaveVersionInfo opens version.ini.
        TIniFile ini(UserInfoIniPath(ctx));
        saveKeys(ini, kKeysBeforeLinks, info, keepPassword);
        // A copy that ReadUserInfoFile does not read back: the record's version comes from
        // version.ini, so changing it here alone has no effect on the next load.
        ini.writeString(QString::fromLatin1(kUser), QStringLiteral("version"), info.VersionInfo.version);
        for (int i = 0; i < kToolLinkCount; ++i) {
            ini.writeString(kLinkSection, linkKey(i), CutToWidth(info.tb_link[i], 99));
        }
        saveKeys(ini, kKeysAfterLinks, info, keepPassword);
        ok = ini.updateFile();
    }
    // SaveVersionInfo stands before the && so that it runs even when address.ini could not be
    // written; the other way round, ok being false would skip it.
    return SaveVersionInfo(info.VersionInfo, ctx) && ok;
}
