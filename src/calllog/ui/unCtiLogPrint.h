#pragma once
// The print of the call list: A4 landscape, one line a call under a header
// with the period, drawn with a painter on any paged device (the print
// preview, a printer or a PDF file).

#include <QDate>
#include <QString>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
namespace db
{
class CursorTableModel;
}

class TCtiLogReport
{
public:
    TCtiLogReport(const db::CursorTableModel &rows, QString period, QDate printDate);
    // Pages the rows onto the device; answers the number of pages.
    int print(QPagedPaintDevice &device) const;

private:
    const db::CursorTableModel &m_rows;
    QString m_period;
    QDate m_date;
};
