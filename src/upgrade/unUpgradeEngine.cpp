/*
 * Carries one update from login to script on the calling thread. Run() wraps Attempt() and emits
 * finished() with its outcome; Attempt() gets list, archive and signature through Fetch(), then
 * checks, unpacks, installs and runs the script in that order. The install folder is not handed to
 * any step before the signature has proved valid and the script is known to be in the archive.
 * Early ends go through EndWith(), which closes an open connection.
 */
#include "unUpgradeEngine.h"

#include "unUpgradeProtocol.h"
#include "unUpgradeSign.h"

#include <QDir>
#include <QFile>

namespace {

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// m_ftp is built from m_config, not from the moved-from parameter, so m_config must stay declared
// before it.
TUpgradeEngine::TUpgradeEngine(TUpgradeConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_ftp(m_config.account, m_config.timeouts)
{
    // Lets finished() carry the outcome to another thread through a queued connection.
    qRegisterMetaType<TUpgradeOutcome>();
}

// The client's flag stops libcurl, even during login; the engine's own flag lets Attempt() report
// a cancel and not an error.
void TUpgradeEngine::cancel()
{
    m_cancel = true;
    m_ftp.cancel();
}

// As Fetch() calls it, bytes is the total since the start, not that of the last second. 204800
// bytes after 1 s from a speed of 0 give (200 + 0) / 2 = 100; 409600 after 2 s then give (200 +
// 100) / 2 = 150.
double TUpgradeEngine::NextSpeed(double previous, qint64 bytes, qint64 wholeSeconds)
{
    if (wholeSeconds <= 0) {
        return previous;
    }
    return (double(bytes) / 1024.0 / double(wholeSeconds) + previous) / 2.0;
}

TUpgradeOutcome TUpgradeEngine::EndWith(TUpgradeEnd end, const QString &message, int exitCode)
{
    if (m_ftp.isConnected()) {
        m_ftp.disconnect();
        Q_EMIT status(Text(u"연결종료."));
    }
    return {end, message, exitCode};
}

TUpgradeOutcome TUpgradeEngine::Run()
{
    // A new attempt starts afresh, whatever an earlier one was cancelled with.
    m_cancel = false;
    const TUpgradeOutcome outcome = Attempt();
    Q_EMIT finished(outcome);
    return outcome;
}

bool TUpgradeEngine::Fetch(const QString &name, const QString &local, bool ascii, qint64 sizeHint)
{
    m_speed = 0;
    m_lastSecond = 0;
    m_lastReportMs = 0;
    m_clock.start();
    Q_EMIT progress(0, qMax<qint64>(sizeHint, 0));
    const bool ok = m_ftp.download(name, local, ascii, [this, sizeHint](qint64 done, qint64 total) {
        if (m_cancel) {
            return false;
        }
        // The speed changes once a second, the gauge a few times a second.
        const qint64 ms = m_clock.elapsed();
        if (ms / 1000 != m_lastSecond) {
            m_lastSecond = ms / 1000;
            m_speed = NextSpeed(m_speed, done, m_lastSecond);
            Q_EMIT status(QStringLiteral("Download speed %1 KB/s").arg(m_speed, 0, 'f', 2));
        }
        // At most five reports a second, except that the last bytes of a known total pass at once,
        // so that the gauge reaches its end.
        if (ms - m_lastReportMs >= 200 || (total > 0 && done == total)) {
            m_lastReportMs = ms;
            // Without a total from the server the hint stands in; a hint of -1 becomes 0, meaning
            // unknown.
            Q_EMIT progress(done, total > 0 ? total : qMax<qint64>(sizeHint, 0));
        }
        return true;
    });
    Q_EMIT status(Text(u"대기중..."));
    Q_EMIT progress(0, 0);
    return ok;
}

TUpgradeOutcome TUpgradeEngine::Attempt()
{
    const TUpgradeConfig &c = m_config;
    if (!m_ftp.connect()) {
        // A cancelled login fails like any other, so the flag is tested first.
        if (m_cancel) {
            return EndWith(TUpgradeEnd::Cancelled, Text(u"업그레이드를 취소했습니다."));
        }
        return EndWith(TUpgradeEnd::ConnectFailed, Text(u"접속에 실패 했습니다. 확인해 주세요"));
    }
    Q_EMIT status(Text(u"연결 되었습니다."));

    // The old list, archive and script go before anything is fetched.
    QDir().mkpath(c.workFolder);
    if (!ClearWorkFolder(c.workFolder)) {
        return EndWith(TUpgradeEnd::Failed, Text(u"작업 폴더(Temp)의 파일을 지울 수 없어 업그레이드를 중단합니다."));
    }
    const QDir work(c.workFolder);
    const QString list = QString::fromLatin1(kUpgradeList);
    const auto nothing = [this] { return EndWith(TUpgradeEnd::NothingToDo, Text(u"업그래이드 할 내용이 없습니다.")); };
    const auto transferFailed = [this](const QString &name) {
        if (m_cancel) {
            return EndWith(TUpgradeEnd::Cancelled, Text(u"업그레이드를 취소했습니다."));
        }
        return EndWith(TUpgradeEnd::Failed,
                       Text(u"파일을 받지 못했습니다: %1 (%2)").arg(name, m_ftp.lastError()));
    };
    if (m_ftp.fileSize(list) < 0) {
        return nothing();
    }
    // The list comes as text, the archive and its signature as raw bytes, since a changed line
    // ending would break the signature check.
    if (!Fetch(list, work.filePath(list), true, 0)) {
        return transferFailed(list);
    }
    QFile listFile(work.filePath(list));
    const QByteArray listBytes = listFile.open(QIODevice::ReadOnly) ? listFile.readAll() : QByteArray();
    const TListResult found = FindNewerVersion(listBytes, c.installedVersion);
    if (found.verdict == TListVerdict::Nothing) {
        return nothing();
    }
    if (found.verdict == TListVerdict::Damaged) {
        return EndWith(TUpgradeEnd::Failed, Text(u"업그레이드 목록(upgrade.inf)이 올바르지 않습니다."));
    }
    Q_EMIT newVersion(found.newer.version, QStringLiteral("Temp/") + found.newer.archive);

    const QString archive = work.filePath(QString::fromLatin1(kUpgradeArchive));
    const QString signature = archive + QStringLiteral(".sig");
    const qint64 size = m_ftp.fileSize(found.newer.archive);
    if (!Fetch(found.newer.archive, archive, false, size)) {
        return transferFailed(found.newer.archive);
    }
    const QString signatureName = found.newer.archive + QStringLiteral(".sig");
    // A missing signature file is no transfer error here; the check below decides.
    if (!Fetch(signatureName, signature, false, 0) && !m_ftp.lastWasMissingFile()) {
        return transferFailed(signatureName);
    }
    // Nothing more is needed from the server, and later ends through EndWith() find no connection
    // to close.
    m_ftp.disconnect();
    Q_EMIT status(Text(u"연결종료."));
    Q_EMIT downloaded();

    // Nothing of the archive is used before this check.
    const TSignatureCheck check = VerifyArchiveFile(archive, signature, c.publicKey);
    if (check != TSignatureCheck::Valid) {
        return EndWith(TUpgradeEnd::Failed, SignatureCheckMessage(check));
    }
    Q_EMIT status(Text(u"압축파일 풀기"));
    const QString unpacked = UnpackFolder(c.workFolder);
    const TUnpackResult unpack
        = UnpackUpgrade(archive, unpacked, [this](const QString &name) { Q_EMIT status(name); });
    if (!unpack.ok) {
        return EndWith(TUpgradeEnd::Failed, unpack.message);
    }
    // Tested before the install, so an archive without the script changes no installed file.
    if (!unpack.entries.contains(QString::fromLatin1(kUpgradeScript))) {
        return EndWith(TUpgradeEnd::Failed, Text(u"업데이트 파일에 upgrade.sh가 없어 설치하지 않습니다."));
    }

    Q_EMIT status(Text(u"Upgrade 중입니다."));
    Q_EMIT installing();
    TInstallJournal journal;
    if (!journal.Install(unpacked, unpack.entries, c.installFolder, BackupFolder(c.workFolder))) {
        return EndWith(TUpgradeEnd::Failed, journal.message());
    }
    const int code = RunUpgradeScript(unpacked, c.installFolder, c.dataFolder);
    if (code != 0) {
        // This text holds when RollBack() succeeds; otherwise the next one replaces it. The
        // journal must outlive the script run for this.
        QString message = Text(u"업데이트 스크립트가 오류로 끝났습니다 (종료 코드 %1). 바뀐 파일을 되돌렸습니다.").arg(code);
        if (!journal.RollBack()) {
            message = Text(u"업데이트 스크립트가 오류로 끝났습니다 (종료 코드 %1). 일부 파일을 되돌리지 못했습니다.").arg(code);
        }
        return EndWith(TUpgradeEnd::Failed, message, code);
    }
    Q_EMIT status(QStringLiteral("[...]"));
    return {TUpgradeEnd::Done, {}, 0};
}
