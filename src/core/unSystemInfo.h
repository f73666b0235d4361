#pragma once
// The texts of the system information dialog and the names of drive bus types.

#include <QString>

// "Unknow", "Scsi", "Atapi", "Ata", "1394", "Ssa", "Fibre", "Usb" for 0 to 7,
// "알수 없음" for any other value.
QString DriveBusTypeName(int busType);

struct TSystemInfoLines {
    QString system;      // "System:  <name of the system>"
    QString version;     // "Version: <version>"
    QString build;       // "Build:  <kernel>"
    QString info;        // "System Info:  '<kernel type and architecture>'"
    QString driveType;   // bus type name of the program's drive
    QString appDataPath; // the user's application data folder
};

// From QSysInfo and the environment; the bus type is the caller's (DriveBusType).
TSystemInfoLines SystemInfoLines(int programDriveBusType);
