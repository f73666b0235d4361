/*
 * Turns the system tables of a database into sorted lines of text and supplies the scratch
 * databases to read them from. The snapshot functions need an attached database and just query it,
 * so two databases can be compared as string lists. A TScratchAddrDb goes through fixed steps: the
 * constructor works out the connection parameters, the test checks them with SKIP_OR_FAIL_WITHOUT,
 * createBase() or createFrom() makes the database, and the destructor drops it.
 */
#pragma once
// What the schema tests compare: the columns, indexes and generators of a
// database as the catalogue holds them, one sorted line each.

#include "dbDatabase.h"
#include "fbfixture.h"
#include "unSchema.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// "TABLE.COLUMN type=.. len=.. chars=.. cs=.. sub=.. notnull=.. default=.."
inline QStringList ColumnSnapshot(db::Database &db)
{
    QStringList lines;
    // The column's own row gives the NULL flag and the default, while type, length and character
    // set come from the domain it is based on. A NOT NULL or default declared on a named domain
    // would therefore not appear.
    db::Cursor c = db.select(QStringLiteral(
        "SELECT rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH,"
        " f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID, f.RDB$FIELD_SUB_TYPE, rf.RDB$NULL_FLAG,"
        " rf.RDB$DEFAULT_SOURCE"
        " FROM RDB$RELATION_FIELDS rf"
        " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"));
    while (c.next()) {
        const db::Row r = c.row();
        // One arg() call with nine strings fills the places in a single pass, so a percent sign
        // inside a value is not taken for a place. Defaults that differ just in case or spacing
        // come out the same.
        lines << QStringLiteral("%1.%2 type=%3 len=%4 chars=%5 cs=%6 sub=%7 notnull=%8 default=%9")
                     .arg(r.text(0).trimmed(), r.text(1).trimmed(), r.text(2), r.text(3), r.text(4),
                         r.text(5), r.text(6), r.text(7), r.text(8).simplified().toUpper());
    }
    // The query has no ORDER BY; sorting here makes the lists comparable.
    lines.sort();
    return lines;
}

// "TABLE name(segments) unique=.. desc=..": the engine's own names of key
// indexes (RDB$PRIMARYnn) differ between databases and are left out.
inline QStringList IndexSnapshot(db::Database &db)
{
    QStringList lines;
    db::Cursor c = db.select(
        QStringLiteral("SELECT i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE,"
                       " (SELECT LIST(TRIM(s.RDB$FIELD_NAME), ',') FROM RDB$INDEX_SEGMENTS s"
                       "  WHERE s.RDB$INDEX_NAME = i.RDB$INDEX_NAME)"
                       " FROM RDB$INDICES i"
                       " WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0"));
    while (c.next()) {
        const db::Row r = c.row();
        QString name = r.text(1).trimmed();
        // Covers foreign keys as well as primary keys; `unique` still tells them apart. A
        // constraint that was given a name keeps it.
        if (name.startsWith(QLatin1String("RDB$"))) {
            name = QStringLiteral("<key>");
        }
        // A flag that reads as empty is written as 0, so an index with no flag stored and one with
        // a stored 0 give the same line.
        lines << QStringLiteral("%1 %2(%3) unique=%4 desc=%5")
                     .arg(r.text(0).trimmed(), name, r.text(4),
                         r.text(2).isEmpty() ? QStringLiteral("0") : r.text(2),
                         r.text(3).isEmpty() ? QStringLiteral("0") : r.text(3));
    }
    lines.sort();
    return lines;
}

