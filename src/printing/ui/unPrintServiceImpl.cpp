/*
 * Answers the program's print commands by gathering settings and rows into a job and handing that
 * to the preview. The environment is asked for through m_env at the time of a print, so a change
 * of settings reaches the next one. Memo and cash prints work on rows made beforehand, while the
 * customer list and detail prints give the job a database to read from. m_setup and m_titles are
 * shared between prints and dialogs, so several methods load the saved values again before using
 * them.
 */
#include "unPrintServiceImpl.h"

#include "unCustomerList.h"
#include "dbRowSet.h"
#include "unMemoReports.h"
#include "unPrintJobs.h"
#include "unPrintPreview.h"
#include "unPrnCashMode.h"
#include "unPrnCfg.h"
#include "unPrnmode.h"
#include "unReportPaint.h"

#include <QMessageBox>

#include <memory>

TPrintServiceImpl::TPrintServiceImpl(std::function<TPrintServiceEnv()> env)
    : m_env(std::move(env))
{
}

bool TPrintServiceImpl::Offers(Report report) const
{
    switch (report) {
    case Report::ListModes:
    case Report::CustomerDetail:
    case Report::MemoList:
    case Report::SingleMemo:
    case Report::Cash:
        return true;
    // On offer once setCallsPrinter has been given a function; without one PrintCalls does
    // nothing.
    case Report::CallLog:
        return bool(m_callsPrinter);
    case Report::UserLayout:
        break;
    }
    return false;
}

namespace
{
// A job over rows the caller already holds.
TPrintJob RowsJob(TReport report, std::vector<TDataRow> rows)
{
    // The source takes the rows over by move, so the job owns them and stays usable for as long as
    // the preview asks for pages.
    TPrintJob job;
    job.report = std::move(report);
    job.sources.push_back(std::make_unique<TRowVectorSource>(std::move(rows)));
    return job;
}
} // namespace

void TPrintServiceImpl::PrintMemoList(QWidget *owner, const QString &name, const QString &office, db::RowSet &memos)
{
    LoadPrintSetup(m_setup, true, m_env().ctx); // the margins as last saved
    TPrintJob job = RowsJob(BuildMemoListReport(m_setup, name, office), ModelRows(memos));
    PreviewPrintJob(owner, job);
}

void TPrintServiceImpl::PrintSingleMemo(QWidget *owner, const QString &name, const QString &office, const QString &text)
{
    TPrintJob job = RowsJob(BuildSingleMemoReport(name, office), MemoParagraphRows(text));
    PreviewPrintJob(owner, job);
}

void TPrintServiceImpl::PrintCash(QWidget *owner, db::RowSet &cash, const TCashReportInfo &info)
{
    // The dialog has its own block: both answers are read while it exists, and it is gone before
    // the preview opens. Any choice but 1 prints nothing.
    bool monthSums = true;
    {
        TfrmPrn_cash_mode dialog(owner);
        dialog.exec();
        if (dialog.choice() != 1) {
            return;
        }
        monthSums = dialog.monthSums();
    }
    TPrintJob job = RowsJob(BuildCashReport(info, monthSums), ModelRows(cash));
    PreviewPrintJob(owner, job);
}

void TPrintServiceImpl::PrintFromList(QWidget *owner, TCustomerList &list)
{
    const TPrintServiceEnv env = m_env();
    TPrintChooserEnv chooserEnv { env.ctx, &m_setup, &m_titles, env.userName, env.userAdd11, env.userAdd12 };
    int mode = TfrmPrnmode::kClosed;
    int target = 0;
    TSenderLabel sender;
    {
        TfrmPrnmode chooser(chooserEnv, owner);
        chooser.exec();
        mode = chooser.PrintMode();
        target = chooser.PrintTarget();
        sender = chooser.senderLabel();
    }
    if (mode == TfrmPrnmode::kClosed || mode == TfrmPrnmode::kUserLayout) {
        return;
    }
    TPrintJobEnv jobEnv;
    // Copied after the chooser has closed, because it was given pointers to m_setup and m_titles
    // and the job has to see what it left there. The reload for the sender label goes into this
    // copy and leaves the shared record alone.
    jobEnv.list.setup = m_setup;
    if (mode == TfrmPrnmode::kSenderLabel) {
        LoadPrintSetup(jobEnv.list.setup, true, env.ctx); // the sender label reads the saved values
    }
    jobEnv.list.titles = m_titles;
    jobEnv.list.fieldTitle = env.fieldTitle;
    jobEnv.list.hiddenShow = list.settings().hiddenShow || env.hiddenShow;
    jobEnv.list.photoFolder = env.photoFolder;
    jobEnv.sender = sender;
    // The sender label needs neither the list's last statement nor a selection, so this check and
    // the next let it through. The other modes stop here when the list has run no statement yet.
    if (mode != TfrmPrnmode::kSenderLabel && list.lastStatement().sql.isEmpty()) {
        QMessageBox::information(owner, QStringLiteral("프린트"), QString::fromUtf16(kMsgNoPrintData));
        return;
    }
    if (TPrintTarget(target) == TPrintTarget::Selected && list.selection().isEmpty()
        && mode != TfrmPrnmode::kSenderLabel) {
        QMessageBox::information(owner, QStringLiteral("프린트"), QString::fromUtf16(kMsgNoPrintData));
        return;
    }
    TPrintJob job = MakeListPrintJob(mode, TPrintTarget(target), list.context().db, list.lastStatement(),
        list.selection().keys(), jobEnv);
    PreviewPrintJob(owner, job);
}

