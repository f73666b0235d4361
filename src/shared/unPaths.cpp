/*
 * Turns names written for another platform into paths on a case-sensitive disk, and builds program
 * starts, a drive test, a log and attachment rewriting on top of that. Relative names pass through
 * JoinCaseBlind, which compares them with the disk part by part. A start runs in two steps:
 * launchFor checks the arguments and picks the program, then startAndWait or startDetached runs it
 * and hands back a process id, with 0 for failure. Three static values are shared: the program
 * folder override, the bus provider and the cached portable answer. Setting either of the first
 * two clears the third.
 */
#include "unPaths.h"

#include "unCodepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <sys/stat.h>
#include <sys/sysmacros.h>

Q_LOGGING_CATEGORY(lcPaths, "vudovor.shared.paths")

namespace {

// Empty means no override. SetProgramFolderOverride stores the folder cleaned and with its
// trailing '/', so readers can append a name directly.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// Adds the separator only when it is missing, so a second call changes nothing. An empty text
// becomes "/", the root folder.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// Looks at the second character alone, so "C:", "C:\a" and "C:a" all count as carrying a drive.
bool hasDrive(const QString &name)
{
    return name.size() >= 2 && name.at(1) == QLatin1Char(':');
}

// Also true for a drive, so callers that treat drives differently must ask hasDrive first.
bool isAbsoluteName(const QString &name)
{
    return hasDrive(name) || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'));
}

// "./a", ".\a" -> "a"; backslashes become slashes.
QString relativeName(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The prefix can repeat: ".\.\a" becomes "././a" above and "a" here.
    while (name.startsWith(QLatin1String("./"))) {
        name.remove(0, 2);
    }
    return name;
}

// The entry of `folder` named `name` ignoring case; `name` when none is.
QString onDiskName(const QString &folder, const QString &name)
{
    // The exact spelling wins when "System" and "system" both exist, and the folder is listed only
    // when that spelling is absent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || QFileInfo::exists(folder + name)) {
        return name;
    }
    // Without Hidden and System the list would leave out dot files and links whose target is gone,
    // and such names would keep the wrong case.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return name;
}

QString programFile()
{
    // applicationFilePath needs the application object. With an override or before that object
    // exists, a fixed name in the program folder stands in; the file need not exist.
    if (!programFolderOverride().isEmpty() || !QCoreApplication::instance()) {
        return ProgramFolder() + QStringLiteral("vudovor");
    }
    return QCoreApplication::applicationFilePath();
}

} // namespace

// `base` (ending with '/', taken as it is) followed by `relative`, each part
// matched case-blind. A trailing '/' of `relative` is kept.
QString JoinCaseBlind(const QString &base, const QString &relative)
{
    const QString rel = relativeName(relative);
    QString path = base;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String(".")) {
            continue;
        }
        // The lookup runs in the path built so far, so parts must be handled from left to right.
        // With "system" on disk, "/r/" and "SYSTEM\New\a.ini" give "/r/system/", then
        // "/r/system/New/" and "/r/system/New/a.ini": below a missing folder nothing can match and
        // the given spelling stays.
        path += onDiskName(path, parts[i]);
        if (i + 1 < parts.size()) {
            path += QLatin1Char('/');
        }
    }
    // The split dropped the trailing '/', so it is put back here. The second test prevents a
    // double one when the path already ends with it, as for "a/./".
    if (rel.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

// ---- folders ---------------------------------------------------------------

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty()) {
        return programFolderOverride();
    }
    // Before the application object exists the current folder is used instead, so the answer can
    // change once the object has been created.
    if (QCoreApplication::instance()) {
        return withSlash(QCoreApplication::applicationDirPath());
    }
    return withSlash(QDir::currentPath());
}

// The folder also decides which program file the drive test looks at, so an answer cached for the
// former folder must go.
void SetProgramFolderOverride(const QString &folder)
{
    programFolderOverride() = folder.isEmpty() ? QString() : withSlash(QDir::cleanPath(folder));
    ResetPortableModeCache();
}

