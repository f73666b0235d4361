#pragma once
// Start with the desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/Vudovor.desktop, by default under ~/.config),
// the Linux place of the old per-user Run value.

#include <QString>

inline constexpr char kAutostartFileName[] = "Vudovor.desktop";

// The entry's full path (the folder need not exist).
QString AutostartEntryPath();

// On: writes the entry starting `programPath` (empty: this program's file);
// off: removes it. Errors are logged, never reported to the user; removing a
// missing entry changes nothing.
void SetAutoStart(bool on, const QString &programPath = {});
