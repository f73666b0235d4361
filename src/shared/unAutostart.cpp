#include "unAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcAutostart, "vudovor.shared.autostart")

namespace {

QString configHome()
{
    // The XDG rule: a relative value of the variable is to be ignored.
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env)) {
        return env;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

// A quoted argument of an Exec line: inside the quotes ", `, $ and \ take a
// backslash, and a literal % is doubled, so no path can add arguments or
// field codes.
QString quoteExecArgument(const QString &arg)
{
    QString out;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            out += QLatin1Char('%');
        }
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace

QString AutostartEntryPath()
{
    return configHome() + QStringLiteral("/autostart/") + QLatin1String(kAutostartFileName);
}

void SetAutoStart(bool on, const QString &programPath)
{
    const QString path = AutostartEntryPath();
    if (!on) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            qCWarning(lcAutostart) << "cannot remove" << path;
        }
        return;
    }
    // A line break in the path would start a new key of the entry.
    if (programPath.contains(QLatin1Char('\n')) || programPath.contains(QLatin1Char('\r'))
        || programPath.contains(QChar(0))) {
        qCWarning(lcAutostart) << "program path unusable for autostart";
        return;
    }
    const QString program = programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    QString exec = quoteExecArgument(QFileInfo(program).absoluteFilePath());
    // Exec values escape a backslash once more as a string value.
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vudovor\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    const QByteArray bytes = entry.toUtf8(); // desktop entries are UTF-8
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        qCWarning(lcAutostart) << "cannot write" << path << f.errorString();
    }
}