// Worked out afresh on each call and creates nothing; SetExeDirCurrent and WriteDebugLog make the
// folders they need. VUDOVOR_HOME is taken without a test that it exists or can be written.
QString WritableRoot()
{
    const QString home = qEnvironmentVariable("VUDOVOR_HOME");
    if (!home.isEmpty()) {
        return withSlash(QDir::cleanPath(QDir(home).absolutePath()));
    }
    const QString program = ProgramFolder();
    if (QFileInfo(program).isWritable()) {
        return program;
    }
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rule: a relative value is to be ignored.
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return withSlash(QDir::cleanPath(data)) + QStringLiteral("Vudovor/");
}

QString FindCaseBlind(const QString &path)
{
    if (hasDrive(path)) {
        return path;
    }
    if (!QDir::isAbsolutePath(path)) {
        // With an empty base the first part is looked up in the current folder, and the result
        // stays relative.
        return JoinCaseBlind(QString(), path);
    }
    return JoinCaseBlind(QStringLiteral("/"), path.mid(1));
}

// The drive test comes first because isAbsoluteName accepts drives too. A name starting with '/'
// or '\' is not returned verbatim: its separators become '/' and its parts take the spelling on
// disk.
QString ExePath(const QString &name)
{
    if (hasDrive(name)) {
        return name;
    }
    if (isAbsoluteName(name)) {
        return FindCaseBlind(relativeName(name));
    }
    return JoinCaseBlind(WritableRoot(), name);
}

QString ExeFolderFile(const QString &folder, const QString &fileName)
{
    const QString file = relativeName(fileName);
    if (folder.isEmpty()) {
        return JoinCaseBlind(WritableRoot(), file);
    }
    if (hasDrive(folder)) {
        // A path of the old platform is kept in its own form.
        if (fileName.isEmpty()) {
            return folder;
        }
        // Starts from the raw fileName, not `file`, so inner backslashes survive: "C:\data" and
        // ".\sub\x.ini" give "C:\data\sub\x.ini".
        QString f = fileName;
        while (f.startsWith(QLatin1String(".\\")) || f.startsWith(QLatin1String("./"))) {
            f.remove(0, 2);
        }
        return folder.endsWith(QLatin1Char('\\')) ? QString(folder + f) : QString(folder + QLatin1Char('\\') + f);
    }
    QString base = isAbsoluteName(folder) ? FindCaseBlind(relativeName(folder))
                                          : JoinCaseBlind(WritableRoot(), folder);
    if (fileName.isEmpty()) {
        return base;
    }
    // JoinCaseBlind appends straight to its base, so without withSlash "System" and "a.ini" would
    // run together as "Systema.ini".
    return JoinCaseBlind(withSlash(base), file);
}

QString ExeSubPath(const QString &folder, const QString &fileName)
{
    return ExeFolderFile(folder, fileName);
}

// `path` with its symbolic links resolved as far as it exists, the rest
// appended; empty when a part is a link that leads nowhere (writing through
// it would create its target, wherever that is).
static QString canonicalForm(const QString &path)
{
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    for (;;) {
        const QFileInfo info(existing);
        // exists() follows links and is false for one that leads nowhere. Without isSymLink the
        // loop would step above such a link and treat it as a plain missing name.
        if (info.exists() || info.isSymLink()) {
            break;
        }
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            existing = QStringLiteral("/");
            break;
        }
        rest.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    // Empty for a link without a target, which makes the whole answer empty.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) {
        return {};
    }
    // If only "/data/in" exists and links to "/mnt/in", then "/data/in/new/a.txt" leaves "new" and
    // "a.txt" in `rest` and gives "/mnt/in/new/a.txt".
    return rest.isEmpty() ? canonical : withSlash(canonical) + rest.join(QLatin1Char('/'));
}

