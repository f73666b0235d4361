/*
 * Loads the product and maker details from swinfo.ini through a key table and finds system files
 * under a configurable base path. Loading also writes: it stores the installation date, so the
 * date worked out on the first load stays the same later.
 */
#include "unSwBaseInfo.h"

#include "unSettingsTable.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSwInfo, "vudovor.settings.swinfo")

namespace {

using R = TSwBaseInfo;
constexpr char kSection[] = "SW_BASE_INFO";

// Default for a missing sw_installed_date. Its 10 characters fit the 11 bytes that a width of 12
// leaves.
QString today(const TSettingsContext &ctx, const R &)
{
    return ctx.today().toString(QStringLiteral("yyyy-MM-dd"));
}

const TSettingKey<R> kKeys[] = {
    TextKey<R>(kSection, "base_path", &R::base_path, u"", 82),
    TextKey<R>(kSection, "sw_installed_date", &R::sw_installed_date, &today, 12),
    TextKey<R>(kSection, "sw_partner", &R::sw_partner, maker::kCompany, 32),
    TextKey<R>(kSection, "sw_name", &R::sw_name, maker::kProduct, 42),
    TextKey<R>(kSection, "sw_homepage", &R::sw_homepage, maker::kHomepage, 102),
    TextKey<R>(kSection, "sw_homepage_help", &R::sw_homepage_help, maker::kHelpPage, 102),
    TextKey<R>(kSection, "sw_homepage_notice", &R::sw_homepage_notice, maker::kNoticePage, 102),
    TextKey<R>(kSection, "sw_email", &R::sw_email, maker::kEmail, 42),
    TextKey<R>(kSection, "sw_office", &R::sw_office, maker::kCompany, 84),
    TextKey<R>(kSection, "sw_office_tel", &R::sw_office_tel, maker::kTelephone, 84),
    TextKey<R>(kSection, "sw_office_ddname", &R::sw_office_ddname, maker::kContact, 48),
    TextKey<R>(kSection, "www_browse_info", &R::www_browse_info, u"browse.ini", 40),
    TextKey<R>(kSection, "www_browse_def_info", &R::www_browse_def_info, u"browse_def.ini", 40),
    TextKey<R>(kSection, "pic_ico", &R::pic_ico, u"Vudovor.ico", 40),
    TextKey<R>(kSection, "pic_password_batang", &R::pic_password_batang, u"Password.jpg", 40),
    TextKey<R>(kSection, "pic_logo", &R::pic_logo, u"Logo.jpg", 40),
    TextKey<R>(kSection, "pic_no_photo", &R::pic_no_photo, u"noPicture.jpg", 40),
    TextKey<R>(kSection, "pic_ext_photo", &R::pic_ext_photo, u"noPicture_ext.jpg", 40),
};

} // namespace

QString SwInfoIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("swinfo.ini"));
}

void LoadSwBaseInfo(TSwBaseInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(SwInfoIniPath(ctx));
    LoadSettings<R>(ini, kKeys, info, ctx);
    // Unchanged, the file is not rewritten.
    ini.writeString(QLatin1String(kSection), QStringLiteral("sw_installed_date"), info.sw_installed_date);
    ini.updateFile();
}

// An empty or relative base lies under the program folder; an absolute one replaces that folder.
// With "Data\Main" and "a.ini" the result is Data/Main/System/a.ini below the program folder, with
// existing parts spelled as on disk.
QString BaseSystemFile(const QString &basePath, const QString &fileName, const TSettingsContext &ctx)
{
    QString base = basePath;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Has to come before the isAbsolutePath() test, which on Windows accepts "C:/Data" and would
    // lead to that drive. Cleared, the base falls through to the program folder.
    if (base.size() >= 2 && base.at(1) == QLatin1Char(':')) {
        qCWarning(lcSwInfo) << "base_path" << basePath << "is a drive path; using the program folder";
        base.clear();
    }
    const QString relative = QStringLiteral("System/") + fileName;
    if (QDir::isAbsolutePath(base)) {
        // A copy, so the caller's context keeps its own folder.
        TSettingsContext at = ctx;
        at.programFolder = base;
        return at.programPath(relative);
    }
    return ctx.programPath(base.isEmpty() ? relative : base + QLatin1Char('/') + relative);
}
