#pragma once
// Where the database lies (a local file or a database server) and where the
// photos, documents and recordings are kept: section DATABASE_PATH of
// address.ini, read by Vudovor, Agendix and Labelsmith alike.

#include "unSettingsContext.h"

#include <QString>

struct TDbPathInfo {
    // 0: local file; otherwise through a server (2: multi-user client-server PC).
    int clientserver_mode = 0;
    int database_server_port = 3070;
    QString database_server_ip;     // 52
    QString database_server_domain; // 42
    QString database_name;          // 32
    QString database_address_path;  // 255
    QString databasecs_address_path;
    QString database_zip_path;
    QString databasecs_subid; // 30; a leading ':' changes the server path's form
    QString doc_path;
    QString photo_path;
    QString voice_path;
    int database_port = 3050;
};

// The folder of the local database file. A relative location (".\\Database",
// "Database", "./Database") lies under the writable root whatever the current
// folder is; an absolute path, a drive ("D:\\Data") or a server path
// ("host:/data") is used as given.
QString ResolveDatabaseFolder(const QString &folder, const TSettingsContext &ctx);

// address.ini in the system folder.
QString AddressIniPath(const TSettingsContext &ctx);

// Fills every field (defaults for what is missing), applies the domain rules
// and, on a portable drive with a local database, the portable rule: a missing
// database folder moves the five folders beside the program, and the record
// is saved either way.
void LoadDbPathInfo(TDbPathInfo &info, const TSettingsContext &ctx);
// Writes the thirteen keys; other keys of the file stay.
bool SaveDbPathInfo(const TDbPathInfo &info, const TSettingsContext &ctx);