QString PathInsideFolder(const QString &folder, const QString &relative)
{
    // Must be tested on the raw text, because JoinCaseBlind drops a leading '/' and would turn an
    // absolute path into a relative one.
    if (relative.isEmpty() || isAbsoluteName(relative) || relative.contains(QChar(0))) {
        return {};
    }
    const QString rel = relativeName(relative);
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Whole parts are compared, so a file named "a..b" is accepted. Any ".." is refused, even
        // one that would stay inside, as in "a/../b".
        if (part == QLatin1String("..")) {
            return {};
        }
    }
    const QString base = withSlash(QDir::cleanPath(folder));
    const QString joined = JoinCaseBlind(base, rel);
    // `base` ends with '/', so "/data/in2" does not pass for "/data/in". A relative "." yields the
    // folder itself, loses its '/' in cleaning and is refused as well.
    if (!QDir::cleanPath(joined).startsWith(base)) {
        return {};
    }
    // The text stays inside; so must the file it names once links are followed.
    const QString canonicalBase = canonicalForm(base);
    // Both sides are resolved because `folder` may itself be reached through a link; comparing a
    // resolved path with an unresolved base would refuse valid files.
    const QString canonical = canonicalForm(joined);
    if (canonicalBase.isEmpty() || canonical.isEmpty() || !canonical.startsWith(withSlash(canonicalBase))) {
        return {};
    }
    return joined;
}

bool SetExeDirCurrent()
{
    const QString root = WritableRoot();
    // The result is not checked here, since setCurrent answers false when the folder could not be
    // made.
    QDir().mkpath(root);
    return QDir::setCurrent(root);
}

// Answers where the program would be, not whether it is there; locateFile and OpenInBrowser test
// the file themselves.
QString CompanionProgramPath(const QString &name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    // Tested after ".exe" is cut off, so ".exe" alone becomes empty and "..exe" becomes ".", and
    // both are refused.
    if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\'))
        || base == QLatin1String(".") || base == QLatin1String("..") || !IsSafeArgument(base)) {
        return {};
    }
    return JoinCaseBlind(ProgramFolder(), base);
}

// ---- start-up questions -------------------------------------------------------

int DriveBusTypeOfDevice(unsigned major, unsigned minor, const QString &sysRoot)
{
    // This sysfs entry is a link, for example "8:17"; resolving it gives the long device path that
    // is searched below.
    const QString link = QStringLiteral("%1/dev/block/%2:%3").arg(sysRoot).arg(major).arg(minor);
    const QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty()) {
        return BusUnknown;
    }
    // The device path names every bridge between the CPU and the disk:
    // .../usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1. The
    // outermost kind of bus that appears decides.
    static const QRegularExpression usb(QStringLiteral("^usb\\d+$"));
    static const QRegularExpression firewire(QStringLiteral("^(fw\\d+(\\.\\d+)?|ieee1394|firewire)$"));
    static const QRegularExpression ata(QStringLiteral("^ata\\d+$"));
    static const QRegularExpression scsiHost(QStringLiteral("^host\\d+$"));
    const QStringList parts = device.mid(sysRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool sawAta = false;
    bool sawHost = false;
    for (const QString &part : parts) {
        // USB and IEEE 1394 answer at once, as their disks also show a "hostN" part further in.
        // ATA and SCSI are only noted until the whole path has been seen.
        if (usb.match(part).hasMatch()) {
            return BusUsb;
        }
        if (firewire.match(part).hasMatch()) {
            return Bus1394;
        }
        sawAta = sawAta || ata.match(part).hasMatch();
        sawHost = sawHost || scsiHost.match(part).hasMatch();
    }
    // ATA disks appear below a SCSI host too (".../ata1/host0/..."), so ATA has to be asked before
    // the host.
    if (sawAta) {
        return BusAta;
    }
    return sawHost ? BusScsi : BusUnknown;
}

