#pragma once
// What the main window asks of the rest of the program. The defaults are the
// stand-ins of subsystems that are not wired yet: they do nothing and hand
// nothing over, so the window runs on its own (tests, the demo). The program
// derives from it and wires the data module, settings and telephony.

#include "unBackupReminder.h"
#include "unMenuRights.h"

#include <QDate>
#include <QString>

class QWidget;

// The settings the frame reads (TSwBaseInfo, TVersionInfo, TUserInfo, TSmsInfo).
struct TMainWindowSettings {
    QString swName = QStringLiteral("Vudovor");
    QString versionText;           // TVersionInfo, "Ver:" followed by the version
    QString gridFontName;          // FONT_NAME of GRID_FONT
    bool showSystemToolbar = false;// show_tbsystem
    int clientserverMode = 0;
    bool portable = false;
    QString firstArgument;
    int smsGatewayMode = 0;        // SMS_CORPORATION_MODE
    int smsFaxMode = 0;            // SMS_CORPORATION_MODE_FAX
    int smsToolbarMode = 0;        // SMS_TOOLBAR_MODE: 1 opens the message form as its own window
    QString bannerPage;            // empty: no banner
};

class TMainWindowServices {
public:
    virtual ~TMainWindowServices() = default;

    virtual TMainWindowSettings settings() { return {}; }
    virtual TMenuRightsInput menuRights() { return {}; }

    // ---- first show, in its order --------------------------------------------
    virtual void loadSettings() {}
    virtual void applyRecorderVolume() {}
    // The bulk telephone-number reformat when its marker file waits.
    virtual void runTelReformatIfWaiting(QWidget *owner) {}
    // The update and notice check; true when it handed over to the updater.
    virtual bool checkForUpdate(QWidget *owner) { return false; }
    // upgrade_lastcheckdate := today, then the user settings are saved.
    virtual void storeUpgradeCheckDate(const QDate &today) {}
    virtual void showReadmePage() {}
    virtual void closeSplash() {}
    virtual TBackupReminderInput backupReminder(const QDate &today)
    {
        TBackupReminderInput in;
        in.today = today;
        return in;
    }
    // backup_lastdate := today, then the user settings are saved.
    virtual void storeBackupReminderDate(const QDate &today) {}
    // Starts the backup tool with "BACKUP"; true when it started (the program
    // then ends). One that cannot start is told to the user, and the start goes on.
    virtual bool startBackupTool(QWidget *owner) { return false; }
    virtual void startTelephony(QWidget *owner) {}
    virtual void showClearErrorRecord(QWidget *owner) {}
    virtual void queuePendingPayloads() {}
    virtual void showAutoSendResult(QWidget *owner) {}

    // ---- the bank and card book ----------------------------------------------
    // True when it may open: no password asked (show_tongjang_pwd is not 1) or
    // the login dialog succeeded. The stand-in refuses while a password is asked.
    virtual bool bankbookAllowed(QWidget *owner) { return false; }

    // ---- closing ---------------------------------------------------------------
    virtual void stopLocalRecording() {}
    virtual void stopTelephony() {}
    virtual void disconnectDatabase() {}
    // The automatic backup when the program closes (local database, portable run
    // or is_end_autobackup).
    virtual void runAutoBackupOnClose(QWidget *owner) {}
    virtual void closeCtiLogFiles() {}
    virtual void saveCallHistory() {}
};
