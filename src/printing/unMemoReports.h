#pragma once
// The small fixed reports over rows a form already holds: the customer memo
// list, one memo's whole text, and the income and expense ledger with its
// month sums.

#include "unPrintService.h"
#include "unPrintSetup.h"
#include "unReport.h"

#include <vector>

namespace db
{
class CursorTableModel;
}

// The rows of a grid's model as report rows, every row fetched first, in the
// order shown, each cell as the grid shows it.
std::vector<TDataRow> ModelRows(db::CursorTableModel &model);

// The memos (ADDRMEMO rows) under the title (the customer's name, or
// "간편메모란 리스트" when empty) with the customer's office; the page margins
// and the data font of the general print setup.
TReport BuildMemoListReport(const TPrintSetup &setup, const QString &title, const QString &office);

// One memo: its paragraphs as rows (field LINE), so a long memo flows on to
// the next page.
std::vector<TDataRow> MemoParagraphRows(const QString &text);
TReport BuildSingleMemoReport(const QString &name, const QString &office);

// The income and expense rows (CASH rows in date order) with a group a month;
// the month footer "월별 합계" only with monthSums. An amount of "0" prints
// empty.
TReport BuildCashReport(const TCashReportInfo &info, bool monthSums);
// The period line of the ledger: "출력구간: yyyy-mm-dd 부터 yyyy-mm-dd 까지".
QString CashPeriodText(const TCashReportInfo &info);