int DriveBusType(const QString &path, const QString &sysRoot)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return BusUnknown;
    }
    // st_dev is the device of the file system that holds the file. One without a block device,
    // such as tmpfs, has no sysfs entry and ends as BusUnknown.
    return DriveBusTypeOfDevice(::major(st.st_dev), ::minor(st.st_dev), sysRoot);
}

namespace {

// An empty function means that IsPortableMode asks DriveBusType itself.
std::function<int(const QString &)> &busProvider()
{
    static std::function<int(const QString &)> provider;
    return provider;
}

// Holds -1, 0 for not portable or 1 for portable; handed out by reference so that IsPortableMode
// and the reset share it.
int &portableCache()
{
    static int cache = -1; // not yet asked
    return cache;
}

} // namespace

bool IsPortableMode()
{
    int &cache = portableCache();
    if (cache < 0) {
        const QString file = programFile();
        const int bus = busProvider() ? busProvider()(file) : DriveBusType(file);
        // A failed query is stored as 0 as well, so it is not repeated until the cache is reset.
        cache = (bus == BusUsb || bus == Bus1394) ? 1 : 0;
    }
    return cache == 1;
}

void SetDriveBusTypeProvider(std::function<int(const QString &programFile)> provider)
{
    busProvider() = std::move(provider);
    ResetPortableModeCache();
}

void ResetPortableModeCache()
{
    portableCache() = -1;
}

bool IsRecallStart(const QStringList &arguments)
{
    // Element 0 is the program itself, so two elements are needed before there is a first
    // argument. Later arguments are not looked at.
    if (arguments.size() < 2) {
        return false;
    }
    const QString first = arguments.at(1).toUpper();
    return first.contains(QLatin1String("RECALL")) || first.contains(QLatin1String("PARAM_TODAY"));
}

bool IsRecallStart()
{
    return QCoreApplication::instance() && IsRecallStart(QCoreApplication::arguments());
}

// ---- starting programs --------------------------------------------------------

bool IsSafeArgument(const QString &argument)
{
    for (QChar c : argument) {
        const char16_t u = c.unicode();
        // A tab passes although it is below 0x20. An empty text passes too, so callers that need a
        // value test for that separately.
        if ((u < 0x20 && u != u'\t') || u == 0x7F) {
            return false;
        }
    }
    return true;
}

namespace {

// What runs for `file`, and with which arguments; empty program: nothing to
// start.
struct TLaunch {
    QString program;
    QStringList arguments;
};

// The first hit wins: for a bare "sox.exe", "sox" in the program folder, "sox" on the PATH,
// "sox.exe" under the writable root, then "sox.exe" in the program folder. A name with a separator
// skips the first two. Empty when nothing is found.
QString locateFile(const QString &file)
{
    if (file.isEmpty() || !IsSafeArgument(file)) {
        return {};
    }
    const bool bare = !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\'));
    if (bare) {
        const QString companion = CompanionProgramPath(file);
        if (!companion.isEmpty() && QFileInfo(companion).isFile()) {
            return companion;
        }
        QString name = file;
        if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
            name.chop(4);
        }
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty()) {
            return onPath;
        }
    }
    const QString inRoot = ExePath(file);
    if (QFileInfo::exists(inRoot)) {
        return QFileInfo(inRoot).absoluteFilePath();
    }
    // An absolute name was already tried as it stands by ExePath, so only relative names get a
    // second try here.
    if (!isAbsoluteName(file)) {
        const QString inProgram = JoinCaseBlind(ProgramFolder(), file);
        if (QFileInfo::exists(inProgram)) {
            return inProgram;
        }
    }
    return {};
}

