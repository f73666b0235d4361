/*
 * Supports long writes: keys are cut into pieces, each piece becomes an IN condition with one mark
 * per key, and the statement built on it stays prepared under its text for the next piece of equal
 * size.
 */
#include "unBulkJob.h"

db::ConnectParams LongJobParams(const db::ConnectParams &params)
{
    db::ConnectParams p = params;
    // Ten minutes: a dead server still ends the job, a slow bulk statement does not.
    constexpr int kLongCallMs = 10 * 60 * 1000;
    // A timeout of zero or less stays as it is; 30000 becomes 600000, and 900000 is kept.
    if (p.callTimeoutMs > 0) {
        p.callTimeoutMs = std::max(p.callTimeoutMs, kLongCallMs);
    }
    return p;
}

QList<QStringList> KeyChunks(const QStringList &keys, int size)
{
    QList<QStringList> out;
    // 45 keys at size 20 give 20, 20 and 5. The size must be above zero for the loop to advance.
    for (qsizetype i = 0; i < keys.size(); i += size) {
        out.append(keys.mid(i, size));
    }
    return out;
}

qint64 TJobStatements::execute(db::Transaction &tx, const QString &sql, const QVariantList &params)
{
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        it = m_kept.insert(sql, db::Statement(m_db, sql));
    }
    return it->execute(tx, params);
}

SqlCondition KeyInCondition(const QString &column, const QStringList &keys)
{
    SqlCondition c;
    QStringList marks;
    marks.reserve(keys.size());
    for (const QString &k : keys) {
        marks << QStringLiteral("?");
        c.params << k;
    }
    c.text = column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    return c;
}
