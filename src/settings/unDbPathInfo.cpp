/*
 * Moves the database location and media folders between a record and one section of address.ini. A
 * single key table drives both loading and saving. Loading fills the record in table order, then
 * settles the server domain, then checks the database folder when running portably. That last step
 * can write the file back, so a load is not purely a read. Folder text stays in the record as
 * stored and is resolved to a real location separately.
 */
#include "unDbPathInfo.h"

#include "unSettingsTable.h"

#include <QDir>

namespace {

using R = TDbPathInfo;
constexpr char kSection[] = "DATABASE_PATH";

// Joins without adding a separator, so programFolder has to end with one: "/opt/app/" and "Doc"
// give "/opt/app/Doc".
QString folderDefault(const TSettingsContext &ctx, const char *name)
{
    return ctx.programFolder + QLatin1String(name);
}

// The record parameter is unused in these four; it keeps the signature they share with
// defaultServerFolder, which does read the record.
QString defaultDatabaseFolder(const TSettingsContext &ctx, const R &) { return folderDefault(ctx, "Database"); }
QString defaultDocFolder(const TSettingsContext &ctx, const R &) { return folderDefault(ctx, "Doc"); }
QString defaultPhotoFolder(const TSettingsContext &ctx, const R &) { return folderDefault(ctx, "Photo"); }
QString defaultVoiceFolder(const TSettingsContext &ctx, const R &) { return folderDefault(ctx, "Data_Voice"); }
// The server-side folder defaults to the local folder just read from the same file.
QString defaultServerFolder(const TSettingsContext &, const R &r) { return r.database_address_path; }

// In the order the keys are written; the server folder comes after the local
// folder, whose value is its default.
const TSettingKey<R> kKeys[] = {
    IntKey<R>(kSection, "clientserver_mode", &R::clientserver_mode, 0),
    IntKey<R>(kSection, "database_port", &R::database_port, 3050),
    TextKey<R>(kSection, "database_name", &R::database_name, u"addrdb.fdb", 32),
    TextKey<R>(kSection, "database_server_ip", &R::database_server_ip, u"", 52),
    TextKey<R>(kSection, "database_server_domain", &R::database_server_domain, u"", 42),
    IntKey<R>(kSection, "database_server_port", &R::database_server_port, 3070),
    TextKey<R>(kSection, "database_address_path", &R::database_address_path, &defaultDatabaseFolder, 255),
    TextKey<R>(kSection, "databasecs_address_path", &R::databasecs_address_path, &defaultServerFolder, 255),
    TextKey<R>(kSection, "databasecs_subid", &R::databasecs_subid, u"", 30),
    TextKey<R>(kSection, "database_zip_path", &R::database_zip_path, &defaultDatabaseFolder, 255),
    TextKey<R>(kSection, "doc_path", &R::doc_path, &defaultDocFolder, 255),
    TextKey<R>(kSection, "photo_path", &R::photo_path, &defaultPhotoFolder, 255),
    TextKey<R>(kSection, "voice_path", &R::voice_path, &defaultVoiceFolder, 255),
};

void applyDomainRules(R &info)
{
    if (info.database_server_domain.isEmpty() && !info.database_server_ip.isEmpty()) {
        info.database_server_domain = info.database_server_ip;
    }
    // Too short to be a host name: the address is used (also when that is empty).
    if (info.database_server_domain.size() < 4) {
        info.database_server_domain = CutToWidth(info.database_server_ip, 41);
    }
}

void applyPortableRule(R &info, const TSettingsContext &ctx)
{
    // A server mode or an installed program leaves both the record and the file untouched.
    if (!ctx.isPortable() || info.clientserver_mode != 0) {
        return;
    }
    // The stored text is resolved before the check, so a relative folder is looked up where the
    // database would be opened and not under the current folder.
    if (info.database_address_path.isEmpty()
        || !QDir(ResolveDatabaseFolder(info.database_address_path, ctx)).exists()) {
        info.database_address_path = defaultDatabaseFolder(ctx, info);
        info.database_zip_path = defaultDatabaseFolder(ctx, info);
        info.photo_path = defaultPhotoFolder(ctx, info);
        info.doc_path = defaultDocFolder(ctx, info);
        info.voice_path = defaultVoiceFolder(ctx, info);
    }
    SaveDbPathInfo(info, ctx);
}

} // namespace

// For "D:\Data" the text before the colon is "D", without a separator, so it is returned as given.
// In "./a:b" the text before the colon is "./a", so it counts as relative and goes through
// programPath.
QString ResolveDatabaseFolder(const QString &folder, const TSettingsContext &ctx)
{
    if (folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1Char('\\'))) {
        return folder;
    }
    // "D:..." (a drive) and "host:..." (a server) both have a ':' before the
    // first separator; a relative folder name never does.
    const qsizetype colon = folder.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        const QString head = folder.left(colon);
        if (!head.contains(QLatin1Char('/')) && !head.contains(QLatin1Char('\\'))) {
            return folder;
        }
    }
    return ctx.programPath(folder);
}

QString AddressIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("address.ini"));
}

void LoadDbPathInfo(TDbPathInfo &info, const TSettingsContext &ctx)
{
    {
        // The inner block ends the reader before applyPortableRule, which may open the same file
        // again to save it.
        const TIniFile ini(AddressIniPath(ctx));
        LoadSettings<R>(ini, kKeys, info, ctx);
    }
    // Runs before the portable rule so that a save made there already holds the settled domain.
    applyDomainRules(info);
    applyPortableRule(info, ctx);
}

bool SaveDbPathInfo(const TDbPathInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(AddressIniPath(ctx));
    SaveSettings<R>(ini, kKeys, info);
    return ini.updateFile();
}
