/*
 * Saves the network flag to a per-user ini file; loading sets a constant instead.
 */
#include "unNetworkFlag.h"

#include "unIniFile.h"

#include <QDir>

QString NetworkFlagFilePath()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls back to ~/.config, keeping the path
    // independent of the current folder.
    const QString home = !env.isEmpty() && QDir::isAbsolutePath(env) ? env : QDir::homePath() + QStringLiteral("/.config");
    return home + QStringLiteral("/Velmora/Velmora.ini");
}

void LoadNetworkFlag(int &isNetwork)
{
    isNetwork = 1;
}

void SaveNetworkFlag(int isNetwork)
{
    TIniFile ini(NetworkFlagFilePath());
    ini.writeInteger(QStringLiteral("Software"), QStringLiteral("is_network"), isNetwork);
    ini.updateFile();
}
