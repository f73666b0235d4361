/*
 * Decides whether and where a closing program backs up its database file, and carries the backup
 * out. Settings become a plan with every path worked out, and RunAutoBackup then goes through it
 * in a fixed order: check the source and the other users, pack into a temporary file, read that
 * back, rename it into place, copy the twin, prune. The day's archive is touched only by the
 * rename, so each earlier failure just removes the temporary file. Pruning comes last, so old
 * archives are deleted only once a new one is in place.
 */
#include "unAutoBackup.h"

#include "dbDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <map>

Q_LOGGING_CATEGORY(lcBackup, "vudovor.backup")

namespace {

QString joinPath(const QString &folder, const QString &name)
{
    return QDir::cleanPath(folder) + QLatin1Char('/') + name;
}

// The pattern is anchored at both ends, so a name such as "Bak_auto_yyyyMMdd.ZIP.part" does not
// match. Its one capture is the eight digits of the date, by which pruning sorts.
const QRegularExpression &ownArchive()
{
    static const QRegularExpression re(QStringLiteral("^Bak_auto_(\\d{8})\\.ZIP$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Cuts exactly four characters, so the name must end in ".ZIP" or another extension of that
// length.
QString twinOf(const QString &archive)
{
    return archive.left(archive.size() - 4) + QStringLiteral(".DLL");
}

// Replaces `target` with `from` in one step (the old file stays until then).
bool replaceFile(const QString &from, const QString &target)
{
    // Both names must lie on the same file system, since rename does not copy. The callers keep to
    // this by building the temporary name from the target's own path.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
}

// The system error is looked at first because it tells the user what to do: free some space, or
// see to the folder's permissions. Any other value, 0 included, falls through to libzip's own text
// for zipError.
QString writeFailureText(int zipError, int systemError)
{
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG) {
        return QStringLiteral("디스크 공간이 부족하여 자동 백업을 하지 못했습니다.\n이전 백업 파일은 그대로 있습니다.");
    }
    if (systemError == EACCES || systemError == EROFS || systemError == EPERM) {
        return QStringLiteral("백업 폴더에 쓸 수 없어 자동 백업을 하지 못했습니다.\n이전 백업 파일은 그대로 있습니다.");
    }
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return QStringLiteral("자동 백업을 하지 못했습니다. (%1)\n이전 백업 파일은 그대로 있습니다.").arg(reason);
}

struct ProgressState {
    const TAutoBackupProgress *progress;
    qint64 total;
};

// libzip reports a fraction from 0 to 1, turned into bytes here: 0.25 of 8,000,000 is passed on as
// 2,000,000. It runs inside zip_close, on the thread that packs.
void onProgress(zip_t *, double fraction, void *ud)
{
    const auto *state = static_cast<const ProgressState *>(ud);
    if (state->progress->step) {
        state->progress->step(qint64(fraction * double(state->total)), state->total);
    }
}

// Packs `source` as the one entry of a new archive at `target`.
bool pack(const QString &source, const QString &target, const TAutoBackupProgress &progress, QString &message)
{
    const qint64 total = QFileInfo(source).size();
    int error = 0;
    // ZIP_TRUNCATE drops whatever a file of that name held, so the new archive cannot inherit
    // entries.
    zip_t *za = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
        message = writeFailureText(error, errno);
        return false;
    }
    // Start 0 and length -1 mean the whole file. Nothing is packed yet; the data is read during
    // zip_close.
    zip_source_t *src = zip_source_file(za, QFile::encodeName(source).constData(), 0, -1);
    if (!src) {
        message = QStringLiteral("데이터베이스 파일을 읽을 수 없어 자동 백업을 하지 못했습니다.\n%1").arg(source);
        zip_discard(za);
        return false;
    }
    // The file under its bare name, as the restore expects it.
    const QByteArray entry = QFileInfo(source).fileName().toUtf8();
    const zip_int64_t index = zip_file_add(za, entry.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when the add succeeds, so here it still has to be
        // freed by hand.
        zip_source_free(src);
        message = writeFailureText(zip_error_code_zip(zip_get_error(za)), 0);
        zip_discard(za);
        return false;
    }
    // Must live until zip_close returns, because the callback gets a pointer to it. The 0.01 below
    // limits the reports to about one for each percent.
    ProgressState state{&progress, total};
    zip_register_progress_callback_with_state(za, 0.01, &onProgress, nullptr, &state);
    if (zip_close(za) != 0) {
        const zip_error_t *e = zip_get_error(za);
        message = writeFailureText(zip_error_code_zip(e), zip_error_code_system(e));
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        zip_discard(za);
        QFile::remove(target);
        return false;
    }
    return true;
}

// Reads the archive's one entry through to its end: libzip compares the CRC
// of what it unpacked with the stored one.
bool verify(const QString &archive, const QString &entryName, qint64 expectedSize, QString &message)
{
    int error = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks on opening. They do not read the
    // packed data, which is what the loop below is for.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    const QString broken = QStringLiteral("백업 파일을 확인하지 못했습니다. 자동 백업을 하지 못했습니다.\n"
                                          "이전 백업 파일은 그대로 있습니다.");
    if (!za) {
        message = broken;
        return false;
    }
    bool ok = zip_get_num_entries(za, 0) == 1;
    zip_stat_t st;
    zip_stat_init(&st);
    ok = ok && zip_stat_index(za, 0, 0, &st) == 0 && QString::fromUtf8(st.name) == entryName
        && qint64(st.size) == expectedSize;
    zip_file_t *f = ok ? zip_fopen_index(za, 0, 0) : nullptr;
    if (f) {
        // Static, so that 64 KB do not go on the stack, and one per thread, so that two runs
        // cannot share it.
        static thread_local char buffer[1 << 16];
        qint64 read = 0;
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {
            read += n;
        }
        // zip_fread ends with 0 at the end of the data and with -1 on an error, so n tells a full
        // read from a broken one.
        ok = n == 0 && read == expectedSize && zip_fclose(f) == 0;
    } else {
        ok = false;
    }
    zip_discard(za);
    if (!ok) {
        message = broken;
    }
    return ok;
}

// A copy under a temporary name renamed over the twin.
bool writeTwin(const QString &archive, const QString &twin)
{
    const QString part = twin + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a part file left by an interrupted run would block
    // every later copy.
    QFile::remove(part);
    if (!QFile::copy(archive, part)) {
        QFile::remove(part);
        return false;
    }
    if (!replaceFile(part, twin)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

// Only the probe's own connection is left out of the count. A connection this program still holds
// to the database counts as another one, so close it before asking. System attachments are
// skipped, and a flag of NULL counts as a user's.
int CountOtherAttachments(const db::ConnectParams &params)
{
    try {
        db::Database probe;
        probe.attach(params);
        const QVariant n = probe.selectValue(QStringLiteral(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        probe.detach();
        return n.toInt();
    } catch (const std::exception &e) {
        qCWarning(lcBackup) << "attachments not counted:" << e.what();
        return -1;
    }
}

bool AutoBackupDue(const TAutoBackupSettings &s)
{
    // A portable run is backed up even when isEndAutobackup is off, but never in a client/server
    // mode.
    return s.clientserverMode == 0 && (s.portable || s.isEndAutobackup == 1);
}

QString AutoBackupArchiveName(const QDate &day)
{
    return QStringLiteral("Bak_auto_%1.ZIP").arg(day.toString(QStringLiteral("yyyyMMdd")));
}

QString AutoBackupFolder(const TAutoBackupSettings &s)
{
    const QString own = joinPath(s.root, QStringLiteral("Backup"));
    if (s.portable) {
        return own;
    }
    const QString chosen = s.autobackupPath.trimmed();
    // A configured folder that is missing, such as one on an unplugged drive, is not created; the
    // backup goes to the default folder instead.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) {
        return QDir::cleanPath(chosen);
    }
    return own;
}

TAutoBackupPlan AutoBackupPlanFor(const TAutoBackupSettings &s, const QDate &today)
{
    TAutoBackupPlan plan;
    plan.source = s.databaseFile;
    plan.folder = AutoBackupFolder(s);
    plan.archive = joinPath(plan.folder, AutoBackupArchiveName(today));
    plan.twin = twinOf(plan.archive);
    plan.keep = s.copys;
    return plan;
}

// Returns at the first step that fails, with ok still false and the reason in message. Without an
// otherAttachments function the check for other users is skipped.
TAutoBackupResult RunAutoBackup(const TAutoBackupPlan &plan, const TAutoBackupProgress &progress,
                                const TOtherAttachments &otherAttachments)
{
    TAutoBackupResult result;
    const QFileInfo source(plan.source);
    if (!source.isFile() || !source.isReadable()) {
        result.message = QStringLiteral("데이터베이스 파일을 찾을 수 없어 자동 백업을 하지 못했습니다.\n%1").arg(plan.source);
        return result;
    }
    if (otherAttachments) {
        // A file that another program writes to would be packed half changed.
        const int others = otherAttachments();
        // A negative count stops the backup too: not knowing is treated like a database in use.
        if (others != 0) {
            result.message = others > 0
                ? QStringLiteral("다른 프로그램이 데이터베이스를 사용하고 있어 자동 백업을 하지 않았습니다.\n"
                                 "다른 프로그램을 모두 닫은 후에 백업해 주세요.")
                : QStringLiteral("데이터베이스를 확인할 수 없어 자동 백업을 하지 않았습니다.");
            return result;
        }
    }
    if (!QDir().mkpath(plan.folder)) {
        result.message = QStringLiteral("백업 폴더를 만들 수 없어 자동 백업을 하지 못했습니다.\n%1").arg(plan.folder);
        return result;
    }
    if (progress.newFile) {
        progress.newFile(source.fileName());
    }
    // Not a name that pruning or the reminder would take for an archive.
    const QString part = plan.archive + QStringLiteral(".part");
    QFile::remove(part);
    // verify runs only after a successful pack, so message holds the reason of the step that
    // failed.
    if (!pack(plan.source, part, progress, result.message) || !verify(part, source.fileName(), source.size(), result.message)) {
        QFile::remove(part);
        if (progress.end) {
            progress.end();
        }
        return result;
    }
    if (!replaceFile(part, plan.archive)) {
        // errno is read before the remove below, which could overwrite it.
        result.message = writeFailureText(ZIP_ER_RENAME, errno);
        QFile::remove(part);
        return result;
    }
    if (progress.end) {
        progress.end();
    }
    if (!writeTwin(plan.archive, plan.twin)) {
        // The archive itself is good; only its second copy is missing.
        qCWarning(lcBackup) << "twin not written" << plan.twin;
    }
    result.deleted = PruneAutoBackups(plan.folder, plan.keep);
    result.ok = true;
    return result;
}

QStringList PruneAutoBackups(const QString &folder, int keep)
{
    QStringList deleted;
    if (keep <= 0) {
        return deleted;
    }
    // By the date in the name, oldest first; one archive per day.
    std::multimap<QString, QString> archives;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        const QRegularExpressionMatch m = ownArchive().match(fi.fileName());
        if (m.hasMatch() && fi.isFile() && !fi.isSymLink()) {
            archives.emplace(m.captured(1), fi.absoluteFilePath());
        }
    }
    // Counts down from all archives to keep: with 9 archives and keep 7, the two oldest go and the
    // loop stops at 7. The map's order is enough for this, since the date is written year first
    // and text order is date order.
    auto count = archives.size();
    for (auto it = archives.begin(); it != archives.end() && count > std::size_t(keep); ++it, --count) {
        // A file that cannot be deleted still counts out of the list.
        if (QFile::remove(it->second)) {
            deleted << it->second;
        }
        const QString base = it->second.left(it->second.size() - 4);
        // Both spellings are tried because archives match in any case, and on a case-sensitive
        // file system these are two different files.
        for (const char *ext : {".DLL", ".dll"}) {
            const QString twin = base + QLatin1String(ext);
            if (QFileInfo(twin).isFile() && !QFileInfo(twin).isSymLink() && QFile::remove(twin)) {
                deleted << twin;
            }
        }
    }
    return deleted;
}