TLaunch launchFor(const QString &file, const QStringList &arguments)
{
    // One refused argument stops the whole start; nothing is run with a shortened list.
    for (const QString &arg : arguments) {
        if (!IsSafeArgument(arg)) {
            qCWarning(lcPaths) << "argument refused for" << file;
            return {};
        }
    }
    const QString path = locateFile(file);
    if (path.isEmpty()) {
        qCWarning(lcPaths) << "nothing to start for" << file;
        return {};
    }
    const QFileInfo info(path);
    // The execute permission decides, not the name. Folders fail isFile and go to the opener.
    if (info.isFile() && info.isExecutable()) {
        return {path, arguments};
    }
    // A document: the desktop's default program opens it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        return {};
    }
    // The caller's arguments are dropped here, as the opener receives just the document.
    return {opener, {info.absoluteFilePath()}};
}

qint64 startAndWait(const TLaunch &launch, bool quiet)
{
    QProcess process;
    if (quiet) {
        // Without this the child's output collects in the QProcess object and is dropped with it.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.start(launch.program, launch.arguments);
    if (!process.waitForStarted(-1)) {
        qCWarning(lcPaths) << "cannot start" << launch.program << process.errorString();
        return 0;
    }
    // Must be read before the wait, because QProcess answers 0 once the process has ended.
    const qint64 pid = process.processId();
    // Waits without a time limit and blocks the calling thread. The exit code is not passed on, so
    // a non-zero result means started, not succeeded.
    process.waitForFinished(-1);
    return pid;
}

qint64 startDetached(const TLaunch &launch)
{
    qint64 pid = 0;
    // The empty working folder lets the child inherit the current one, and the child goes on
    // running when this program ends.
    if (!QProcess::startDetached(launch.program, launch.arguments, QString(), &pid)) {
        qCWarning(lcPaths) << "cannot start" << launch.program;
        return 0;
    }
    return pid;
}

} // namespace

qint64 RunProgram(const QString &file, const QStringList &arguments, bool wait)
{
    const TLaunch launch = launchFor(file, arguments);
    if (launch.program.isEmpty()) {
        return 0;
    }
    return wait ? startAndWait(launch, false) : startDetached(launch);
}

qint64 RunHiddenAndWait(const QString &file, const QStringList &arguments, bool wait)
{
    // With or without `wait` the call returns only once the process has ended.
    Q_UNUSED(wait);
    const TLaunch launch = launchFor(file, arguments);
    if (launch.program.isEmpty()) {
        return 0;
    }
    return startAndWait(launch, true);
}

bool OpenInViewer(const QString &address, int width)
{
    if (address.size() < 7) {
        return false;
    }
    // The result is a full path, so RunProgram does not treat it as a bare name and no PATH search
    // takes place.
    const QString viewer = CompanionProgramPath(QStringLiteral("Webpane.exe"));
    if (viewer.isEmpty() || !IsSafeArgument(address)) {
        return false;
    }
    // The address goes in last because a later arg() could take a "%20" inside it for a place
    // marker. Width 800 gives "width:800;url:" followed by the address, all one argument.
    const QString arg = QStringLiteral("width:%1;url:%2").arg(width).arg(address);
    return RunProgram(viewer, {arg}, false) != 0;
}

bool OpenWithDesktop(const QString &file)
{
    const QString path = locateFile(file);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (path.isEmpty() || opener.isEmpty()) {
        return false;
    }
    // Unlike RunProgram, an executable file is handed to the opener as well.
    return startDetached({opener, {QFileInfo(path).absoluteFilePath()}}) != 0;
}

bool IsWebAddress(const QString &url)
{
    if (url.isEmpty() || url != url.trimmed() || !IsSafeArgument(url) || url.contains(QLatin1Char(' '))) {
        return false;
    }
    // StrictMode refuses malformed text, where the tolerant mode would repair it and so judge
    // something other than what is passed on.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !parsed.host().isEmpty();
}

