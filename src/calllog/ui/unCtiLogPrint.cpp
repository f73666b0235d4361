#include "unCtiLogPrint.h"

#include "dbCursorTableModel.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace
{
struct TPrintColumn {
    const char *field;
    const char16_t *title;
    double width; // share of the line
};
const TPrintColumn kColumns[] = {
    { "SUBAL", u"[수/발]", 0.07 },
    { "TELNO", u"[전화번호]", 0.13 },
    { "NAME", u"[이름]", 0.11 },
    { "OFFICE", u"[회사]", 0.15 },
    { "TIMES", u"[통화시간]", 0.08 },
    { "CSTIME", u"[통화시각]", 0.15 },
    { "DOC", u"주요내용", 0.31 },
};
} // namespace

TCtiLogReport::TCtiLogReport(const db::CursorTableModel &rows, QString period, QDate printDate)
    : m_rows(rows)
    , m_period(std::move(period))
    , m_date(printDate)
{
}

int TCtiLogReport::print(QPagedPaintDevice &device) const
{
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&device);
    if (!p.isActive()) {
        return 0;
    }
    const QRect page = p.viewport();
    const double mm = page.width() / 297.0;
    const int left = int(15 * mm), right = page.width() - int(15 * mm);
    const int top = int(12 * mm), bottom = page.height() - int(12 * mm);
    QFont body(QStringLiteral("NanumGothic"));
    body.setPixelSize(std::max(8, int(3.2 * mm)));
    QFont title = body;
    title.setPixelSize(int(6 * mm));
    title.setBold(true);
    const int line = int(body.pixelSize() * 1.6);
    int pageNo = 0;
    int y = 0;
    auto header = [&] {
        ++pageNo;
        p.setFont(body);
        p.drawText(QRect(left, top, right - left, line), Qt::AlignLeft,
            QStringLiteral("출력일자: ") + m_date.toString(QStringLiteral("yyyy-MM-dd")));
        p.drawText(QRect(left, top, right - left, line), Qt::AlignRight, QStringLiteral("Page No. %1").arg(pageNo));
        p.setFont(title);
        p.drawText(QRect(left, top + line, right - left, line * 2), Qt::AlignHCenter, QStringLiteral("통화내역"));
        p.setFont(body);
        y = top + line * 3;
        p.drawText(QRect(left, y, right - left, line), Qt::AlignLeft, QStringLiteral("기간: ") + m_period);
        y += line * 2;
        int x = left;
        for (const TPrintColumn &c : kColumns) {
            const int w = int((right - left) * c.width);
            p.drawText(QRect(x, y, w, line), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(c.title));
            x += w;
        }
        y += line;
        p.drawLine(left, y, right, y);
    };
    auto footer = [&] {
        p.setFont(body);
        p.drawText(QRect(left, bottom - line, right - left, line), Qt::AlignHCenter, QStringLiteral("Sorvanti 고객 (상세정보)"));
    };
    header();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (y + line > bottom - line * 2) {
            footer();
            device.newPage();
            header();
        }
        int x = left;
        for (const TPrintColumn &c : kColumns) {
            const int w = int((right - left) * c.width);
            const QString text = m_rows.data(m_rows.index(r, m_rows.columnIndex(QLatin1String(c.field)))).toString();
            p.drawText(QRect(x, y, w - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                p.fontMetrics().elidedText(text, Qt::ElideRight, w - 4));
            x += w;
        }
        y += line;
        p.drawLine(left, y, right, y);
    }
    footer();
    return pageNo;
}
