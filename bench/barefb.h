#pragma once
// The bare query: the same SQL run straight through the Firebird OO API with
// no layer around it, so each figure of the product can stand beside it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class BareFb {
public:
    BareFb(const QString &database, const QString &user, const QString &password);
    ~BareFb();
    BareFb(const BareFb &) = delete;
    BareFb &operator=(const BareFb &) = delete;

    // Prepares `sql` (text parameters only, given as code-page bytes), opens
    // it in the read-committed read-only transaction held for the life of
    // this object, fetches up to maxRows rows and frees it. Returns the rows fetched.
    int fetch(const QByteArray &sql, const QList<QByteArray> &params, int maxRows);
    // The same, prepared once: run() opens the prepared statement in one
    // read-only transaction held for the life of this object.
    int prepare(const QByteArray &sql);
    int run(int prepared, const QList<QByteArray> &params, int maxRows);
    // One INSERT with text parameters in a transaction of its own, committed.
    void insertCommitted(const QByteArray &sql, const QList<QByteArray> &params);
    // The same with a statement prepare() made once.
    void executeCommitted(int prepared, const QList<QByteArray> &params);
    // One read-write transaction: the first row of `select` read as text (its
    // CHAR and VARCHAR columns, blanks kept), then each statement run with
    // that row's columns followed by its own parameters; committed. Returns
    // the rows the statements changed.
    qint64 selectThenExecute(const QByteArray &select, const QList<QByteArray> &selectParams,
                             const QList<QByteArray> &statements, const QList<QList<QByteArray>> &ownParams);
    // The engine's plan of the statement.
    QString plan(const QByteArray &sql);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
