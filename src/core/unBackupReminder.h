#pragma once
// The backup reminder of the main window's first show: at most once a day, for
// an administrator of a local or server installation, when the newest
// automatic backup archive is `backup_days` days old or older.

#include <QDate>
#include <QString>

// "yyyy-mm-dd" of the newest archive "B*.ZIP" (any case) in the folder, taken
// from the eight characters before ".ZIP"; names that do not hold a date there
// are ignored. Empty when there is none.
QString NewestBackupDate(const QString &folder);

struct TBackupReminderInput {
    bool isAdmin = false;
    int clientserverMode = 0;
    QString backupLastdate; // the day the reminder last came ("yyyy-mm-dd")
    int backupDays = 0;     // 0: never remind
    QString newestArchive;  // NewestBackupDate, empty when none
    QDate today;
};

// True when the reminder asks now. A last date that is not a date does not
// hold the reminder back; a missing archive counts as 365 days old.
bool BackupReminderDue(const TBackupReminderInput &input);

// What the reminder dialog shows as the last backup date.
QString BackupDateLabel(const QString &newestArchive);
