/*
 * Runs a print job page by page onto a printer or into a preview. PreviewPrintJob turns away a job
 * that is invalid or has nothing to print, gives the rest to the hook if one is set, and otherwise
 * lets the dialog ask for its pages through PrintJobOnPrinter, which runs the report anew on each
 * request.
 */
#include "unPrintPreview.h"

#include "unPrinterSetup.h"
#include "unReportPaint.h"

#include <QMessageBox>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
TPreviewHook g_hook;
}

void SetPreviewHook(TPreviewHook hook)
{
    g_hook = std::move(hook);
}

TRunStats PrintJobOnPrinter(QPrinter &printer, TPrintJob &job)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(job.report.pageSize, QPageSize::Millimeter), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    if (!job.report.name.isEmpty()) {
        printer.setDocName(job.report.name);
    }
    QPainter painter;
    bool started = false;
    // The painter begins with the first page delivered, so a run without pages leaves the printer
    // unopened, and newPage comes only between pages, which avoids a blank sheet at either end.
    TRunStats stats = RunReport(job.report, job.source(), [&](TReportPage &page, int) {
        if (!started) {
            if (!painter.begin(&printer)) {
                return false;
            }
            started = true;
        } else if (!printer.newPage()) {
            return false;
        }
        PaintReportPage(painter, page);
        return true;
    });
    if (painter.isActive()) {
        painter.end();
    }
    return stats;
}

bool PreviewPrintJob(QWidget *owner, TPrintJob &job, const QString &caption)
{
    if (!job.valid()) {
        return false;
    }
    QString error;
    // An empty source still goes on when the report has printEmpty set, but a read error stops it
    // either way.
    if (!SourceHasRows(job.source(), &error) && (!job.report.printEmpty || !error.isEmpty())) {
        QMessageBox::information(owner, QStringLiteral("프린트"),
            error.isEmpty() ? QString::fromUtf16(kMsgNoPrintData) : error);
        return false;
    }
    if (g_hook) {
        g_hook(job);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    ApplyChosenPrinter(printer);
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(caption.isEmpty() ? job.report.name : caption);
    dialog.resize(900, 1000);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&job](QPrinter *p) { PrintJobOnPrinter(*p, job); });
    dialog.exec();
    return true;
}
