/*
 * Works out what the main window's commands should do and leaves nearly all the doing to the
 * caller. HandOverCall builds a program path with its argument and StartHandOver, the one function
 * here that launches anything, runs it. ToolLinkAction turns a stored link into a step with a
 * target, and UserAdminRefusal answers with a text that is empty when access is granted.
 */
#include "unMainCommands.h"

#include "unPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

THandOverCall HandOverCall(THandOver kind, const QString &excelUploadProgram)
{
    switch (kind) {
    case THandOver::Backup:
        return {CompanionProgramPath(QStringLiteral("Safestow.exe")), {QStringLiteral("BACKUP")}};
    case THandOver::Restore:
        return {CompanionProgramPath(QStringLiteral("Safestow.exe")), {QStringLiteral("RESTORE")}};
    case THandOver::DbChange:
        return {CompanionProgramPath(QStringLiteral("Hostwarden_client.exe")), {QStringLiteral("DBCHANGE")}};
    case THandOver::ExcelUpload:
        // A setting, but only a program of the program folder is handed over to.
        return {CompanionProgramPath(excelUploadProgram.trimmed()), {QStringLiteral("RECALL")}};
    }
    // Reached only by a value outside the enumeration; the empty program makes StartHandOver
    // answer false.
    return {};
}

bool StartHandOver(const THandOverCall &call)
{
    if (call.program.isEmpty()) {
        return false;
    }
    const QFileInfo info(call.program);
    // The file test is needed beside the other one, because a folder can carry the executable
    // permission too.
    if (!info.isFile() || !info.isExecutable()) {
        return false;
    }
    // Started detached, so the companion program lives on when this one ends.
    return QProcess::startDetached(call.program, call.arguments, ProgramFolder());
}

QString HandOverFailedText(const QString &program)
{
    return QStringLiteral("프로그램을 실행할 수 없습니다.\n프로그램 파일이 없거나, 실행 권한이 없습니다.\n\n%1")
        .arg(program);
}

TToolLinkAction ToolLinkAction(int tag, const QString &link, const std::function<bool(const QString &)> &exists,
                               const QString &textEditor)
{
    // An empty link counts as absent without asking `exists`.
    const bool present = !link.isEmpty() && exists(link);
    switch (tag) {
    case 0:
    case 1:
    case 2:
        return {present ? TToolLinkStep::Start : TToolLinkStep::Missing, link};
    case 3:
        return present ? TToolLinkAction{TToolLinkStep::Start, link} : TToolLinkAction{TToolLinkStep::FileManager, {}};
    case 4:
        if (present) {
            return {TToolLinkStep::Start, link};
        }
        return textEditor.isEmpty() ? TToolLinkAction{TToolLinkStep::Missing, link}
                                    : TToolLinkAction{TToolLinkStep::TextEditor, textEditor};
    case 5:
        // Only the length decides here, not `exists`: 10 characters still lead to the homepage, 11
        // start the link.
        return link.size() > 10 ? TToolLinkAction{TToolLinkStep::Start, link}
                                : TToolLinkAction{TToolLinkStep::Homepage, {}};
    default:
        return {TToolLinkStep::Missing, link};
    }
}

QString DesktopTextEditor()
{
    // The editors of the usual Linux desktops, the one of GNOME first.
    for (const char *name : {"gnome-text-editor", "gedit", "pluma", "xed", "mousepad", "kate", "kwrite"}) {
        // findExecutable answers an empty text for a name not on the PATH, so the order of the
        // list is the order of preference.
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QString LinkMissingText(const QString &path)
{
    return QStringLiteral("프로그램 파일이 없거나, 경로가 올바르지 않습니다.\n[환경]-[단축프로그램 연결]을 선택하신후 "
                          "프로그램이 설치된\n경로를 다시 설정해 주세요\n\n현재설정:%1")
        .arg(path);
}

QString UserAdminRefusal(int clientserverMode, const QString &databasecsSubid, const QString &userId)
{
    // Tested before the id, so in mode 2 without a leading colon even the administrator gets the
    // server message.
    if (clientserverMode == 2 && !databasecsSubid.startsWith(QLatin1Char(':'))) {
        return QStringLiteral("이 메뉴는 메인(SERVER)에서만 사용 할 수 있습니다.");
    }
    if (userId.toUpper() != QLatin1String("ADMIN")) {
        return QStringLiteral("이 메뉴는 관리자 [admin]로 접속했을 경우만 사용 할 수 있습니다.");
    }
    return {};
}
