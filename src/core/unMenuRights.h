#pragma once
// Which menu items and toolbar buttons of the main window the logged-in user
// gets: decided once at the first show from the user's rights, the run mode
// and the first argument, and again for the toolbar after the tool links change.

#include <QSet>
#include <QStringList>
#include <QString>

// What the decision reads.
struct TMenuRightsInput {
    bool isAdmin = false;
    QString userId;            // the logged-in user's id
    bool canUploadExcel = false;
    bool canChangeManager = false;
    QString share;             // SHARE: one '0'/'1' per work form, position = code
    bool portable = false;     // run from a USB or IEEE 1394 drive
    int clientserverMode = 0;  // 0 local, 1 server on this PC, 2 client
    QString databasecsSubid;   // a client that begins with ':' is the main PC
    QString firstArgument;     // the program's first command-line argument
    QString toolLink0;         // "tb_link_0" of LINK_TOOLS
    QString toolLink1;         // "tb_link_1"
};

// Object names of the items the decision sets; every other item is untouched.
struct TMenuRights {
    QSet<QString> enabled;  // menu items switched on
    QSet<QString> disabled; // menu items switched off
    QSet<QString> hidden;   // items and buttons hidden
    QSet<QString> shown;    // items shown (only the tool links come back)

    bool isEnabled(const QString &name) const { return enabled.contains(name); }
    bool isDisabled(const QString &name) const { return disabled.contains(name); }
    bool isHidden(const QString &name) const { return hidden.contains(name); }
};

struct TSessionUser;
// The logged-in user's part of the input: administrator, id, SHARE and the
// rights to upload spreadsheets and to change the member of staff in charge.
void FillMenuRights(TMenuRightsInput &input, const TSessionUser &user);

// The toolbar part: buttons hidden by SHARE (never shown again once hidden),
// and the first two tool links shown exactly when their path is longer than 9.
TMenuRights ApplyToolbarRights(const QString &share, const QString &toolLink0, const QString &toolLink1);

// The whole first-show decision, the toolbar part included.
TMenuRights MenuRightsFor(const TMenuRightsInput &input);

// The administration items that only an administrator (or a portable run with a
// local database) reaches.
const QStringList &AdminMenuItems();
