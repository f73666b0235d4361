#pragma once
// The automatic backup when the program closes with a local database: the
// database file packed into the dated archive "Bak_auto_yyyymmdd.ZIP" (one
// entry, the file under its bare name), a twin with the extension ".DLL",
// and the oldest archives beyond the configured number deleted.
//
// An archive is written whole or not at all: packed under a temporary name,
// read back in full (which checks every byte against its CRC), then renamed
// over the day's archive. A failure leaves the archives of earlier runs as
// they were and says why in Korean.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

struct TAutoBackupSettings {
    int clientserverMode = 0;   // clientserver_mode: only 0 (local) is backed up
    bool portable = false;      // run from a USB or IEEE 1394 drive
    int isEndAutobackup = 1;    // is_end_autobackup
    int copys = 7;              // autobackup_copys: archives kept, 0 or less all
    QString autobackupPath;     // autobackup_path
    QString root;               // the writable root, whose Backup folder is the default
    QString databaseFile;       // the local database file
};

// True when closing backs up: a local database, and a portable run or
// is_end_autobackup 1.
bool AutoBackupDue(const TAutoBackupSettings &settings);

// "Bak_auto_yyyymmdd.ZIP".
QString AutoBackupArchiveName(const QDate &day);

// Backup in the root for a portable run; else autobackup_path when that
// folder exists; else Backup in the root. Ends without a separator.
QString AutoBackupFolder(const TAutoBackupSettings &settings);

struct TAutoBackupPlan {
    QString source;  // the database file
    QString folder;  // the archive folder
    QString archive; // folder/Bak_auto_yyyymmdd.ZIP
    QString twin;    // the same with ".DLL"
    int keep = 7;
};

TAutoBackupPlan AutoBackupPlanFor(const TAutoBackupSettings &settings, const QDate &today);

// What the packing reports, from the thread that runs it.
struct TAutoBackupProgress {
    std::function<void(const QString &fileName)> newFile;
    // Bytes of the source packed so far, of `total`.
    std::function<void(qint64 done, qint64 total)> step;
    std::function<void()> end;
};

struct TAutoBackupResult {
    bool ok = false;
    QString message;       // Korean, empty on success
    QStringList deleted;   // archives and twins removed by pruning
};

// Attachments to the database other than this program's own (another
// program has it open); -1 when that cannot be told. Null: not asked.
using TOtherAttachments = std::function<int()>;

namespace db {
struct ConnectParams;
}
// Attaches to the database on its own for a moment and counts the user
// attachments besides that one; -1 when it cannot attach or ask.
int CountOtherAttachments(const db::ConnectParams &params);

// The whole backup of one plan: the attachment check, packing, the check of
// the archive, the twin and the pruning.
TAutoBackupResult RunAutoBackup(const TAutoBackupPlan &plan, const TAutoBackupProgress &progress = {},
                                const TOtherAttachments &otherAttachments = {});

// Deletes the oldest automatic archives of the folder (and their ".DLL"
// twins) while more than `keep` remain; nothing when keep is 0 or less. Only
// our own archives count: ordinary files named Bak_auto_ with a date and
// ".ZIP" (any case). Answers the paths deleted.
QStringList PruneAutoBackups(const QString &folder, int keep);
