#pragma once
// The printing library's print service: the customer list's print command
// (chooser, then the chosen report's preview) and the record form's detail
// print. RegisterPrintService makes it the process-wide service.

#include "unPrintService.h"
#include "unPrintSetup.h"

#include <functional>

// What a print reads of the running program, asked at every print.
struct TPrintServiceEnv {
    TSettingsContext ctx;
    std::function<QString(const QString &field)> fieldTitle;
    bool hiddenShow = false;
    QString photoFolder;
    QString userName, userAdd11, userAdd12;
};

class TPrintServiceImpl : public IPrintService
{
public:
    explicit TPrintServiceImpl(std::function<TPrintServiceEnv()> env);

    bool Offers(Report report) const override;
    void PrintFromList(QWidget *owner, TCustomerList &list) override;
    void PrintCustomerDetail(QWidget *owner, TDbContext &ctx, const QString &oid, const TDetailCaptions &captions) override;
    void PrintMemoList(QWidget *owner, const QString &name, const QString &office, db::RowSet &memos) override;
    void PrintSingleMemo(QWidget *owner, const QString &name, const QString &office, const QString &text) override;
    // Asks whether to print the month sums ("출력방식 선택"), then the ledger.
    void PrintCash(QWidget *owner, db::RowSet &cash, const TCashReportInfo &info) override;
    // Through the call log's report, which the program hands in (the call
    // log stands beside this library); offered once it has.
    void PrintCalls(QWidget *owner, db::RowSet &calls, const QString &period) override;
    using TCallsPrinter = std::function<void(QWidget *, db::RowSet &, const QString &, const TPrintSetupRecord &)>;
    void setCallsPrinter(TCallsPrinter printer) { m_callsPrinter = std::move(printer); }

    // The margins dialog of the main menu.
    void ShowMarginsDialog(QWidget *owner);
    TPrintSetup &sharedSetup() { return m_setup; }

private:
    std::function<TPrintServiceEnv()> m_env;
    TPrintSetup m_setup = DefaultPrintSetup(); // the shared record the dialogs edit
    TPrintTitles m_titles;
    TCallsPrinter m_callsPrinter;
};

// Registers the service for the run (SetPrintService) and answers it.
TPrintServiceImpl &RegisterPrintService(std::function<TPrintServiceEnv()> env);
