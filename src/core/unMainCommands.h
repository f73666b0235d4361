#pragma once
// What the main window's commands decide without a window: the hand-overs to
// the companion tools, the tool links with their fallbacks, and the refusals
// of user administration.

#include <QString>
#include <QStringList>

#include <functional>

// ---- hand-overs ------------------------------------------------------------------

enum class THandOver { Backup, Restore, DbChange, ExcelUpload };

struct THandOverCall {
    QString program; // full path in the program folder; empty: not a plain program name
    QStringList arguments;
};

// The companion program and its one argument: the backup tool with "BACKUP"
// or "RESTORE", the client-server administration tool with "DBCHANGE", the
// spreadsheet importer (excel_upload_program) with "RECALL".
THandOverCall HandOverCall(THandOver kind, const QString &excelUploadProgram);

// Starts the call without waiting, the program folder as its working folder.
// False when the program is missing, not executable or did not start.
bool StartHandOver(const THandOverCall &call);

// Told when a hand-over could not start; the program then keeps running.
QString HandOverFailedText(const QString &program);

// ---- tool links --------------------------------------------------------------------

enum class TToolLinkStep {
    Start,         // start `target` without arguments
    Missing,       // tell the user (LinkMissingText) with `target`
    FileManager,   // the desktop's file manager on the home folder
    TextEditor,    // the first text editor of the desktop, `target`
    Homepage,      // the product homepage in the browser
};

struct TToolLinkAction {
    TToolLinkStep step = TToolLinkStep::Missing;
    QString target;
};

// The six tool links by their tag: 0 to 2 start their file or are missing;
// 3 falls back to the file manager, 4 to a text editor (missing when the
// desktop has none), 5 is started when its text is longer than 10 characters,
// else the homepage opens. `exists` tests a path exactly as stored.
TToolLinkAction ToolLinkAction(int tag, const QString &link, const std::function<bool(const QString &)> &exists,
                               const QString &textEditor);

// The first text editor of the desktop found on the PATH; empty when none.
QString DesktopTextEditor();

QString LinkMissingText(const QString &path);

// ---- user administration ------------------------------------------------------------

// Empty when the user may open user administration, else the refusal.
QString UserAdminRefusal(int clientserverMode, const QString &databasecsSubid, const QString &userId);

// "DATABASE TABLE 재구성": the schema-upgrade marker waits for the next start.
inline constexpr char16_t kMsgRestartProgram[] = u"프로그램을 다시 실행해 주세요.";
