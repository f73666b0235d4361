/*
 * Connects the startup update check to the desktop: dialogs, companion programs, the browser and a
 * worker thread. DesktopUpdateParts fills a set of callbacks, and RunUpdateCheckAtStart adds the
 * settings and the recording of a seen notice before handing both to RunStartupUpdateCheck.
 */
#include "unUpdateNotice.h"

#include "unIniFile.h"
#include "unPaths.h"
#include "unStartExitDialogs.h"
#include "unUserInfo.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace {

// Runs `job` on a thread of its own; the interface keeps painting meanwhile
// but takes no input.
TServerCheck RunOffThread(const std::function<TServerCheck()> &job)
{
    TServerCheck result;
    QEventLoop loop;
    // The job writes `result` by reference. A finish before exec() is not lost, because the quit
    // is queued to this thread and delivered once the loop runs.
    std::unique_ptr<QThread> thread(QThread::create([&] { result = job(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread must have ended before `result` is read and the QThread object is destroyed.
    thread->wait();
    return result;
}

} // namespace

bool AskUpgrade(QWidget *owner)
{
    TfrmSelect_upgrade dialog(owner);
    dialog.exec();
    return dialog.choice() == 1;
}

TUpdateCheckParts DesktopUpdateParts(QWidget *owner, std::function<TServerCheck()> check)
{
    TUpdateCheckParts p;
    p.isOnline = &IsOnline;
    // With no check given, `p.check` stays unset.
    if (check) {
        p.check = [check = std::move(check)] { return RunOffThread(check); };
    }
    p.askUpgrade = [owner] { return AskUpgrade(owner); };
    p.findProgram = [](const QString &name) {
        const QString path = CompanionProgramPath(name);
        // A companion that is missing or not executable is reported as an empty path.
        return !path.isEmpty() && QFileInfo(path).isExecutable() ? path : QString();
    };
    p.start = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments, ProgramFolder());
    };
    p.openInBrowser = [](const QString &address) { return QDesktopServices::openUrl(QUrl(address)); };
    p.tell = [owner](const QString &text) {
        QMessageBox::warning(owner, QApplication::applicationDisplayName(), text);
    };
    return p;
}

bool RunUpdateCheckAtStart(TUserInfo &info, const QString &noticePage, const TSettingsContext &ctx,
                           QWidget *owner)
{
    TUpdateCheckSettings s;
    s.autoUpgrade = info.is_autoupgrade == 1;
    s.showNotice = info.is_shownotice == 1;
    s.noticePage = noticePage;
    // These values are copied out first because the check runs on the worker thread, which then
    // never touches `info`.
    const TFtpAccount account = UpdateAccount(info.VersionInfo);
    const QString version = info.VersionInfo.version;
    const QString lastNotice = info.notice_lastcheckdate;
    TUpdateCheckParts parts = DesktopUpdateParts(owner, [=] {
        return CheckServerUpdates(account, version, lastNotice, QDateTime::currentDateTime());
    });
    // `info` is held by reference, so it must outlive this callback. Only the one key is written,
    // leaving other unsaved user settings out of the file.
    parts.noticeSeen = [&info, ctx](const QString &stamp) {
        info.notice_lastcheckdate = stamp;
        TIniFile ini(UserInfoIniPath(ctx));
        ini.writeString(QStringLiteral("USER_INFO"), QStringLiteral("notice_lastcheckdate"), stamp);
        ini.updateFile();
    };
    return RunStartupUpdateCheck(s, parts);
}
