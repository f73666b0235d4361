// Vudovor: the customer-management program of the office.
#include "dbEnvironment.h"
#include "unAddrmain.h"
#include "unCallLog.h"
#include "unConcerns.h"
#include "unDm.h"
#include "unListdata.h"
#include "unStartupRun.h"
#include "unTelephonyLink.h"

#include <QApplication>
#include <QPointer>

namespace {

// The link of this run, once the main window's first show has made it.
QPointer<TTelephonyLink> g_link;

// Ties a saved customer's earlier calls to him, with the call-log writer of
// the telephony settings as they are now.
void LinkEarlierCalls(TDm &dm, const QString &oid, const QString &name, const QString &office,
                      const QString &concern1, const QString &concern2, const QStringList &numbers)
{
    TTelephonyContext ctx;
    ctx.db = dm.fdbAddr;
    ctx.user = dm.SessionUser.ownerScope();
    LoadCtiInfo(ctx.cti, dm.context());
    TCallState state;
    TCallLogWriter writer(ctx, state);
    writer.LinkCallsToCustomer(oid, name, office, numbers, concern1, concern2);
}

void RegisterForms(TDm &dm)
{
    RegisterCustomerListForm([&dm] {
        TListFormEnv env = ListFormEnvFromDm(dm);
        env.carry = &dm.NewCustomerCarry;
        env.offerNewRecord = [](const QString &number) {
            if (g_link) {
                g_link->display().ShowNewNumberPrompt(number);
            }
        };
        env.callLinker = [&dm](const QString &oid, const QString &name, const QString &office,
                               const QString &concern1, const QString &concern2, const QStringList &numbers) {
            LinkEarlierCalls(dm, oid, name, office, concern1, concern2, numbers);
        };
        return env;
    });
    RegisterConcernsDialog([&dm] { return dm.dbContext(); });
}

} // namespace

int main(int argc, char **argv)
{
    // Before the client library loads its configuration: the embedded engine
    // must run so that Labelsmith and Agendix can open the same local file.
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vudovor"));

    TProgramParts parts;
    parts.registerWorkForms = &RegisterForms;
    parts.startTelephony = [](TDm &dm, TfrmAddrmain &window) -> std::unique_ptr<QObject> {
        auto link = std::make_unique<TTelephonyLink>(dm, &window, window.callerPanelArea(),
                                                     [w = &window] { return w->inTray(); });
        link->start();
        g_link = link.get();
        return link;
    };
    return RunVudovor(app, parts);
}