bool OpenInBrowser(const QString &browser, const QString &url)
{
    if (!IsWebAddress(url)) {
        qCWarning(lcPaths) << "not a web address, not opened";
        return false;
    }
    QString program;
    if (!browser.isEmpty()) {
        const QString companion = CompanionProgramPath(browser);
        if (!companion.isEmpty() && QFileInfo(companion).isExecutable()) {
            program = companion;
        } else {
            QString name = browser;
            if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
                name.chop(4);
            }
            // An absolute path is taken as given and anything else is searched on the PATH; a miss
            // leaves `program` empty for the fallback below.
            program = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
        }
    }
    // Catches three cases at once: no browser named, none found, and a file that cannot be
    // executed.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    }
    // The address is one list element and no shell is involved, so '&' or ';' in it stays part of
    // the argument.
    return !program.isEmpty() && startDetached({program, {url}}) != 0;
}

bool OpenWebMail(const QString &browser, const QString &emailUrl)
{
    return OpenInBrowser(browser, emailUrl);
}

// ---- debug log -------------------------------------------------------------------

QString DebugLogFolder(const TDebugLogOptions &options)
{
    const QString root = options.logRoot.isEmpty() ? WritableRoot() + QStringLiteral("_WORKING_DEBUG_")
                                                   : QDir::cleanPath(options.logRoot);
    // The program's file name gives each program its own folder; under an override it is
    // "vudovor".
    return withSlash(root) + QFileInfo(programFile()).fileName() + QLatin1Char('/');
}

bool WriteDebugLog(const TDebugLogOptions &options, const QString &text, const QString &tail)
{
    // Asked before the empty text, so a switched-off log answers false even when there is nothing
    // to write.
    if (!options.enabled) {
        return false;
    }
    if (text.isEmpty()) {
        return true;
    }
    const QString folder = DebugLogFolder(options);
    // A failure here shows up as a failed open below.
    QDir().mkpath(folder);
    const QDate day = options.today.isValid() ? options.today : QDate::currentDate();
    QFile file(folder + QStringLiteral("log_%1.txt").arg(day.toString(QStringLiteral("yyyy_MM_dd"))));
    if (!file.open(QIODevice::Append)) {
        return false;
    }
    // Separator, text and tail are gathered into one array, so a single write and one length check
    // cover the entry. No line break follows the tail; the next entry brings its own.
    QByteArray bytes = "\n< new line >" + QByteArray(56, '-') + '\n';
    bytes += cp949::encode(text);
    if (!tail.isEmpty()) {
        bytes += cp949::encode(tail);
    }
    // write() may only fill the buffer of QFile, so an error such as a full disk can surface first
    // at flush().
    return file.write(bytes) == bytes.size() && file.flush();
}

// ---- attachments -------------------------------------------------------------------

QString MapAttachPath(const QString &path, const TAttachPathOptions &options)
{
    switch (options.mode) {
    case 1: {
        if (!hasDrive(path)) {
            return path;
        }
        QString root = options.driveRoot.isEmpty() ? QStorageInfo(QDir::currentPath()).rootPath()
                                                   : options.driveRoot;
        // Cuts the drive: with root "/media/usb", "C:\files\a.txt" becomes "/files/a.txt", then
        // "files/a.txt" after the loop, and "/media/usb/files/a.txt" in the end. The parts are not
        // matched against the disk.
        QString rest = relativeName(path.mid(2));
        while (rest.startsWith(QLatin1Char('/'))) {
            rest.remove(0, 1);
        }
        return withSlash(root) + rest;
    }
    case 2: {
        const QString upper = path.toUpper();
        if (options.oldString.isEmpty()) {
            return upper; // an empty pattern matches nothing
        }
        QString out = upper;
        // Both sides are upper-cased, which makes the search case-blind, while newString goes in
        // as written. Replacing "old" by "new" turns "d:\Old\a.txt" into "D:\new\A.TXT"; every
        // occurrence is replaced.
        out.replace(options.oldString.toUpper(), options.newString);
        return out;
    }
    // Mode 0 and any unknown mode leave the path as it is.
    default:
        return path;
    }
}
