#pragma once
// From the chooser's answer to a report and its rows: every built-in mode of
// the customer list's print command, and the record form's detail print.

#include "dbDatabase.h"
#include "unLabelReports.h"
#include "unListReports.h"
#include "unPrintSource.h"

#include <memory>
#include <vector>

struct TPrintJob {
    TReport report;
    // The sources of the run, the outermost last (each may read the one before).
    std::vector<std::unique_ptr<IReportSource>> sources;
    IReportSource &source() { return *sources.back(); }
    bool valid() const { return !sources.empty(); }
};

// What a customer print reads besides the rows.
struct TPrintJobEnv {
    TListReportEnv list; // setup, titles, field titles, rights, photo folder, family
    TSenderLabel sender;
};

// The family rows of a customer, read on the connection.
std::function<std::vector<TDataRow>(const QString &oid)> FamilyReader(db::Database db);

// The job of a chooser mode (0-11) over the listing statement and target;
// an invalid job for a mode without a built-in report.
TPrintJob MakeListPrintJob(int mode, TPrintTarget target, db::Database db, const TListStatement &statement,
    const QStringList &selectedKeys, const TPrintJobEnv &env);
// The one-customer detail report of the customer with this key.
TPrintJob MakeCustomerDetailJob(db::Database db, const QString &oid, const TPrintJobEnv &env);

// True when the source gives at least one row of data, placeholders not
// counted (the run restarts it).
bool SourceHasRows(IReportSource &source, QString *error = nullptr);
