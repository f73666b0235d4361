#include "unSettingsContext.h"

#include "unPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The entry of `folder` whose name equals `name` ignoring case; `name` itself
// when there is none (or an exact match exists).
QString onDiskName(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || QFileInfo::exists(folder + QLatin1Char('/') + name)) {
        return name;
    }
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return name;
}

} // namespace

QString TSettingsContext::programPath(const QString &relative) const
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = programFolder;
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String(".")) {
            continue;
        }
        path += onDiskName(path, parts[i]);
        if (i + 1 < parts.size()) {
            path += QLatin1Char('/');
        }
    }
    if (rel.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

QString TSettingsContext::systemFile(const QString &fileName) const
{
    return programPath(QStringLiteral("system/") + fileName);
}

TSettingsContext TSettingsContext::current()
{
    TSettingsContext ctx;
    ctx.programFolder = WritableRoot();
    ctx.clock = [] { return QDateTime::currentDateTime(); };
    ctx.portable = [] { return IsPortableMode(); };
    return ctx;
}
