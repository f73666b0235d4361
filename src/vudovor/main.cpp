// Vudovor: the customer-management program of the office.
#include "dbEnvironment.h"
#include "unStartupRun.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before the client library loads its configuration: the embedded engine
    // must run so that Labelsmith and Agendix can open the same local file.
    db::PrepareClientEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vudovor"));
    return RunVudovor(app);
}
