#pragma once
// The main window's menu and toolbar commands that the core carries: the
// hand-overs to the companion tools, the about box, the settings dialog with
// its password and the list refresh, user administration with its refusals,
// the schema-upgrade marker, the homepage, web mail and the six tool links,
// and the dialogs other subsystems register (RegisterMenuDialog).

#include "unMainCommands.h"

#include <QString>

#include <array>
#include <functional>

class QWidget;
class TfrmAddrmain;

// The settings the commands read, as they are at the moment of the command.
struct TMainCommandSettings {
    QString homepage;           // sw_homepage
    QString browser;            // www_browse
    QString emailUrl;           // email_url
    QString excelUploadProgram; // excel_upload_program
    std::array<QString, 6> links; // tb_link_0 to tb_link_5
    int clientserverMode = 0;
    QString databasecsSubid;
    QString userId;             // the logged-in user
    QString root;               // the writable root (schema-upgrade marker)
};

struct TMainCommandEnv {
    std::function<TMainCommandSettings()> settings;
    // The settings dialog behind its password (show_config_pwd); true when the
    // dialog was shown. `fieldPage` opens it on the field-title page.
    std::function<bool(QWidget *owner, bool fieldPage)> showConfig;
    std::function<void(QWidget *owner)> showUserAdmin;
    std::function<void(QWidget *owner)> showAbout;
    std::function<void(QWidget *owner)> showPrinterSetup;

    // The outside world; tests replace these.
    std::function<void(QWidget *owner, const QString &text)> inform;
    std::function<bool(const THandOverCall &call)> startHandOver = &StartHandOver;
    // A tool link's program, started without arguments.
    std::function<bool(const QString &program)> startProgram;
    std::function<bool(const QString &browser, const QString &url)> openBrowser;
    std::function<bool()> openFileManager;
    std::function<QString()> textEditor = &DesktopTextEditor;
};

// Gives the window its commands. Items whose part is missing from `env`
// (no about box, no user administration ...) stay greyed.
void AttachMainCommands(TfrmAddrmain &window, TMainCommandEnv env);
