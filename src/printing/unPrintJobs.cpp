/*
 * Turns a chooser mode into a report and the chain of sources that feeds it. The statement source
 * comes first, and a source that reshapes its rows is pushed after it and reads from it, so the
 * last one is what the run reads. A separate probe tells whether a source has data.
 */
#include "unPrintJobs.h"

#include "dbError.h"

std::function<std::vector<TDataRow>(const QString &oid)> FamilyReader(db::Database db)
{
    return [db](const QString &oid) mutable {
        std::vector<TDataRow> rows;
        try {
            db::Cursor c = db.select(QStringLiteral("SELECT * FROM FAMILY WHERE ADDROID = ? ORDER BY OID"), { oid });
            std::shared_ptr<const TDataRow::Names> names;
            while (c.next()) {
                rows.push_back(TStatementSource::RowOf(c.row(), names));
            }
        } catch (const db::Error &) {
            // A family that cannot be read prints as none; the customer still prints.
        }
        return rows;
    };
}

TPrintJob MakeListPrintJob(int mode, TPrintTarget target, db::Database db, const TListStatement &statement,
    const QStringList &selectedKeys, const TPrintJobEnv &env)
{
    TPrintJob job;
    const auto rows = [&] { return std::make_unique<TStatementSource>(db, statement, target, selectedKeys); };
    switch (mode) {
    case 2:
    case 3:
    case 8: {
        const auto labelMode = TLabelMode(mode);
        job.report = BuildAddressLabelReport(labelMode, env.list.setup);
        job.sources.push_back(rows());
        // The setting counts label positions from 1: 1 skips none, 4 skips three.
        const int skip = env.list.setup[LabelSetupRecord(labelMode)].skip_labels - 1;
        // The reference is to the heap object, not the vector's slot, so it stays valid when the
        // vector grows or the job is moved.
        job.sources.push_back(std::make_unique<TSkipLabelsSource>(*job.sources.back(), skip));
        return job;
    }
    case 5:
        job.report = BuildSenderLabelReport(env.sender.dm_mode, env.list.setup);
        job.sources.push_back(std::make_unique<TRowVectorSource>(SenderLabelRows(env.sender, env.list.setup)));
        return job;
    case 4:
        job.report = BuildListReport(TListMode::Pocket, env.list);
        job.sources.push_back(rows());
        job.sources.push_back(std::make_unique<TPocketListSource>(*job.sources.back()));
        return job;
    default:
        if (!IsListMode(mode)) {
            // No source has been added, so valid() is false.
            return job;
        }
        // A copy, so that the family reader can be filled in without changing the caller's
        // environment.
        TListReportEnv listEnv = env.list;
        if (mode == 10 && !listEnv.familyOf) {
            listEnv.familyOf = FamilyReader(db);
        }
        job.report = BuildListReport(TListMode(mode), listEnv);
        job.sources.push_back(rows());
        return job;
    }
}

TPrintJob MakeCustomerDetailJob(db::Database db, const QString &oid, const TPrintJobEnv &env)
{
    return MakeListPrintJob(10, TPrintTarget::All, db, CustomerByOidStatement(oid), {}, env);
}

bool SourceHasRows(IReportSource &source, QString *error)
{
    source.restart();
    TDataRow row;
    bool any = false;
    while (!any && source.next(row)) {
        any = !row.isNull(); // placeholders of used label positions are no data
    }
    // Set whatever the result, so a caller can tell a failed read from an empty list.
    if (error) {
        *error = source.error();
    }
    return any;
}
