/*
 * Carries an update from its list text to installed files, through functions a caller runs in
 * turn. FindNewerVersion picks a version and an archive name out of the list, ClearWorkFolder
 * removes the leftovers of an earlier attempt, and UnpackUpgrade turns the archive into a folder
 * plus a list of relative names. TInstallJournal::Install takes that list, saves what it replaces
 * and records what it placed, so that RollBack can undo it in reverse. RunUpgradeScript runs the
 * script that Install leaves out. No signature is checked here, so that check has to come before
 * UnpackUpgrade.
 */
#include "unUpgradeProtocol.h"

#include "unFtpClient.h"
#include "unPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>

#include <zip.h>

#include <filesystem>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcUpgrade, "vudovor.upgrade")

namespace {

constexpr int kPieceChars = 127;
// The count includes the line end: "1.1 a.zip" with its newline is exactly 10 characters and is
// read, without the newline it is 9 and is skipped.
constexpr int kShortestPiece = 10;
constexpr int kMaxWord = 79;
constexpr char kUnpackFolder[] = "upgrade";
constexpr char kBackupFolder[] = "upgrade-backup";

// strncmp over `n` bytes: a piece that ends first is the smaller.
int ComparePiece(const QByteArray &piece, const QByteArray &installed)
{
    // With versions of equal length the cut leaves the archive name out: "2.10 b.zip" against
    // "2.09" compares "2.10" with "2.09" and is greater. An empty installed text gives 0 for any
    // piece, so nothing counts as newer then.
    return piece.left(installed.size()).compare(installed);
}

// A name that may be unpacked: relative, '/'-separated, no step outside.
bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':'))) {
        return false;
    }
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return false;
    }
    for (const QString &part : parts) {
        // Whole parts are compared, so "a..b" passes, while "a/../b" is refused even though it
        // would end up inside the folder.
        if (part == QLatin1String("..") || part == QLatin1String(".")) {
            return false;
        }
        for (QChar c : part) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                return false;
            }
        }
    }
    return true;
}

QString Message(const char16_t *text, const QString &arg = {})
{
    const QString t = QString::fromUtf16(text);
    // QString::arg warns when the text has no place marker, so a text without an argument is
    // returned untouched.
    return arg.isEmpty() ? t : t.arg(arg);
}

bool ReplaceAtomically(const QString &from, const QString &to)
{
    std::error_code ec;
    // This rename replaces an existing target in one step, which QFile::rename refuses to do. The
    // error_code overload reports a failure instead of throwing.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

// `source` copied beside `target` and renamed over it, with `mode` as its
// permissions.
bool PlaceFile(const QString &source, const QString &target, QFileDevice::Permissions mode)
{
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. A leftover of the same name has to go first, since QFile::copy does not overwrite.
    const QString temporary = target + QStringLiteral(".upgrade-new");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        return false;
    }
    // Set before the rename, so the file does not appear under its final name with the permissions
    // of the copy.
    QFile::setPermissions(temporary, mode);
    if (!ReplaceAtomically(temporary, target)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

TListResult FindNewerVersion(const QByteArray &list, const QString &installedVersion)
{
    const QByteArray installed = installedVersion.toLatin1();
    TListResult result;
    qsizetype at = 0;
    while (at < list.size()) {
        // A piece ends after its line end or at 127 characters.
        qsizetype end = list.indexOf('\n', at);
        end = end < 0 ? list.size() : end + 1;
        // A line of 200 characters, line end included, gives pieces of 127 and 73, and the second
        // is judged like a line of its own.
        end = std::min(end, at + kPieceChars);
        const QByteArray piece = list.mid(at, end - at);
        at = end;
        // An equal version is passed over as well. The search stops at the first greater piece,
        // even when a later one is greater still.
        if (piece.size() < kShortestPiece || ComparePiece(piece, installed) <= 0) {
            continue;
        }
        // simplified() drops the line end and joins runs of blanks. value() yields an empty array
        // for a missing word, so both words can be read before their count is checked.
        const QList<QByteArray> words = piece.simplified().split(' ');
        const QString version = QString::fromLatin1(words.value(0));
        const QString archive = QString::fromLatin1(words.value(1));
        if (words.size() < 2 || version.size() > kMaxWord || archive.size() > kMaxWord
            || !TFtpClient::IsPlainRemoteName(archive)) {
            result.verdict = TListVerdict::Damaged;
            return result;
        }
        result.verdict = TListVerdict::Newer;
        result.newer = {version, archive};
        return result;
    }
    return result;
}

QString UnpackFolder(const QString &workFolder)
{
    return QDir(workFolder).filePath(QString::fromLatin1(kUnpackFolder));
}

QString BackupFolder(const QString &workFolder)
{
    return QDir(workFolder).filePath(QString::fromLatin1(kBackupFolder));
}

bool ClearWorkFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &tree : {UnpackFolder(folder), BackupFolder(folder)}) {
        if (QFileInfo::exists(tree) && !QDir(tree).removeRecursively()) {
            return false;
        }
    }
    // Folders are not part of the filter, so subfolders other than the two trees removed above
    // stay.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : files) {
        if (f.fileName().startsWith(QLatin1Char('.'))) {
            continue;
        }
        if (!QFile::remove(f.absoluteFilePath())) {
            qCWarning(lcUpgrade) << "cannot delete" << f.absoluteFilePath();
            return false;
        }
    }
    return true;
}

