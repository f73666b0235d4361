// Vudovor: the customer-management program of the office.
#include "dbEnvironment.h"
#include "unAddrmain.h"
#include "unStartupRun.h"
#include "unTelephonyLink.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before the client library loads its configuration: the embedded engine
    // must run so that Labelsmith and Agendix can open the same local file.
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vudovor"));

    TProgramParts parts;
    parts.startTelephony = [](TDm &dm, TfrmAddrmain &window) -> std::unique_ptr<QObject> {
        auto link = std::make_unique<TTelephonyLink>(dm, &window, window.callerPanelArea(),
                                                     [w = &window] { return w->inTray(); });
        link->start();
        return link;
    };
    return RunVudovor(app, parts);
}
