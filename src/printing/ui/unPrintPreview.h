#pragma once
// The print preview of a job: QPrintPreviewDialog, whose print button runs
// the same job again onto the chosen printer (or a PDF file). Without a
// printer installed the preview still works.

#include "unPrintJobs.h"

#include <functional>

class QPrinter;
class QWidget;

// Shows the preview; a job without rows says "출력할 자료가 없습니다." (and
// a job whose rows cannot be read says why) and opens nothing. False then.
bool PreviewPrintJob(QWidget *owner, TPrintJob &job, const QString &caption = {});
// Runs the job onto a printer page by page.
TRunStats PrintJobOnPrinter(QPrinter &printer, TPrintJob &job);

// In place of the modal preview (tests, pictures of the pages): gets the job.
using TPreviewHook = std::function<void(TPrintJob &job)>;
void SetPreviewHook(TPreviewHook hook);