void TPrintServiceImpl::PrintCustomerDetail(
    QWidget *owner, TDbContext &ctx, const QString &oid, const TDetailCaptions &captions)
{
    if (oid.trimmed().isEmpty()) {
        QMessageBox::information(owner, QStringLiteral("프린트"), QString::fromUtf16(kMsgNoPrintData));
        return;
    }
    const TPrintServiceEnv env = m_env();
    LoadPrintSetup(m_setup, true, env.ctx);
    LoadPrintTitles(m_titles, env.ctx);
    // The record form's own captions stand for the fields they name.
    const QHash<QString, QString> own {
        { QStringLiteral("OFFICE"), captions.office },
        { QStringLiteral("BRANCH"), captions.branch },
        { QStringLiteral("DUTY"), captions.duty },
        { QStringLiteral("UPMOO"), captions.upmoo },
        { QStringLiteral("SEEKSTR"), captions.seekstr },
        { QStringLiteral("DDNAME"), captions.ddname },
        { QStringLiteral("EXT1"), captions.userDate[0] },
        { QStringLiteral("EXT2"), captions.userDate[1] },
        { QStringLiteral("EXTSTR1"), captions.userField[0] },
        { QStringLiteral("EXTSTR2"), captions.userField[1] },
        { QStringLiteral("EXTSTR3"), captions.userField[2] },
        { QStringLiteral("EXTSTR4"), captions.userField[3] },
        { QStringLiteral("EXTSTR5"), captions.userField[4] },
    };
    TPrintJobEnv jobEnv;
    jobEnv.list.setup = m_setup;
    jobEnv.list.titles = m_titles;
    // Holds copies, so it does not depend on this method's locals. The form's caption wins, then
    // the program's title if such a function was given, else an empty text: with captions.duty
    // empty, DUTY gets whatever fallback answers.
    jobEnv.list.fieldTitle = [own, fallback = env.fieldTitle](const QString &field) {
        const QString mine = own.value(field);
        return !mine.isEmpty() ? mine : fallback ? fallback(field) : QString();
    };
    jobEnv.list.hiddenShow = env.hiddenShow;
    jobEnv.list.photoFolder = env.photoFolder;
    TPrintJob job = MakeCustomerDetailJob(ctx.db, oid.trimmed(), jobEnv);
    PreviewPrintJob(owner, job);
}

void TPrintServiceImpl::ShowMarginsDialog(QWidget *owner)
{
    TfrmPrnCfg dialog(m_setup, m_env().ctx, owner);
    dialog.exec();
}

void TPrintServiceImpl::PrintCalls(QWidget *owner, db::RowSet &calls, const QString &period)
{
    if (m_callsPrinter) {
        LoadPrintSetup(m_setup, true, m_env().ctx); // the margins as last saved
        m_callsPrinter(owner, calls, period, m_setup[kPrnGeneral]);
    }
}

TPrintServiceImpl &RegisterPrintService(std::function<TPrintServiceEnv()> env)
{
    // Keeps the service alive for the run. A second call destroys the earlier object, so a
    // reference from the first call must not be used after it.
    static std::unique_ptr<TPrintServiceImpl> service;
    service = std::make_unique<TPrintServiceImpl>(std::move(env));
    SetPrintService(service.get());
    return *service;
}
