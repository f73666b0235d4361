// Vudovor: the customer-management program of the office.
#include "unStartupRun.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vudovor"));
    return RunVudovor(app);
}
