// Upgrade: installs a newer version from the update server. Vudovor starts
// it without arguments and ends; the account and the key that archives are
// checked against come from version.ini.
#include "unPaths.h"
#include "unSettingsContext.h"
#include "unUpdateCheck.h"
#include "unUpgrade_main.h"
#include "unVersionInfo.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf16(u"업그레이드"));

    const TSettingsContext ctx = TSettingsContext::current();
    TVersionInfo info;
    LoadVersionInfo(info, ctx);
    TUpgradeConfig config;
    config.account = UpdateAccount(info);
    config.installedVersion = info.version;
    config.publicKey = info.public_key;
    config.workFolder = ctx.programPath(QStringLiteral("Temp"));
    config.installFolder = ProgramFolder();
    config.dataFolder = ctx.programFolder;

    TfrmUpgrade_main window(config);
    window.show();
    return QApplication::exec();
}
