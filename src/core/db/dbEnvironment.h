#pragma once
// The client library's environment, set up before the first Firebird call.
//
// Firebird 3's embedded engine runs as SuperServer by default and then refuses
// a second process on the same local file ("Database already opened with
// engine instance, incompatible with current"). The product's programs share
// addrdb.fdb (Vudovor and Labelsmith at once), so they run the embedded engine
// as SuperClassic: the library reads firebird.conf from the folder named by
// the FIREBIRD variable, and we point that at a folder of our own holding a
// firebird.conf with "ServerMode = SuperClassic" beside the message file and
// the other configuration files of the installed client. Plugins, character
// sets and the lock folder keep the paths compiled into the Debian build.

#include <QString>

namespace db
{

struct ClientEnvironment {
    // Where the product's configuration folder is written; empty:
    // ~/.cache/vudovor/firebird (the user's cache folder).
    QString configFolder;
    // The installed client's configuration folder, whose firebird.msg,
    // plugins.conf and databases.conf are linked into ours.
    QString firebirdRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
};

// Writes the configuration folder and sets FIREBIRD. Call it first in main(),
// before anything touches the database; a second call does nothing. Returns
// the folder used, or an empty text when it could not be written (the engine
// then runs with the installed configuration and still opens files, one
// process at a time).
QString PrepareClientEnvironment(const ClientEnvironment &env = {});

} // namespace db
