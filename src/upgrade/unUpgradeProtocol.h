#pragma once
// The steps of an update after the transfer, each a plain function: the
// list file upgrade.inf, the work folder, unpacking a checked archive,
// placing its files in the install folder with a way back, and the update's
// own script.
//
// An archive holds the update's files at their places under the install
// folder and, at its top, the script "upgrade.sh" for whatever else the
// update must do. Nothing of an archive is used before its signature has
// been checked (unUpgradeSign.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

inline constexpr char kUpgradeList[] = "upgrade.inf";
inline constexpr char kUpgradeArchive[] = "upgrade.zip";
inline constexpr char kUpgradeScript[] = "upgrade.sh";
inline constexpr char kUpgradeScriptCopy[] = "upgrade1.sh";

struct TNewVersion {
    QString version;
    QString archive; // a plain file name of the server's start folder
    bool operator==(const TNewVersion &) const = default;
};

enum class TListVerdict { Newer, Nothing, Damaged };

struct TListResult {
    TListVerdict verdict = TListVerdict::Nothing;
    TNewVersion newer;
};

// The first line of the list that is newer than the installed version text:
// lines are read in pieces of at most 127 characters (line end included),
// pieces under 10 characters are skipped, a piece is compared byte by byte
// over the installed text's length, and its first two words are the version
// and the archive. A newer line whose archive is not a plain file name of
// at most 79 characters makes the list damaged.
TListResult FindNewerVersion(const QByteArray &list, const QString &installedVersion);

// Deletes the plain files of `folder` (names beginning with '.' are kept)
// and the unpacked and backup trees of an earlier attempt. False when one cannot be
// deleted.
bool ClearWorkFolder(const QString &folder);

// The folders inside the work folder that an archive is unpacked into and
// that keeps the files an update replaced.
QString UnpackFolder(const QString &workFolder);
QString BackupFolder(const QString &workFolder);

struct TUnpackResult {
    bool ok = false;
    QString message;     // Korean, for the user
    QStringList entries; // files unpacked, relative, '/'-separated
};

// Unpacks every entry of the archive into `folder` (made empty first). An
// entry whose name is absolute or leaves the folder, a link or any other
// special file, and a damaged or truncated archive fail the whole unpack.
// `onEntry` hears each file's name as it is unpacked.
TUnpackResult UnpackUpgrade(const QString &archivePath, const QString &folder,
                            const std::function<void(const QString &)> &onEntry = {});

// Puts the unpacked files (all but the script) in their places under the
// install folder. Each file is written beside its target and renamed over
// it, so a target is always either the old or the new file; the old files
// are kept in the backup folder until the update is done.
class TInstallJournal {
public:
    // False with a message when a file could not be placed; what was placed
    // is then already undone.
    bool Install(const QString &unpackFolder, const QStringList &entries, const QString &installFolder,
                 const QString &backupFolder);
    // Every placed file back as it was (new ones removed). True when all went back.
    bool RollBack();
    QString message() const { return m_message; }
    int placed() const { return int(m_done.size()); }

private:
    struct Placed {
        QString target;
        QString backup; // empty: the file is new
    };
    QList<Placed> m_done;
    QStringList m_madeFolders;
    QString m_message;
};

// Copies the unpacked "upgrade.sh" to "upgrade1.sh" and runs it with /bin/sh
// in the unpack folder, waiting until it ends. Its arguments: the install
// folder and the writable root (whose system/ holds version.ini). The exit
// code; -1 when it could not run or crashed.
int RunUpgradeScript(const QString &unpackFolder, const QString &installFolder, const QString &dataFolder);
