#pragma once
// The rows a customer report prints: the customer list's listing statement
// run again on a cursor of its own (so a long listing is never held whole),
// filtered by the print target: every row, the rows marked "☞", or the
// rows of the grid's block selection, in the listing's order, each once.

#include "dbDatabase.h"
#include "unListQuery.h"
#include "unReport.h"

#include <QSet>
#include <QStringList>

#include <optional>

enum class TPrintTarget { All = 0, Marked = 1, Selected = 2 };

class TStatementSource : public IReportSource
{
public:
    TStatementSource(db::Database db, TListStatement statement, TPrintTarget target = TPrintTarget::All,
        const QStringList &selectedKeys = {});
    void restart() override;
    bool next(TDataRow &row) override;
    QString error() const override { return m_error; }

    static TDataRow RowOf(const db::Row &row, std::shared_ptr<const TDataRow::Names> &names);

private:
    db::Database m_db;
    TListStatement m_statement;
    TPrintTarget m_target;
    QSet<QString> m_selected;
    int m_found = 0;
    std::optional<db::Cursor> m_cursor;
    std::shared_ptr<const TDataRow::Names> m_names;
    QString m_error;
};

// The statement of one customer by key (the record form's print).
TListStatement CustomerByOidStatement(const QString &oid);
