#pragma once
// What the call log's forms need from the program: the connection and the
// logged-in user, the settings records and the neighbours they hand over to
// (record editor, recording player, result counter). Registered with the main
// window's dispatcher as work forms 12, 15, 17, 18 and 19.

#include "unCtiInfo.h"
#include "unDbFunctions.h"
#include "unGridLayout.h"
#include "unSettingsContext.h"
#include "unUserInfo.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>

class ICustomerRecordEditor;
class QWidget;

// Plays a call's recording; the program's implementation uses Qt Multimedia.
class IRecordingPlayer
{
public:
    virtual ~IRecordingPlayer() = default;
    // False with a Korean reason when the file cannot be played.
    virtual bool play(const QString &path, QString *why) = 0;
    virtual void stop() = 0;
};

struct TCallLogEnv {
    TDbContext ctx;
    TUserInfo userInfo;
    TSettingsContext settings;
    TGridLook look;
    TCtiInfo cti;
    bool isAdmin = false;
    bool canChangeManager = false;
    bool canExport = false;
    int clientserverMode = 0;
    QString userId; // the logged-in user's id, for new rows
    ICustomerRecordEditor *editor = nullptr;
    IRecordingPlayer *player = nullptr;
    std::function<void(QAbstractItemModel *model, const QString &title, int count)> showRecordCount;
    // The message window for one recipient (name, number; both empty for none).
    std::function<void(const QString &name, const QString &number, QWidget *owner)> openSms;
    // Asked each time a dialog needs the newest settings (cti.ini is read again).
    std::function<TCtiInfo()> reloadCti;
};

// Registers the call log (12) and the statistics (15, 17, 18, 19).
void RegisterCallLogForms(std::function<TCallLogEnv()> env);

// The start-time repair window of the main window's tools menu (administrators).
void ShowStartTimeRepair(QWidget *owner, const TCallLogEnv &env);
