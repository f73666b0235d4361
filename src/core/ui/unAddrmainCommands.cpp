/*
 * Ties the main window's menu and toolbar items to the code that runs them. AttachMainCommands
 * completes the environment of callbacks, then registers a closure per item name through
 * SetCommand; the closures hold their own copy of the environment and a plain pointer to the
 * window. Settings are fetched through the callback when a command runs, so a changed homepage or
 * link counts at the next click. A hand-over, web page or linked program that fails to start is
 * reported through the inform callback.
 */
#include "unAddrmainCommands.h"

#include "unAddrmain.h"
#include "unDbFunctions.h"
#include "unPaths.h"
#include "unRestructure.h"
#include "unWorkFormHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace {

// Fills in just the callbacks that are still empty, so replacements passed by the caller stay. The
// settings and show callbacks are not touched, because AttachMainCommands reads their absence as
// "leave this item without a command".
void fillDefaults(TMainCommandEnv &env)
{
    if (!env.inform) {
        env.inform = [](QWidget *owner, const QString &text) {
            QMessageBox::information(owner, QApplication::applicationDisplayName(), text);
        };
    }
    if (!env.startHandOver) {
        env.startHandOver = &StartHandOver;
    }
    if (!env.startProgram) {
        env.startProgram = [](const QString &program) { return RunProgram(program) != 0; };
    }
    if (!env.openBrowser) {
        env.openBrowser = &OpenInBrowser;
    }
    if (!env.openFileManager) {
        env.openFileManager = [] { return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath())); };
    }
    if (!env.textEditor) {
        env.textEditor = &DesktopTextEditor;
    }
}

// The hand-over closes the program without the exit question; one that cannot
// start is told and the program goes on.
void handOver(TfrmAddrmain &w, const TMainCommandEnv &env, THandOver kind)
{
    const THandOverCall call = HandOverCall(kind, env.settings().excelUploadProgram);
    if (!env.startHandOver(call)) {
        // When the call carries no program name, the configured upload program is named instead,
        // so the message does not show a blank.
        env.inform(&w, HandOverFailedText(call.program.isEmpty() ? env.settings().excelUploadProgram : call.program));
        return;
    }
    // Must come before close(), which handles the close event at once and would otherwise still
    // find the question switched on.
    w.SetSkipExitQuestion(true);
    w.close();
}

void openPage(TfrmAddrmain &w, const TMainCommandEnv &env, const QString &url)
{
    if (!env.openBrowser(env.settings().browser, url)) {
        env.inform(&w, QStringLiteral("웹 페이지를 열 수 없습니다.\n주소가 올바른지 확인해 주세요.\n\n%1").arg(url));
    }
}

void toolLink(TfrmAddrmain &w, const TMainCommandEnv &env, int tag)
{
    const TMainCommandSettings s = env.settings();
    // The tag indexes an array of six, so it has to be 0 to 5; the loop in AttachMainCommands
    // passes exactly these.
    const QString link = s.links[std::size_t(tag)];
    // The text editor is looked up for tag 4 alone; the other tags pass an empty string and spare
    // the lookup.
    const TToolLinkAction action = ToolLinkAction(
        tag, link, [](const QString &path) { return QFileInfo::exists(path); }, tag == 4 ? env.textEditor() : QString());
    switch (action.step) {
    case TToolLinkStep::Start:
    case TToolLinkStep::TextEditor:
        if (!env.startProgram(action.target)) {
            env.inform(&w, LinkMissingText(action.target));
        }
        break;
    case TToolLinkStep::Missing:
        env.inform(&w, LinkMissingText(action.target));
        break;
    case TToolLinkStep::FileManager:
        env.openFileManager();
        break;
    case TToolLinkStep::Homepage:
        openPage(w, env, s.homepage);
        break;
    }
}

} // namespace

void AttachMainCommands(TfrmAddrmain &w, TMainCommandEnv env)
{
    fillDefaults(env);
    if (!env.settings) {
        return;
    }
    TfrmAddrmain *win = &w;
    const struct {
        const char *item;
        THandOver kind;
    } handOvers[] = {{"nnBackup", THandOver::Backup},
                     {"nnRestore", THandOver::Restore},
                     {"nnDbchange", THandOver::DbChange},
                     {"nnExcel_upload", THandOver::ExcelUpload}};
    for (const auto &h : handOvers) {
        // The kind is copied into the closure, since the table is a local that is gone when the
        // command runs.
        w.SetCommand(QString::fromLatin1(h.item), [win, env, kind = h.kind] { handOver(*win, env, kind); });
    }

    if (env.showAbout) {
        w.SetCommand(QStringLiteral("Info"), [win, env] { env.showAbout(win); });
    }
    if (env.showPrinterSetup) {
        w.SetCommand(QStringLiteral("N16"), [win, env] { env.showPrinterSetup(win); });
    }
    if (env.showConfig) {
        // After the settings the open list is made anew, so it lists with the
        // new titles, colours and grid look.
        for (const bool fieldPage : {false, true}) {
            // Two items share one dialog: false gives N33 and true gives nnFieldname, which opens
            // on the field-title page.
            w.SetCommand(fieldPage ? QStringLiteral("nnFieldname") : QStringLiteral("N33"), [win, env, fieldPage] {
                if (env.showConfig(win, fieldPage)) {
                    win->dispatcher().ReopenWorkForm(workform::kList);
                }
            });
        }
    }
    if (env.showUserAdmin) {
        w.SetCommand(QStringLiteral("nnUser"), [win, env] {
            // One snapshot feeds all three arguments, so the refusal is judged on values that
            // belong together.
            const TMainCommandSettings s = env.settings();
            const QString refusal = UserAdminRefusal(s.clientserverMode, s.databasecsSubid, s.userId);
            if (!refusal.isEmpty()) {
                env.inform(win, refusal);
                return;
            }
            env.showUserAdmin(win);
        });
    }
    w.SetCommand(QStringLiteral("resturctrbdMake1"), [win, env] {
        if (CreateMarkerFile(env.settings().root, QLatin1String(kRestructMarker))) {
            env.inform(win, QString::fromUtf16(kMsgRestartProgram));
        } else {
            env.inform(win, QStringLiteral("표시 파일(%1)을 만들 수 없습니다.").arg(QLatin1String(kRestructMarker)));
        }
    });
    for (const char *item : {"nnHomepage", "tbInternet"}) {
        w.SetCommand(QString::fromLatin1(item), [win, env] { openPage(*win, env, env.settings().homepage); });
    }
    w.SetCommand(QStringLiteral("tbMail"), [win, env] { openPage(*win, env, env.settings().emailUrl); });
    // The numbers 0 to 5 must match the tbLink names that BuildToolbars creates.
    for (int tag = 0; tag < 6; ++tag) {
        w.SetCommand(QStringLiteral("tbLink%1").arg(tag), [win, env, tag] { toolLink(*win, env, tag); });
    }
}
