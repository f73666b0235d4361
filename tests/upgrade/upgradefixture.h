#pragma once
// An update server folder made at test time: upgrade.inf, a zip archive
// written with libzip (odd entries included), signed with the project's
// upgrade-sign tool; and an installation with a few old files.

#include "ftpfixture.h"
#include "unUpgradeEngine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <zip.h>

struct ZipEntry {
    QByteArray name;
    QByteArray content;
    unsigned mode = 0100644; // with the file kind, as a Unix zip stores it
};

inline bool WriteZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        return false;
    }
    for (const ZipEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(za, e.content.constData(), zip_uint64_t(e.content.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.mode) << 16);
    }
    return zip_close(za) == 0;
}

inline QString ToolPath()
{
    return qEnvironmentVariable("VUDOVOR_BIN_DIR") + QStringLiteral("/upgrade-sign");
}

// Runs upgrade-sign; its standard output.
inline QByteArray RunSignTool(const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(ToolPath(), args);
    p.waitForFinished(30000);
    if (exitCode) {
        *exitCode = p.exitCode();
    }
    return p.readAllStandardOutput();
}

// A key pair made by the tool: the private key file and the public key text.
struct ToolKeys {
    QString privateKeyFile;
    QString publicKey;
};

inline ToolKeys MakeKeys(const QTemporaryDir &dir, const QString &name)
{
    ToolKeys k;
    k.privateKeyFile = dir.filePath(name);
    const QByteArray out = RunSignTool({QStringLiteral("keygen"), k.privateKeyFile});
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("public_key=")) {
            k.publicKey = QString::fromLatin1(line.mid(11));
        }
    }
    return k;
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Every file under `folder` with its content.
inline std::map<QString, QByteArray> Snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

inline const char kInstalledVersion[] = "Ver:07.01_2006/01/01:0";

// The script of a good update: notes its argument and folder, then checks
// that the files were placed before it runs.
inline const QByteArray kGoodScript = "#!/bin/sh\n"
                                      "echo \"$1\" > \"$1/script-ran\"\n"
                                      "echo \"$2\" >> \"$1/script-ran\"\n"
                                      "pwd >> \"$1/script-ran\"\n"
                                      "grep -q new \"$1/Vudovor\" || exit 3\n";

inline QList<ZipEntry> GoodEntries(const QByteArray &script = kGoodScript)
{
    return {{"Vudovor", "new program", 0100755},
            {"system/Sqls/new.sql", "-- new script"},
            {"upgrade.sh", script, 0100755}};
}

// One prepared update: a server folder, an installation and the work folder.
class UpdateCase {
public:
    UpdateCase()
    {
        m_keys = MakeKeys(m_dir, QStringLiteral("office.key"));
        QDir().mkpath(serverFolder());
        WriteFile(installFolder() + QStringLiteral("/Vudovor"), "old program");
        QFile::setPermissions(installFolder() + QStringLiteral("/Vudovor"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteFile(installFolder() + QStringLiteral("/system/version.ini"), "[VERSION]\r\nversion=old\r\n");
        WriteFile(workFolder() + QStringLiteral("/old-leftover.zip"), "left from before");
        WriteFile(workFolder() + QStringLiteral("/.keep"), "hidden files stay");
    }

    QString serverFolder() const { return m_dir.filePath(QStringLiteral("server")); }
    QString installFolder() const { return m_dir.filePath(QStringLiteral("install")); }
    QString workFolder() const { return m_dir.filePath(QStringLiteral("root/temp")); }
    const ToolKeys &keys() const { return m_keys; }
    const QTemporaryDir &dir() const { return m_dir; }

    void writeList(const QByteArray &list) { WriteFile(serverFolder() + QStringLiteral("/upgrade.inf"), list); }
    // The archive a.zip on the server, signed with the office key unless told otherwise.
    void writeArchive(const QList<ZipEntry> &entries, bool sign = true)
    {
        const QString path = serverFolder() + QStringLiteral("/a.zip");
        ASSERT_TRUE(WriteZip(path, entries));
        if (sign) {
            signArchive(m_keys.privateKeyFile);
        }
    }
    void signArchive(const QString &privateKeyFile)
    {
        int rc = -1;
        RunSignTool({QStringLiteral("sign"), privateKeyFile, serverFolder() + QStringLiteral("/a.zip")}, &rc);
        ASSERT_EQ(rc, 0);
    }
    void prepareGood()
    {
        writeList("Ver:07.02_2007/03/05:0 a.zip\r\nVer:07.03_2008/01/01:0 b.zip\r\n");
        writeArchive(GoodEntries());
    }

    TUpgradeConfig config(const LoopbackFtp &server) const
    {
        TUpgradeConfig c;
        c.account = server.account();
        c.timeouts = ShortTimeouts();
        c.installedVersion = QString::fromLatin1(kInstalledVersion);
        c.publicKey = m_keys.publicKey;
        c.workFolder = workFolder();
        c.installFolder = installFolder();
        c.dataFolder = m_dir.filePath(QStringLiteral("root"));
        return c;
    }

private:
    QTemporaryDir m_dir;
    ToolKeys m_keys;
};
