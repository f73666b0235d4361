/*
 * Draws laid-out pages with QPainter, either into an image or into a PDF. PaintReportPage converts
 * the millimetres of the page items to dots of the painter's device and draws them in list order;
 * RenderPageImage calls it for one page. ExportReportPdf runs the report and paints pages as they
 * are finished, creating the writer and the painter at the first one. It then ends the painter
 * before it decides on the result.
 */
#include "unReportPaint.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace {

// Has to match the font the layout was measured with, including the 9 point fallback.
QFont DeviceFont(const TItemFont &f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 9.0);
    font.setBold(f.bold);
    return font;
}

} // namespace

void PaintReportPage(QPainter &p, const TReportPage &page)
{
    InstallReportFontSubstitutes();
    QPaintDevice *device = p.device();
    // Dots per millimetre of this device: 600 dpi gives 600 / 25.4 = 23.6, so a 10 mm box is 236
    // dots wide.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const auto dev = [sx, sy](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    p.save();
    for (const TPageItem &item : page.items) {
        const QRectF r = dev(item.rect);
        switch (item.kind) {
        case TReportItem::Kind::Box:
        case TReportItem::Kind::Line: {
            QPen pen(item.penColor);
            pen.setWidthF(item.penWidth * sx);
            // A Qt pen of width 0 still draws a one-pixel line, so a missing outline has to be
            // asked for with NoPen.
            p.setPen(item.penWidth > 0 && item.penColor.alpha() > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(item.fill.alpha() > 0 ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.kind == TReportItem::Kind::Line) {
                // The line follows the top edge of a rectangle wider than it is high, otherwise
                // the left edge.
                p.drawLine(r.topLeft(), r.height() < r.width() ? r.topRight() : r.bottomLeft());
            } else {
                p.drawRect(r);
            }
            break;
        }
        case TReportItem::Kind::Image: {
            QSizeF s = item.image.size();
            // A 200 x 100 image in a 40 x 40 rectangle becomes 40 x 20 and is moved down by 10.
            s.scale(r.size(), Qt::KeepAspectRatio);
            const QRectF target(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                s.width(), s.height());
            p.drawImage(target, item.image);
            break;
        }
        case TReportItem::Kind::Text: {
            p.setFont(DeviceFont(item.font));
            p.setPen(item.color);
            // Taken from the layout, not from this device's font, so lines keep the spacing the
            // page was computed with.
            const double lh = item.lineHeight * sy;
            const double total = lh * item.lines.size();
            double y = r.y();
            if (item.align & Qt::AlignVCenter) {
                y += (r.height() - total) / 2;
            } else if (item.align & Qt::AlignBottom) {
                y += r.height() - total;
            }
            const Qt::Alignment h = item.align & Qt::AlignHorizontal_Mask;
            const QFontMetricsF fm(p.font(), device);
            for (const QString &line : item.lines) {
                if (!line.contains(QLatin1Char(' '))) {
                    p.drawText(QRectF(r.x(), y, r.width(), lh),
                        int(h | Qt::AlignVCenter) | Qt::TextDontClip | Qt::TextSingleLine, line);
                } else {
                    // Word by word: some Korean fonts map their space glyph to a
                    // control character too, and the PDF's text would carry that.
                    const double total = fm.horizontalAdvance(line);
                    double x = r.x();
                    if (h & Qt::AlignRight) {
                        x = r.right() - total;
                    } else if (h & Qt::AlignHCenter) {
                        x = r.x() + (r.width() - total) / 2;
                    }
                    qsizetype start = 0;
                    // Words are placed by the width of the text before them, spaces included, so
                    // gaps keep their size. In "AB  C" the words start at 0 and 4; the second
                    // space gives an empty word at 3, which is skipped.
                    while (start < line.size()) {
                        qsizetype end = line.indexOf(QLatin1Char(' '), start);
                        if (end < 0) {
                            end = line.size();
                        }
                        if (end > start) {
                            const double left = x + fm.horizontalAdvance(line.left(start));
                            p.drawText(QRectF(left, y, fm.horizontalAdvance(line.mid(start, end - start)) + 1, lh),
                                int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextDontClip | Qt::TextSingleLine,
                                line.mid(start, end - start));
                        }
                        start = end + 1;
                    }
                }
                y += lh;
            }
            break;
        }
        }
    }
    p.restore();
}

QImage RenderPageImage(const TReportPage &page, int dpi)
{
    // Rounded to whole pixels: A4 at 96 dpi is 793.7 x 1122.5, which gives 794 x 1123.
    const QSize px(int(page.size.width() / 25.4 * dpi + 0.5), int(page.size.height() / 25.4 * dpi + 0.5));
    QImage img(px, QImage::Format_RGB32);
    // Set before painting, because PaintReportPage takes its scale from the image's resolution.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintReportPage(p, page);
    return img;
}

bool ExportReportPdf(const TReport &report, IReportSource &source, const QString &path, QString *message,
    TRunStats *statsOut)
{
    const auto fail = [message](const QString &text) {
        if (message) {
            *message = text;
        }
        return false;
    };
    // Declared before the painter, so that the painter is destroyed first while the writer it
    // draws on still exists.
    std::optional<QPdfWriter> writer;
    std::optional<QPainter> painter;
    bool cannotWrite = false;
    const TRunStats stats = RunReport(report, source, [&](TReportPage &page, int) {
        // The file is opened at the first page that arrives, so a run without data leaves an
        // existing file untouched.
        if (!writer) {
            QFile probe(path);
            if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                cannotWrite = true;
                return false;
            }
            probe.close();
            writer.emplace(path);
            writer->setResolution(600);
            writer->setCreator(QStringLiteral("Vudovor"));
            writer->setTitle(report.name);
            // Set before the painter begins, so it holds for the first page. The margins are zero
            // because item positions already include the report's own.
            writer->setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait,
                QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
            painter.emplace();
            if (!painter->begin(&*writer)) {
                cannotWrite = true;
                return false;
            }
        } else {
            writer->newPage();
        }
        PaintReportPage(*painter, page);
        return true;
    });
    if (painter && painter->isActive()) {
        painter->end();
    }
    if (statsOut) {
        *statsOut = stats;
    }
    if (cannotWrite) {
        return fail(QStringLiteral("PDF 파일을 만들 수 없습니다.\n%1").arg(QFileInfo(path).absoluteFilePath()));
    }
    // A read failure counts as failure even when pages with earlier rows are already in the file.
    if (!stats.error.isEmpty()) {
        return fail(stats.error);
    }
    if (stats.dataRows == 0 && !report.printEmpty) {
        return fail(QString::fromUtf16(kMsgNoPrintData));
    }
    return true;
}
