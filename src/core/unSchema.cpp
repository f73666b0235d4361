/*
 * Makes a new database from the compiled-in SQL scripts and leaves an existing file as it is.
 * EnsureDatabase works out the path, EnsureDatabaseFile checks the file and its folder, and
 * CreateDatabase creates the file and feeds each script through RunSchemaScript, which splits it
 * and executes the statements in order. RunSchemaScript lets db::Error through; CreateDatabase
 * catches it, drops the unfinished database and reports through TSchemaResult. EnsureOidGenerator
 * stands apart: it works on a database that is already attached.
 */
#include "unSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSchema, "vudovor.core.schema", QtInfoMsg)

// The resources of a static library are linked only when something names
// them; this does, outside any namespace as the macro requires.
static void initSchemaResources()
{
    // The initializer of a function-local static runs once, at the first call, so each function
    // that reads resources can call this first.
    static const bool done = [] {
        Q_INIT_RESOURCE(unSchema);
        return true;
    }();
    Q_UNUSED(done);
}

QString AddrDbPath(const QString &root)
{
    return QDir(root).filePath(QLatin1String(kAddrDbFolder) + QLatin1Char('/') + QLatin1String(kAddrDbFile));
}

QString ResourceScript(const QString &name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QStringList BaseSchemaScripts()
{
    // Must come before the exists() test below, which could miss the rows script while the
    // resources are not registered.
    initSchemaResources();
    QStringList names { QStringLiteral("addrdb_schema.sql") };
    // The field-title rows come as a script of their own when the build has it.
    if (QFile::exists(QStringLiteral(":/sql/addrinfo_rows.sql"))) {
        names << QStringLiteral("addrinfo_rows.sql");
    }
    return names;
}

QStringList SplitSqlStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote; // the open quote character, null outside quotes
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // Inside an open quote a line starting with "--" is part of the text and is kept.
        if (quote.isNull() && line.trimmed().startsWith(QLatin1String("--"))) {
            continue;
        }
        // With 'a'';b' the second quote closes the text and the third opens it again, so the ';'
        // is still inside and does not split.
        for (const QChar c : line) {
            if (!quote.isNull()) {
                current += c;
                if (c == quote) {
                    quote = QChar(); // a doubled quote reopens at the next character
                }
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                current += c;
            } else if (c == QLatin1Char(';')) {
                if (!current.trimmed().isEmpty()) {
                    statements << current.trimmed();
                }
                current.clear();
            } else {
                current += c;
            }
        }
        // split() took the line break away; without it the last word of one line would run into
        // the first of the next, and a quoted text over two lines would lose its break.
        current += QLatin1Char('\n');
    }
    // The last statement counts even without a ';' at its end.
    if (!current.trimmed().isEmpty()) {
        statements << current.trimmed();
    }
    return statements;
}

void RunSchemaScript(db::Database &db, const QString &script)
{
    const QStringList statements = SplitSqlStatements(script);
    for (const QString &sql : statements) {
        db.execute(sql);
    }
}

TSchemaResult CreateDatabase(db::Database &db, const db::ConnectParams &params)
{
    TSchemaResult result;
    db::CreateOptions options;
    options.defaultCharacterSet = QLatin1String(kAddrDbCharacterSet);
    try {
        // A failure here returns before the drop() further down is reached, so only a database
        // this call has made gets dropped.
        db.create(params, options);
    } catch (const db::Error &e) {
        qCWarning(lcSchema) << "creating" << params.database << "failed:" << e.message();
        result.ok = false;
        result.message = QStringLiteral("데이터베이스 파일을 만들 수 없습니다.\n%1").arg(params.database);
        result.detail = e.message();
        return result;
    }
    try {
        for (const QString &name : BaseSchemaScripts()) {
            const QString script = ResourceScript(name);
            if (script.isEmpty()) {
                // Thrown as db::Error so that it ends in the handler below, which drops the
                // database just as after a failed statement.
                throw db::Error(db::ErrorKind::Usage, QStringLiteral("missing script %1").arg(name));
            }
            RunSchemaScript(db, script);
        }
    } catch (const db::Error &e) {
        qCWarning(lcSchema) << "schema of" << params.database << "failed:" << e.message() << e.sql();
        result.ok = false;
        result.message = QStringLiteral("데이터베이스 테이블을 만들지 못했습니다.\n%1").arg(params.database);
        result.detail = e.message();
        // A half-made database would pass for a good one at the next start.
        try {
            db.drop();
        } catch (const db::Error &dropError) {
            qCWarning(lcSchema) << "dropping the half-made database failed:" << dropError.message();
            db.detach();
        }
        return result;
    }
    result.created = true;
    return result;
}

TSchemaResult EnsureDatabase(const QString &root, const db::ConnectParams &account)
{
    return EnsureDatabaseFile(AddrDbPath(root), account);
}

bool EnsureOidGenerator(db::Database &db)
{
    // Firebird stores unquoted names in upper case, so the name from CREATE SEQUENCE below matches
    // this text.
    const QString exists
        = QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_OID'");
    try {
        if (db.selectValue(exists).toInt() > 0) {
            return true;
        }
        db.execute(QStringLiteral("CREATE SEQUENCE GEN_OID"));
        qCInfo(lcSchema) << "created the record-key generator";
        return true;
    } catch (const db::Error &e) {
        // Another program may have made it in the meantime.
        qCWarning(lcSchema).noquote() << "record-key generator:" << e.message();
        try {
            return db.selectValue(exists).toInt() > 0;
        } catch (const db::Error &) {
            return false;
        }
    }
}

TSchemaResult EnsureDatabaseFile(const QString &path, const db::ConnectParams &account)
{
    if (QFileInfo::exists(path)) {
        // The default result: ok is true and created is false.
        return {};
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        TSchemaResult result;
        result.ok = false;
        result.message
            = QStringLiteral("데이터베이스 폴더를 만들 수 없습니다.\n%1").arg(QFileInfo(path).absolutePath());
        return result;
    }
    db::ConnectParams params = account;
    params.database = path;
    db::Database db;
    TSchemaResult result = CreateDatabase(db, params);
    // Needed after success too, since CreateDatabase then leaves db attached.
    db.detach();
    if (result) {
        qCInfo(lcSchema) << "created" << path;
    }
    return result;
}
