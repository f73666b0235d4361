#pragma once
// Draws the engine's pages: onto any QPainter (printer, preview, image) by
// the device's resolution, and to a PDF file page by page, so a long run
// keeps only one page in memory.

#include "unReport.h"

#include <QImage>
#include <QString>

class QPainter;

// The page's top-left corner is the painter's origin.
void PaintReportPage(QPainter &painter, const TReportPage &page);
QImage RenderPageImage(const TReportPage &page, int dpi);

// Runs the report into a PDF file. On failure (no data, the file cannot be
// written, the rows cannot be read) answers false with a Korean message; a
// run without data writes no file.
bool ExportReportPdf(const TReport &report, IReportSource &source, const QString &path, QString *message,
    TRunStats *stats = nullptr);

inline constexpr char16_t kMsgNoPrintData[] = u"출력할 자료가 없습니다.";
