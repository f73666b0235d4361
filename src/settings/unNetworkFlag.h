#pragma once
// The per-user "is_network" value the old platform kept under the maker's
// key of the user registry. Here it is the maker's file in the user's
// configuration folder ($XDG_CONFIG_HOME/Velmora/Velmora.ini, section
// "Software"). Nothing reads it back: the load always sets 1, so 1 is what
// the save writes.

#include <QString>

QString NetworkFlagFilePath();

// Sets the flag to 1 without reading the file.
void LoadNetworkFlag(int &isNetwork);
// Writes the flag; a failure is logged, never reported.
void SaveNetworkFlag(int isNetwork);
