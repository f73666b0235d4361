/*
 * Redirects VUDOVOR_HOME to a temporary folder on construction and puts the former state back on
 * destruction; the file helpers work below that folder.
 */
#include "scratchroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScratchRoot::ScratchRoot()
{
    // An unset variable and an empty one both read as empty bytes, so whether it was set is kept
    // apart.
    m_hadHome = qEnvironmentVariableIsSet("VUDOVOR_HOME");
    m_oldHome = qgetenv("VUDOVOR_HOME");
    qputenv("VUDOVOR_HOME", m_dir.path().toLocal8Bit());
}

ScratchRoot::~ScratchRoot()
{
    if (m_hadHome) {
        qputenv("VUDOVOR_HOME", m_oldHome);
    } else {
        qunsetenv("VUDOVOR_HOME");
    }
}

void ScratchRoot::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
}

QByteArray ScratchRoot::read(const QString &relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
