/*
 * Turns names relative to the program folder into full paths and builds the running program's
 * context from the real root, clock and portable check.
 */
#include "unSettingsContext.h"

#include "unPaths.h"

#include <QDir>
#include <QFileInfo>

QString TSettingsContext::programPath(const QString &relative) const
{
    QString base = programFolder;
    // BaseSystemFile sets a folder that may lack the final slash.
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    return JoinCaseBlind(base, relative);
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
