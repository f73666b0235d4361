#pragma once
// Paths, the portable-drive test, program launchers, the debug log and the
// rewriting of attachment paths.
//
// Two folders matter:
// - the program folder: where the program file and its companion programs
//   lie (Webpane, sox, Safestow ...; the old "X.exe" is the native "X");
// - the writable root: every relative name (system/, Database/, temp/ ...)
//   resolves under it. VUDOVOR_HOME when set; else the program folder when it
//   is writable (the portable layout); else $XDG_DATA_HOME/Vudovor.
// Relative names accept '\' as separator, and each part that already exists
// in another letter case is used as spelled on disk ("System" = "system").
// Every function returns an owned string.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// ---- folders ---------------------------------------------------------------

// The folder of the program file, ending with '/'.
QString ProgramFolder();
// Tests point the program folder at a scratch folder; an empty text restores
// the real one.
void SetProgramFolderOverride(const QString &folder);

// The writable root, ending with '/'.
QString WritableRoot();

// `name` unchanged when it is absolute or carries a drive ("C:\x.ini");
// otherwise the writable root followed by the name.
QString ExePath(const QString &name);

// From the writable root: an absolute folder (or one with a drive) replaces
// the root, any other folder is appended. With a folder and no file name that
// is the result; otherwise the file name (without a leading ".\") follows
// behind a separator. ExeFolderFile("System", "address.ini") = root +
// "System/address.ini" (or "system/address.ini" when that is on disk).
QString ExeFolderFile(const QString &folder, const QString &fileName);
QString ExeSubPath(const QString &folder, const QString &fileName);

// `relative` under `folder`, or an empty text when the result would leave the
// folder (an absolute path, a drive, "..", a NUL), also once symbolic links
// are resolved (a link inside the folder that leads out of it, or nowhere).
// The one check for every path built from outside data: server file names,
// database values, settings, frames.
QString PathInsideFolder(const QString &folder, const QString &relative);

// `base` (ending with '/', taken as it is) followed by `relative` ('\' taken
// as '/', a leading ".\" dropped), each existing part matched case-blind
// against the disk. A trailing '/' of `relative` is kept.
QString JoinCaseBlind(const QString &base, const QString &relative);

// `path` with each existing part matched case-blind against the disk.
QString FindCaseBlind(const QString &path);

// Makes the writable root the current folder.
bool SetExeDirCurrent();

// A companion program in the program folder: "Webpane.exe" -> folder +
// "Webpane" (found whatever its case). Empty when `name` is not a plain file
// name.
QString CompanionProgramPath(const QString &name);

// ---- start-up questions -------------------------------------------------------

// Bus type numbers of the old platform's storage query.
enum TDriveBus : int {
    BusUnknown = 0,
    BusScsi = 1,
    BusAtapi = 2,
    BusAta = 3,
    Bus1394 = 4,
    BusSsa = 5,
    BusFibre = 6,
    BusUsb = 7,
};

// The bus of the block device that holds `path` (read from sysfs under
// `sysRoot`); 0 when the path or its device cannot be found.
int DriveBusType(const QString &path, const QString &sysRoot = QStringLiteral("/sys"));
// The same for a device number: /sys/dev/block/<major>:<minor>.
int DriveBusTypeOfDevice(unsigned major, unsigned minor, const QString &sysRoot = QStringLiteral("/sys"));

// True when the program file lies on a USB or IEEE 1394 drive. Asked once and
// cached for the run; any failure counts as not portable.
bool IsPortableMode();
// Tests replace the drive query (given the program file, answers a bus
// type); an empty function restores the real one. Both reset the cache.
void SetDriveBusTypeProvider(std::function<int(const QString &programFile)> provider);
void ResetPortableModeCache();

// True when the first argument after the program, upper-cased, contains
// "RECALL" or "PARAM_TODAY". `arguments` as QCoreApplication::arguments().
bool IsRecallStart(const QStringList &arguments);
bool IsRecallStart();

// ---- starting programs --------------------------------------------------------

// An argument that may be handed to another program: no control characters
// (a line break or NUL could not pass as one argument and is refused).
bool IsSafeArgument(const QString &argument);

// Starts `file`: an executable file directly, any other file with the desktop's
// opener (xdg-open). A bare "X.exe" is the companion program X. Answers the
// process id, 0 when the start failed or an argument was refused. With `wait`,
// returns only when the process has ended.
qint64 RunProgram(const QString &file, const QStringList &arguments = {}, bool wait = false);

// Starts `file` once, with no window of its own, and waits until it has
// ended; the process id, or 0 when it did not start.
qint64 RunHiddenAndWait(const QString &file, const QStringList &arguments = {}, bool wait = true);

// The page viewer Webpane with "width:%d;url:%s"; nothing for an address of
// fewer than 7 characters. Does not wait. True when it started.
bool OpenInViewer(const QString &address, int width);

// One web page address that may go to a browser: http or https with a host,
// nothing a program could read as an option or a second argument.
bool IsWebAddress(const QString &url);

// The page in the browser `browser` as its one argument ("msedge.exe" and
// other programs not on this system fall back to the desktop's opener).
// False for anything but an http or https address, or when nothing started.
bool OpenInBrowser(const QString &browser, const QString &url);

// The web-mail address in the browser, as OpenInBrowser.
bool OpenWebMail(const QString &browser, const QString &emailUrl);

// Opens a file with the desktop's default program.
bool OpenWithDesktop(const QString &file);

// ---- debug log -------------------------------------------------------------------

struct TDebugLogOptions {
    // is_write_sqllog of RUN_MODE is 1.
    bool enabled = false;
    // Root of the log folders; empty: "_WORKING_DEBUG_" under the writable root.
    QString logRoot;
    // Null: today.
    QDate today;
};

// The folder of this program's logs: <log root>/<program file name>/.
QString DebugLogFolder(const TDebugLogOptions &options);

// Appends the separator, the text and the tail to
// <log folder>/log_yyyy_mm_dd.txt (code page 949). False when switched off or
// the file cannot be written; true at once for an empty text.
bool WriteDebugLog(const TDebugLogOptions &options, const QString &text, const QString &tail = {});

// ---- attachments -------------------------------------------------------------------

struct TAttachPathOptions {
    // attach_mode: 0 none, 1 the drive of the program, 2 text replacement.
    int mode = 0;
    QString oldString;
    QString newString;
    // Mode 1: the mount point that takes the place of the drive; empty: the
    // one holding the current folder.
    QString driveRoot;
};

QString MapAttachPath(const QString &path, const TAttachPathOptions &options);