TUnpackResult UnpackUpgrade(const QString &archivePath, const QString &folder,
                            const std::function<void(const QString &)> &onEntry)
{
    TUnpackResult r;
    // A folder that does not exist counts as removed. Emptying it matters later: files are opened
    // with NewOnly, which fails on a leftover of the same name.
    if (!QDir(folder).removeRecursively() && QFileInfo::exists(folder)) {
        r.message = Message(u"작업 폴더를 비울 수 없습니다: %1", folder);
        return r;
    }
    QDir().mkpath(folder);
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        r.message = Message(u"업데이트 파일이 손상되어 풀 수 없습니다.");
        return r;
    }
    // Common way out once the archive is open: it closes the archive, removes what was unpacked so
    // far and empties the list, so a failed result names no files.
    const auto fail = [&](const QString &message) {
        zip_discard(za);
        QDir(folder).removeRecursively();
        r.entries.clear();
        r.message = message;
        return r;
    };
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Every name and kind is checked before the first byte is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        // A name that libzip cannot give is a null pointer, which becomes an empty string and is
        // refused by IsSafeEntryName.
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes);
        // Archives made on Unix keep the file mode in the upper 16 bits: 0x81ED0000 gives 0x81ED,
        // octal 100755, a regular file with mode 755.
        const mode_t mode = mode_t(attributes >> 16);
        const bool unixKind = opsys == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0;
        const bool folderEntry = name.endsWith(QLatin1Char('/'));
        if (!IsSafeEntryName(name)) {
            return fail(Message(u"업데이트 파일에 설치 폴더 밖을 가리키는 항목이 있어 설치하지 않습니다: %1", name));
        }
        // A folder kind is accepted only with a trailing slash, because the second pass tells
        // folders from files by the name alone. Entries without a Unix kind are treated by name
        // too.
        if (unixKind && !S_ISREG(mode) && !(folderEntry && S_ISDIR(mode))) {
            return fail(Message(u"업데이트 파일에 링크나 특수 파일이 있어 설치하지 않습니다: %1", name));
        }
    }
    const QDir base(folder);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        if (name.endsWith(QLatin1Char('/'))) {
            base.mkpath(name);
            continue;
        }
        if (onEntry) {
            onEntry(name);
        }
        const QString target = base.filePath(name);
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent is made here as
        // well.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        // The folder started empty, so a file already there came from this archive: a second entry
        // of the same name fails the unpack instead of replacing the first.
        if (!zf || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (zf) {
                zip_fclose(zf);
            }
            return fail(Message(u"업데이트 파일을 풀 수 없습니다: %1", name));
        }
        char buffer[64 * 1024];
        zip_int64_t n = 0;
        bool written = true;
        while ((n = zip_fread(zf, buffer, sizeof buffer)) > 0) {
            written = written && out.write(buffer, n) == n;
        }
        // A damaged entry shows as a read error (its checksum is checked at its end).
        const bool readOk = n == 0 && zip_fclose(zf) == 0;
        // flush() brings out a write error that is still hidden in the buffer, such as a full
        // disk, while it can still fail the unpack.
        if (!readOk || !written || !out.flush()) {
            return fail(Message(u"업데이트 파일이 손상되어 풀 수 없습니다: %1", name));
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes);
        // One execute bit is enough to set all three: a stored mode of 744 makes the file runnable
        // for group and others too, 644 adds nothing.
        if (opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111)) {
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                               | QFileDevice::ExeOther);
        }
        r.entries << name;
    }
    zip_discard(za);
    r.ok = true;
    return r;
}

