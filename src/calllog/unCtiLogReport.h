#pragma once
// The call log's prints as band reports: the list of calls under the period
// it was searched for, and the item statistics with their chart and the
// counts in two columns.

#include "unCtiStatistics.h"
#include "unPrintSetup.h"
#include "unPrintSource.h"
#include "unReport.h"

#include <QImage>

namespace db
{
class CursorTableModel;
}

#include <functional>

// The log's statement run again on a cursor of its own (the grid holds only
// the rows it shows), with the talk time of each row filled in.
class TCtiLogPrintSource : public IReportSource
{
public:
    TCtiLogPrintSource(db::Database db, const QString &sql, const QVariantList &params);
    void restart() override { m_rows.restart(); }
    bool next(TDataRow &row) override;
    QString error() const override { return m_rows.error(); }

private:
    TStatementSource m_rows;
};

// Rows a grid holds (CTI rows), each with its talk time as TIMES.
std::vector<TDataRow> CallRowsForPrint(db::CursorTableModel &rows);

// "통화내역", A4 landscape; the general print setup's margins as `general`
// gives them at the start of every run. An empty list prints its header
// and footer.
TReport BuildCtiLogReport(const QString &period, std::function<TPrintSetupRecord()> general);

// The counts as report rows: NO (from 1), ITEMTITLE, ITEMCOUNT.
std::vector<TDataRow> StatCountRows(const QList<TStatCount> &counts);
// "데이타 (그래프)  출력", A4 portrait: the title and the chart on the first
// page, then the counts flowing down two columns 4 mm apart, the office at
// the foot of every page.
TReport BuildCtiChartReport(const QString &title, const QString &office, const QImage &chart);
// The chart's place on the first page, in millimetres (width, height).
inline constexpr double kChartReportWidthMm = 180.0, kChartReportHeightMm = 100.0;
