#include "dbEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace db
{

namespace
{

    // The installed firebird.conf without its ServerMode, then ours: the other
    // settings an administrator made (authentication, ports) still apply.
    QByteArray confText(const QString &root)
    {
        QByteArray text;
        QFile system(root + QStringLiteral("/firebird.conf"));
        if (system.open(QIODevice::ReadOnly)) {
            static const QRegularExpression serverMode(
                QStringLiteral("^\\s*ServerMode\\s*="), QRegularExpression::CaseInsensitiveOption);
            for (const QByteArray &line : system.readAll().split('\n')) {
                if (!serverMode.match(QString::fromLatin1(line)).hasMatch()) {
                    text += line + '\n';
                }
            }
        }
        text += "\n# Written by Vudovor: several programs share one local database file.\n";
        text += "ServerMode = SuperClassic\n";
        return text;
    }

    bool writeIfChanged(const QString &path, const QByteArray &bytes)
    {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) {
            return true;
        }
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    }

    bool linkInto(const QString &folder, const QString &root, const QString &name)
    {
        const QString target = QFileInfo(root + u'/' + name).canonicalFilePath();
        const QString link = folder + u'/' + name;
        if (target.isEmpty()) {
            return true; // the installation lacks it; the engine then does without
        }
        if (QFileInfo(link).symLinkTarget() == target) {
            return true;
        }
        QFile::remove(link);
        return QFile::link(target, link);
    }

    // The character-set module must be a real file under our root: the engine
    // finds it as $(root)/intl/libfbintl.so, and a symbolic link resolves to a
    // name that no longer matches its registry ("CHARACTER SET ... is not installed").
    bool copyInto(const QString &folder, const QString &root, const QString &relative)
    {
        const QFileInfo source(root + u'/' + relative);
        const QString target = folder + u'/' + relative;
        const QFileInfo existing(target);
        if (!source.exists()) {
            return true;
        }
        if (existing.exists() && !existing.isSymLink() && existing.size() == source.size()
            && existing.lastModified() >= source.lastModified()) {
            return true;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Two programs starting at once each copy under a name of their own.
    const QString temp = target + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
        QFile::remove(temp);
        if (!QFile::copy(source.filePath(), temp)) {
            return false;
        }
        QFile::remove(target);
        return QFile::rename(temp, target);
    }

} // namespace

QString PrepareClientEnvironment(const ClientEnvironment &env)
{
    static QString prepared;
    static bool done = false;
    if (done) {
        return prepared;
    }
    done = true;

    QString folder = env.configFolder;
    if (folder.isEmpty()) {
        // A folder of the user's own, not a guessable name in /tmp that
        // another account could plant first.
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/vudovor/firebird");
    }
    if (!QDir().mkpath(folder)) {
        return {};
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    bool ok = writeIfChanged(folder + QStringLiteral("/firebird.conf"), confText(env.firebirdRoot));
    for (const char *name :
        { "firebird.msg", "plugins.conf", "databases.conf", "fbtrace.conf", "plugins", "UDF" }) {
        ok = linkInto(folder, env.firebirdRoot, QString::fromLatin1(name)) && ok;
    }
    if (QFileInfo(folder + QStringLiteral("/intl")).isSymLink()) {
        QFile::remove(folder + QStringLiteral("/intl"));
    }
    ok = copyInto(folder, env.firebirdRoot, QStringLiteral("intl/libfbintl.so")) && ok;
    if (!ok) {
        return {};
    }
    qputenv("FIREBIRD", QFile::encodeName(folder));
    prepared = folder;
    return prepared;
}

} // namespace db
