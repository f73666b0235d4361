/*
 * Runs a listing statement on its own cursor and turns the records that pass the print target into
 * report rows. restart() opens the cursor, then next() pulls records until one passes. The end of
 * the rows, a completed selection and a database error alike drop the cursor, so later next()
 * calls return false; error() tells a failure from a plain end.
 */
#include "unPrintSource.h"

#include "dbError.h"
#include "unListMarks.h"

TStatementSource::TStatementSource(
    db::Database db, TListStatement statement, TPrintTarget target, const QStringList &selectedKeys)
    : m_db(std::move(db))
    , m_statement(std::move(statement))
    , m_target(target)
    , m_selected(selectedKeys.cbegin(), selectedKeys.cend())
{
}

void TStatementSource::restart()
{
    m_cursor.reset();
    m_error.clear();
    m_found = 0;
    // With nothing selected no query runs: the missing cursor makes next() return false at once.
    if (m_target == TPrintTarget::Selected && m_selected.isEmpty()) {
        return;
    }
    try {
        m_cursor.emplace(m_db.select(m_statement.sql, m_statement.params));
    } catch (const db::Error &e) {
        m_error = e.userMessage();
        m_cursor.reset();
    }
}

TDataRow TStatementSource::RowOf(const db::Row &row, std::shared_ptr<const TDataRow::Names> &names)
{
    const int n = row.columnCount();
    // Built from the first row and handed back through names, so later rows share one index.
    if (!names) {
        QStringList list;
        for (int i = 0; i < n; ++i) {
            list << row.columnName(i);
        }
        names = TDataRow::makeNames(list);
    }
    QVector<QVariant> values(n);
    for (int i = 0; i < n; ++i) {
        values[i] = row.isNull(i) ? QVariant() : QVariant(row.text(i));
    }
    return TDataRow(names, std::move(values));
}

bool TStatementSource::next(TDataRow &out)
{
    if (!m_cursor) {
        return false;
    }
    try {
        while (true) {
            // Stops reading once the selected keys are found: with 2 keys matched at records 3 and
            // 7, record 8 is not fetched.
            if (m_target == TPrintTarget::Selected && m_found >= m_selected.size()) {
                m_cursor.reset();
                return false;
            }
            if (!m_cursor->next()) {
                m_cursor.reset();
                return false;
            }
            const db::Row row = m_cursor->row();
            if (m_target == TPrintTarget::Marked
                && row.text(QStringLiteral("SELEC")).trimmed() != QString::fromUtf16(kMarkText)) {
                continue;
            }
            if (m_target == TPrintTarget::Selected) {
                if (!m_selected.contains(row.text(QStringLiteral("OID")).trimmed())) {
                    continue;
                }
                ++m_found;
            }
            out = RowOf(row, m_names);
            return true;
        }
    } catch (const db::Error &e) {
        m_error = e.userMessage();
        m_cursor.reset();
        return false;
    }
}

TListStatement CustomerByOidStatement(const QString &oid)
{
    return { QStringLiteral("SELECT * FROM ADDR WHERE OID = ?"), { oid } };
}
