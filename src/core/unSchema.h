#pragma once
// The base schema of addrdb.fdb and the creation of a new database.
//
// A new installation ships no database: the first start creates
// Database/addrdb.fdb under the writable root from the script
// resources/sql/addrdb_schema.sql (compiled in as ":/sql/addrdb_schema.sql"),
// followed by the field-title rows of ":/sql/addrinfo_rows.sql" when that
// script is part of the build. The database's default character set is
// KSC_5601, so CHAR(n) holds n Korean characters; the programs attach with
// character set NONE and convert text to and from code page 949 themselves.

#include "dbDatabase.h"

#include <QString>
#include <QStringList>

// The outcome of a schema operation: ok, or a Korean message for the user and
// the engine's detail for the log.
struct TSchemaResult {
    bool ok = true;
    bool created = false; // EnsureDatabase: the file was made by this call
    QString message;
    QString detail;
    explicit operator bool() const { return ok; }
};

inline constexpr char kAddrDbFolder[] = "Database";
inline constexpr char kAddrDbFile[] = "addrdb.fdb";
inline constexpr char kAddrDbCharacterSet[] = "KSC_5601";

// root/Database/addrdb.fdb.
QString AddrDbPath(const QString &root);

// The compiled-in scripts, in the order a new database runs them.
QStringList BaseSchemaScripts();
// The text of one compiled-in script (":/sql/<name>"); empty when missing.
QString ResourceScript(const QString &name);

// Splits a schema script into statements: a statement ends at a ';' outside
// quotes ('text' and "identifier"); lines starting with "--" outside quotes
// are comments; blank statements are dropped.
QStringList SplitSqlStatements(const QString &script);

// Runs every statement of the script, each committed on its own (so tables
// exist before rows are inserted into them). Throws db::Error at the first
// failure.
void RunSchemaScript(db::Database &db, const QString &script);

// Creates the database named by params.database (a local path uses the
// embedded engine) with the whole base schema and its rows, and leaves `db`
// attached to it. A failure drops the half-made database again.
TSchemaResult CreateDatabase(db::Database &db, const db::ConnectParams &params);

// Creates the local database file `path` with the base schema when it does
// not exist yet (its folder too). An existing file is left untouched.
// `account` gives user, password and role; its database field is ignored.
// Leaves nothing attached.
TSchemaResult EnsureDatabaseFile(const QString &path, const db::ConnectParams &account = {});
// The same for root/Database/addrdb.fdb, the file a first start works on.
TSchemaResult EnsureDatabase(const QString &root, const db::ConnectParams &account = {});

// Creates the record-key generator GEN_OID when the attached database lacks
// it (a database older than the generator), so new keys can be made before
// the schema upgrade ever ran. True when the generator is there afterwards.
bool EnsureOidGenerator(db::Database &db);
