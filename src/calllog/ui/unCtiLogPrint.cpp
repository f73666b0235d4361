/*
 * Prints rows already held in a row set through the call log's report and the print preview.
 */
#include "unCtiLogPrint.h"

#include "dbRowSet.h"
#include "unCtiLogReport.h"
#include "unPrintPreview.h"

void PrintCallRows(QWidget *owner, db::RowSet &rows, const QString &period, const TPrintSetupRecord &general)
{
    TPrintJob job;
    // The lambda holds its own copy of `general`, independent of the caller's reference.
    job.report = BuildCtiLogReport(period, [general] { return general; });
    job.sources.push_back(std::make_unique<TRowVectorSource>(CallRowsForPrint(rows)));
    PreviewPrintJob(owner, job, QStringLiteral("통화내역 조회"));
}