// Works through the entries in order and stops at the first failure. The records stay in the
// journal after a success, so a later RollBack can still undo the whole update, and a further
// Install on the same object adds to them.
bool TInstallJournal::Install(const QString &unpackFolder, const QStringList &entries, const QString &installFolder,
                              const QString &backupFolder)
{
    const QDir from(unpackFolder);
    const QDir backups(backupFolder);
    QDir().mkpath(backupFolder);
    for (const QString &entry : entries) {
        // Only the script at the top is left out; an entry such as "sub/upgrade.sh" is installed
        // like any other file.
        if (entry == QLatin1String(kUpgradeScript)) {
            continue;
        }
        // The parent folder first, so the check sees where the file will be.
        const QString parent = QFileInfo(entry).path();
        if (parent != QLatin1String(".")) {
            const QString parentPath = PathInsideFolder(installFolder, parent);
            if (parentPath.isEmpty()) {
                m_message = Message(u"설치 폴더 밖으로 나가는 경로라 설치하지 않습니다: %1", entry);
                RollBack();
                return false;
            }
            if (!QFileInfo::exists(parentPath)) {
                // Remember each folder made, outermost first, to remove on the way back.
                QStringList made;
                // Walks up to the first folder that exists. For "a/b/c.txt" with neither folder
                // present, the list becomes the paths of "a" and then "a/b".
                for (QString p = parentPath; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
                    made.prepend(p);
                }
                if (!QDir().mkpath(parentPath)) {
                    m_message = Message(u"설치 폴더에 쓸 수 없습니다: %1", parentPath);
                    RollBack();
                    return false;
                }
                m_madeFolders << made;
            }
        }
        // Checked again for the file itself, now that its parent exists. An empty path is taken as
        // a refusal.
        const QString target = PathInsideFolder(installFolder, entry);
        if (target.isEmpty()) {
            m_message = Message(u"설치 폴더 밖으로 나가는 경로라 설치하지 않습니다: %1", entry);
            RollBack();
            return false;
        }
        if (QFileInfo(target).isDir()) {
            m_message = Message(u"같은 이름의 폴더가 있어 파일을 설치할 수 없습니다: %1", target);
            RollBack();
            return false;
        }
        const QFileInfo old(target);
        const QString source = from.filePath(entry);
        QFileDevice::Permissions mode = QFile::permissions(source);
        Placed placed{target, {}};
        if (old.exists()) {
            placed.backup = backups.filePath(entry);
            QDir().mkpath(QFileInfo(placed.backup).absolutePath());
            // QFile::copy does not overwrite, so a backup left at this place would make the copy
            // fail.
            QFile::remove(placed.backup);
            if (!QFile::copy(target, placed.backup)) {
                m_message = Message(u"바꿀 파일을 보관할 수 없습니다: %1", target);
                RollBack();
                return false;
            }
            // A replaced program stays runnable.
            mode |= old.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        }
        if (!PlaceFile(source, target, mode)) {
            m_message = Message(u"파일을 설치할 수 없습니다: %1", target);
            RollBack();
            return false;
        }
        // Recorded only after the file is in place, so RollBack does not touch a target that was
        // never changed.
        m_done << placed;
    }
    return true;
}

bool TInstallJournal::RollBack()
{
    bool ok = true;
    // The undo step stands before "&& ok", so one failure does not keep the remaining files from
    // being restored.
    for (auto it = m_done.crbegin(); it != m_done.crend(); ++it) {
        if (it->backup.isEmpty()) {
            ok = QFile::remove(it->target) && ok;
        } else {
            ok = PlaceFile(it->backup, it->target, QFile::permissions(it->backup)) && ok;
        }
    }
    // Backwards means innermost first, as rmdir removes only empty folders. A folder that has
    // gained other content stays, and that does not count as a failure.
    for (auto it = m_madeFolders.crbegin(); it != m_madeFolders.crend(); ++it) {
        QDir().rmdir(*it);
    }
    // The records are dropped even after a failed step, so a second call has nothing to do and
    // returns true.
    m_done.clear();
    m_madeFolders.clear();
    if (!ok) {
        qCWarning(lcUpgrade) << "an update could not be undone completely";
    }
    return ok;
}

int RunUpgradeScript(const QString &unpackFolder, const QString &installFolder, const QString &dataFolder)
{
    const QDir dir(unpackFolder);
    const QString script = dir.filePath(QString::fromLatin1(kUpgradeScript));
    const QString copy = dir.filePath(QString::fromLatin1(kUpgradeScriptCopy));
    QFile::remove(copy);
    if (!QFile::copy(script, copy)) {
        return -1;
    }
    QProcess process;
    process.setWorkingDirectory(unpackFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started through /bin/sh, so the copy needs no execute permission. The script sees the
    // install folder as $1 and the data folder as $2.
    process.start(QStringLiteral("/bin/sh"), {copy, QDir::cleanPath(installFolder), QDir::cleanPath(dataFolder)});
    // -1 means no time limit: the calling thread is blocked for as long as the script runs.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}
