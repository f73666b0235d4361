#pragma once
// How the customer list and the record editor print without depending on the
// printing library: the library registers its service at start-up
// (SetPrintService) and the callers go through PrintService(), which is null
// until then. A null service, or one that does not offer a report, greys the
// caller's print command for it.

#include "unDbFunctions.h"

#include <QDate>
#include <QString>

class QWidget;
class TCustomerList;

namespace db
{
class RowSet;
}

// The record form's own field captions, which the detail report takes over
// (the user may have renamed the fields).
struct TDetailCaptions {
    QString office, branch, duty, upmoo, seekstr, ddname;
    QString userDate[2];
    QString userField[5];
};

// The sums and period the cash report shows beside its rows.
struct TCashReportInfo {
    QDate from, to;
    QString inMoney, outMoney, balance; // the texts of the caller's sum labels
};

class IPrintService
{
public:
    enum class Report {
        ListModes, // the list's print command (the chooser and its modes)
        CustomerDetail, // one customer a page
        UserLayout, // the user's own layouts
        MemoList,
        SingleMemo,
        Cash,
        CallLog, // the record form's calls of one customer
    };

    virtual ~IPrintService() = default;
    virtual bool Offers(Report report) const = 0;

    // The list's print command: the print-mode chooser, then the chosen
    // report over the list's listing, its "☞" marks or its block selection.
    virtual void PrintFromList(QWidget *owner, TCustomerList &list) = 0;
    // The record form's print: the detail report of the customer with this
    // key, with the form's captions. Says "출력할 자료가 없습니다." for an
    // empty key.
    virtual void PrintCustomerDetail(
        QWidget *owner, TDbContext &ctx, const QString &oid, const TDetailCaptions &captions)
        = 0;

    // The record form's user-layout panel shows only when a default layout
    // exists; the print asks for a layout and prints the customer with it.
    virtual bool HasDefaultUserLayout() const { return false; }
    virtual void PrintUserLayout(QWidget *owner, TDbContext &ctx, const QString &oid)
    {
        Q_UNUSED(owner)
        Q_UNUSED(ctx)
        Q_UNUSED(oid)
    }
    // The memo list of one customer (the rows in the order shown).
    virtual void PrintMemoList(QWidget *owner, const QString &name, const QString &office, db::RowSet &memos)
    {
        Q_UNUSED(owner)
        Q_UNUSED(name)
        Q_UNUSED(office)
        Q_UNUSED(memos)
    }
    // One memo's whole text.
    virtual void PrintSingleMemo(QWidget *owner, const QString &name, const QString &office, const QString &text)
    {
        Q_UNUSED(owner)
        Q_UNUSED(name)
        Q_UNUSED(office)
        Q_UNUSED(text)
    }
    // The income and expense rows of one customer.
    virtual void PrintCash(QWidget *owner, db::RowSet &cash, const TCashReportInfo &info)
    {
        Q_UNUSED(owner)
        Q_UNUSED(cash)
        Q_UNUSED(info)
    }
    // The calls of one customer as the call log prints them, under the
    // period searched ("%s 부터 %s 까지", "yyyy-mm-dd hh:nn:ss").
    virtual void PrintCalls(QWidget *owner, db::RowSet &calls, const QString &period)
    {
        Q_UNUSED(owner)
        Q_UNUSED(calls)
        Q_UNUSED(period)
    }
};

IPrintService *PrintService();
void SetPrintService(IPrintService *service);
// True when a service is registered and offers the report.
bool PrintOffered(IPrintService::Report report);