// Takes the names alone, so databases whose generators stand at different values still compare
// equal.
inline QStringList GeneratorSnapshot(db::Database &db)
{
    QStringList lines;
    db::Cursor c = db.select(QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    while (c.next()) {
        lines << c.row().text(0).trimmed();
    }
    lines.sort();
    return lines;
}

// What `actual` lacks ("- ") and has in excess ("+ ") against `wanted`.
inline QStringList SnapshotDiff(const QStringList &wanted, const QStringList &actual)
{
    // Order and repeats do not matter: wanted {a, b} against actual {b, b, c} gives "- a" and "+
    // c". An empty result means that both hold the same set of lines.
    QStringList diff;
    for (const QString &line : wanted) {
        if (!actual.contains(line)) {
            diff << QStringLiteral("- ") + line;
        }
    }
    for (const QString &line : actual) {
        if (!wanted.contains(line)) {
            diff << QStringLiteral("+ ") + line;
        }
    }
    return diff;
}

// Three sorted runs one after the other, not one sorted list; columns come first, then indexes,
// then generators.
inline QStringList FullSnapshot(db::Database &db)
{
    return ColumnSnapshot(db) + IndexSnapshot(db) + GeneratorSnapshot(db);
}

// A scratch database of the kind the product makes (default character set
// KSC_5601), embedded or on the server, dropped at the end. `script` is run
// into it unless empty; with `baseSchema` it is made by CreateDatabase.
class TScratchAddrDb
{
public:
    TScratchAddrDb(FbTarget target, const QString &name)
        : m_target(target)
    {
        // The fixture knows where the server keeps its files and its password;
        // its own empty database only lends us the parameters.
        FbScratch probe(target, name + QStringLiteral("-probe"));
        // Read before the early return, because SKIP_OR_FAIL_WITHOUT needs it exactly when the
        // probe has failed.
        m_mustWork = probe.mustWork();
        if (!probe.ok()) {
            m_reason = probe.reason();
            return;
        }
        m_params = probe.params();
        if (target == FbTarget::Embedded) {
            // The embedded database gets a folder of its own, which has to live as long as this
            // object.
            m_dir = std::make_unique<QTemporaryDir>();
            m_params.database = m_dir->filePath(QStringLiteral("addrdb.fdb"));
        } else {
            // Keeps the server's folder and changes just the name, for instance schema-probe to
            // schema-addrdb, so the two databases do not collide.
            m_params.database.replace(QStringLiteral("-probe"), QStringLiteral("-addrdb"));
        }
        // Means that the parameters are usable; no database exists yet.
        m_ok = true;
    }
    ~TScratchAddrDb()
    {
        // A db::Error must not leave a destructor, since that would end the whole test run.
        try {
            if (m_created) {
                // Dropping needs an attachment, and a test may have detached or creation may have
                // stopped halfway.
                if (!m_db.isAttached()) {
                    m_db.attach(m_params);
                }
                m_db.drop();
            }
        } catch (const db::Error &) {
        }
    }

    bool ok() const { return m_ok; }
    bool mustWork() const { return m_mustWork; }
    const QString &reason() const { return m_reason; }
    db::Database &db() { return m_db; }
    const db::ConnectParams &params() const { return m_params; }
    FbTarget target() const { return m_target; }

    TSchemaResult createBase()
    {
        // Set before the attempt, so that a database left half made by a failure is dropped too.
        m_created = true;
        return CreateDatabase(m_db, m_params);
    }
    void createFrom(const QString &script)
    {
        db::CreateOptions options;
        options.defaultCharacterSet = QLatin1String(kAddrDbCharacterSet);
        m_db.create(m_params, options);
        // Set between creating and running the script: a script that throws still leaves a
        // database to drop.
        m_created = true;
        RunSchemaScript(m_db, script);
    }

private:
    FbTarget m_target;
    // Declared before m_db and so destroyed after it, which keeps the folder in place until the
    // database object is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    db::Database m_db;
    db::ConnectParams m_params;
    bool m_ok = false;
    bool m_mustWork = false;
    bool m_created = false;
    QString m_reason;
};

// Reads a file below the folder named by VUDOVOR_SOURCE_DIR. One that cannot be opened gives an
// empty string, just like an empty file, so callers should check for that.
inline QString ReadSourceFile(const QString &relative)
{
    QFile f(qEnvironmentVariable("VUDOVOR_SOURCE_DIR") + QLatin1Char('/') + relative);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// A macro because FAIL and GTEST_SKIP return from the function they stand in; a helper function
// would let the test run on. It therefore belongs directly in a test body or in SetUp, where a
// skip or failure also keeps the body from running.
#define SKIP_OR_FAIL_WITHOUT(scratch)                                                                        \
    do {                                                                                                     \
        if (!(scratch).ok()) {                                                                               \
            if ((scratch).mustWork()) {                                                                      \
                FAIL() << "no scratch database: " << (scratch).reason().toStdString();                       \
            }                                                                                                \
            GTEST_SKIP() << (scratch).reason().toStdString();                                                \
        }                                                                                                    \
    } while (0)
