/*
 * Builds the display lines of the system information dialog from QSysInfo, the environment and a
 * bus type the caller has found out. Nothing is kept between calls.
 */
#include "unSystemInfo.h"

#include <QDir>
#include <QSysInfo>

QString DriveBusTypeName(int busType)
{
    static const char *const names[] = {"Unknow", "Scsi", "Atapi", "Ata", "1394", "Ssa", "Fibre", "Usb"};
    // The bounds match the eight names above; the test must come before the array access, and
    // negative values end here too.
    if (busType < 0 || busType > 7) {
        return QStringLiteral("알수 없음");
    }
    return QString::fromLatin1(names[busType]);
}

TSystemInfoLines SystemInfoLines(int programDriveBusType)
{
    TSystemInfoLines lines;
    const QString name = QSysInfo::prettyProductName();
    lines.system = QStringLiteral("System:  ") + (name.isEmpty() ? QStringLiteral("Unknown") : name);
    lines.version = QStringLiteral("Version: ") + QSysInfo::productVersion();
    lines.build = QStringLiteral("Build:  ") + QSysInfo::kernelVersion();
    lines.info = QStringLiteral("System Info:  '") + QSysInfo::kernelType() + QLatin1Char(' ')
        + QSysInfo::currentCpuArchitecture() + QLatin1Char('\'');
    lines.driveType = DriveBusTypeName(programDriveBusType);
    // The folder where programs keep their per-user settings (XDG), the
    // counterpart of the old platform's roaming application data.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset and an empty XDG_CONFIG_HOME are treated alike. With no home path either, the
    // folder stays empty.
    if (config.isEmpty() && !QDir::homePath().isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    // Longer paths are cut to their first 260 characters.
    lines.appDataPath = config.left(260);
    return lines;
}
