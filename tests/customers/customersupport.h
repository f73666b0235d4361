#pragma once
// Helpers of the customer tests: parameters as comparable text, and a scratch
// customer database made from the product's own schema.

#include "dbDatabase.h"
#include "fbfixture.h"
#include "printers.h"
#include "unSchema.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantList>

#include <memory>

// Texts as they are, bytes as "0x.." so code page runs read in a failure.
inline QStringList ParamTexts(const QVariantList &params)
{
    QStringList out;
    for (const QVariant &v : params) {
        out << (v.typeId() == QMetaType::QByteArray
                ? QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex())
                : v.toString());
    }
    return out;
}

// A scratch addrdb of the product's schema (KSC_5601 default character set),
// embedded or on the server, dropped at the end.
class TCustomerDb
{
public:
    explicit TCustomerDb(FbTarget target, const QString &name = QStringLiteral("customers"))
    {
        FbScratch probe(target, name + QStringLiteral("-probe"));
        m_mustWork = probe.mustWork();
        if (!probe.ok()) {
            m_reason = probe.reason();
            return;
        }
        m_params = probe.params();
        if (target == FbTarget::Embedded) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_params.database = m_dir->filePath(QStringLiteral("addrdb.fdb"));
        } else {
            m_params.database.replace(QStringLiteral("-probe"), QStringLiteral("-addrdb"));
        }
        const TSchemaResult made = CreateDatabase(m_db, m_params);
        m_created = true;
        m_ok = made.ok;
        if (!made.ok) {
            m_reason = made.message + QLatin1Char(' ') + made.detail;
        }
    }
    ~TCustomerDb()
    {
        try {
            if (m_created) {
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

    // One customer row; the other columns keep their defaults.
    void addCustomer(const QString &oid, const QString &name, const QVariantMap &more = {})
    {
        QStringList columns { QStringLiteral("OID"), QStringLiteral("NAME") };
        QVariantList values { oid, name };
        for (auto it = more.begin(); it != more.end(); ++it) {
            columns << it.key();
            values << it.value();
        }
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            marks << QStringLiteral("?");
        }
        m_db.execute(QStringLiteral("INSERT INTO ADDR (%1) VALUES (%2)")
                         .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }

    // Ends this connection from a second one, as an administrator or a
    // server restart would, and returns once this handle has found it lost
    // (the engine ends a killed attachment a moment after the kill).
    void killConnection()
    {
        const qint64 id
            = m_db.selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        db::Database admin;
        admin.attach(m_params);
        admin.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), { id });
        admin.detach();
        for (int i = 0; i < 100 && !m_db.isLost(); ++i) {
            try {
                m_db.execute(QStringLiteral("UPDATE RDB$DATABASE SET RDB$DESCRIPTION = RDB$DESCRIPTION WHERE 1 = 0"));
                QThread::msleep(50);
            } catch (const db::Error &) {
            }
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    db::Database m_db;
    db::ConnectParams m_params;
    bool m_ok = false;
    bool m_mustWork = false;
    bool m_created = false;
    QString m_reason;
};

#define SKIP_WITHOUT_DB(scratch)                                                                             \
    do {                                                                                                     \
        if (!(scratch).ok()) {                                                                               \
            if ((scratch).mustWork()) {                                                                      \
                FAIL() << "no scratch database: " << (scratch).reason().toStdString();                       \
            }                                                                                                \
            GTEST_SKIP() << (scratch).reason().toStdString();                                                \
        }                                                                                                    \
    } while (0)
