/*
 * Decides how a start proceeds and does the work around it. RunStartupSchemaWork readies the
 * database before anyone logs in. TStartup then works on the shared settings and session user.
 * DecideLogin fills them, so ForcePasswordChange and StartTodaySchedule, which read them, must
 * come after it. The hand-over token links two processes: StartTodaySchedule writes it before
 * starting the day view, and DecideLogin of the next start consumes it.
 */
#include "unStartup.h"

#include "unDm.h"
#include "unRestructure.h"
#include "unSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcStartup, "vudovor.startup")

namespace
{

// Argument 0 is the program itself, so the first real argument is at index 1; empty when there is
// none.
QString firstArgument(const QStringList &arguments)
{
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

// Looser than the test in DayViewHandOverDue: case is ignored and the word may stand inside a
// longer argument, so "/recall" counts too.
bool asksRecall(const QStringList &arguments)
{
    const QString arg = firstArgument(arguments).toUpper();
    return arg.contains(QLatin1String("RECALL")) || arg.contains(QLatin1String(kArgParamToday));
}

// How far in the future a token's time may lie, for a clock set back a little between writing and
// reading.
constexpr qint64 kClockSkewSecs = 60;

} // namespace

// ---- the hand-over token ---------------------------------------------------

QString HandOverTokenPath(const QString &root)
{
    return QDir(root).filePath(QLatin1String(kHandOverTokenFile));
}

void RemoveHandOverToken(const QString &root)
{
    QFile::remove(HandOverTokenPath(root));
}

bool WriteHandOverToken(const QString &root, const QDateTime &now)
{
    const QString path = HandOverTokenPath(root);
    // NewOnly below refuses to open an existing file, so a leftover token has to go first.
    QFile::remove(path);
    QDir().mkpath(root);
    QByteArray value(32, Qt::Uninitialized);
    // 32 bytes are filled as 8 quint32 values; as hex they become the 64 characters
    // ConsumeHandOverToken expects on the first line.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(value.data()), value.size() / 4);
    QFile f(path);
    if (!f.open(
            QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(lcStartup) << "hand-over token not written:" << f.errorString();
        return false;
    }
    const QByteArray text = value.toHex() + '\n' + QByteArray::number(now.toSecsSinceEpoch()) + '\n';
    const bool ok = f.write(text) == text.size() && f.flush();
    f.close();
    // A partly written token is taken away again, so the next start finds either a whole one or
    // none.
    if (!ok) {
        QFile::remove(path);
    }
    return ok;
}

bool ConsumeHandOverToken(const QString &root, const QDateTime &now)
{
    const QString path = HandOverTokenPath(root);
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    // Only a token of this user that nobody else could have written counts.
    const QFileDevice::Permissions others
        = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const bool private_ = info.isFile() && !info.isSymLink() && info.ownerId() == uint(::getuid())
        && !(info.permissions() & others);
    QByteArray text;
    {
        QFile f(path);
        // 256 bytes are ample: 64 hex digits, the seconds and two line ends.
        if (private_ && f.open(QIODevice::ReadOnly)) {
            text = f.read(256);
        }
    }
    // Removed before its content is judged, so a refused or expired token is not left for another
    // start either.
    QFile::remove(path);
    const QList<QByteArray> lines = text.split('\n');
    if (!private_ || lines.size() < 2 || lines.at(0).size() != 64) {
        return false;
    }
    bool number = false;
    const qint64 written = lines.at(1).toLongLong(&number);
    const qint64 age = now.toSecsSinceEpoch() - written;
    // Ages from -60 to 3600 seconds pass: a token read 59 minutes after writing counts, one read
    // 61 minutes after does not.
    return number && age >= -kClockSkewSecs && age <= kHandOverTokenLifetimeSecs;
}

// ---- decisions ---------------------------------------------------------------

bool LoginSkipsDialog(const TLoginDecisionInput &in)
{
    // Without a silent login nobody is logged in yet, so not even a token can replace the dialog.
    if (!in.silentLoginOk) {
        return false;
    }
    if (asksRecall(in.arguments) && in.handOverToken) {
        return true;
    }
    // A portable run always asks: no password is remembered there.
    return !in.portable && in.showLoginPwd != 1;
}

bool NeedsForcedPasswordChange(int clientserverMode, const QString &userId, const QString &password)
{
    return clientserverMode != 0 && userId == QStringView(kDefaultAdminId)
        && password == QStringView(kDefaultAdminPassword);
}

// An empty last date sorts before today's text, so the hand-over is due; a last date equal to
// today is not less, so it is not.
bool DayViewHandOverDue(const TDayViewInput &in)
{
    if (firstArgument(in.arguments) == QLatin1String(kArgParamToday)) {
        return false; // the start came back from the day view
    }
    if (in.isDailyAgendixShow != 1) {
        return false;
    }
    // Byte-wise, as the dates are "yyyy-mm-dd" texts.
    return in.agendixLastDate.toLatin1() < in.today.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// ---- the steps ----------------------------------------------------------------

namespace
{

// A new installation has no database: the local file is made on first start.
void ensureLocalDatabase(TDm &dm)
{
    const TDbPathInfo &path = dm.DbPathInfo;
    const QString root = dm.context().programFolder;
    const QString file = BuildConnectionText(path, {}, dm.context());
    // Only the local default file is created. In client-server mode, or when the settings point to
    // another path, a missing file is left alone.
    if (path.clientserver_mode != 0 || QFileInfo::exists(file)
        || QFileInfo(file).absoluteFilePath() != QFileInfo(AddrDbPath(root)).absoluteFilePath()) {
        return;
    }
    db::ConnectParams account;
    account.user = QString::fromLatin1(kDbUser);
    account.password = dm.DatabasePassword();
    // A failure is only logged; the start goes on to the steps that follow.
    const TSchemaResult r = EnsureDatabase(root, account);
    if (!r) {
        qCWarning(lcStartup) << "database not created:" << r.message << r.detail;
    }
}

} // namespace

void RunStartupSchemaWork(TDm &dm)
{
    ensureLocalDatabase(dm);
    // Both steps share these options, and the callbacks hold dm by reference, so they may be
    // called only while dm lives.
    TRestructureOptions options;
    options.root = dm.context().programFolder;
    options.connect = [&dm] { return dm.ConnectDatabase(false); };
    options.disconnect = [&dm] { dm.DisconnectDatabase(); };
    RunOneTimeSql(dm.fdbAddr, options);
    RestructureDatabase(dm.fdbAddr, options);
}

// info and user are kept as references and changed by the steps; both must outlive this object.
TStartup::TStartup(TStartupParts parts, TUserInfo &info, TSessionUser &user)
    : m_parts(std::move(parts))
    , m_info(info)
    , m_user(user)
{
}

QDateTime TStartup::now() const
{
    return m_parts.clock ? m_parts.clock() : QDateTime::currentDateTime();
}

bool TStartup::DecideLogin()
{
    TLoginDecisionInput in;
    in.arguments = m_parts.arguments;
    // Must run before the portable overrides below, as loading the settings could otherwise put
    // the remembered values back.
    in.silentLoginOk = m_parts.loadUserInfo && m_parts.loadUserInfo();
    in.portable = m_parts.isPortable && m_parts.isPortable();
    if (in.portable) {
        m_info.show_login_pwd = 1;
        m_info.show_save_pwd = 0;
        m_info.user_pwd.clear();
    }
    in.showLoginPwd = m_info.show_login_pwd;
    // Consumed at each login decision, whatever the arguments say, so that an unused token does
    // not wait for a later start.
    in.handOverToken = ConsumeHandOverToken(m_parts.root, now());
    if (LoginSkipsDialog(in)) {
        return true;
    }
    // The dialog decides alone: a silent login that does not open the door
    // leaves nobody logged in.
    m_user = TSessionUser();
    return m_parts.showLoginDialog && m_parts.showLoginDialog(3);
}

bool TStartup::ForcePasswordChange(int clientserverMode)
{
    if (!NeedsForcedPasswordChange(clientserverMode, m_user.userId, m_user.password)) {
        return true;
    }
    if (m_parts.inform) {
        m_parts.inform(QString::fromUtf16(kMsgDefaultAdminPassword));
    }
    const std::optional<QString> fresh
        = m_parts.askNewPassword ? m_parts.askNewPassword(m_user.password) : std::nullopt;
    if (!fresh) {
        return false;
    }
    // The database comes first: the session and the settings take the new password only once it is
    // stored there.
    if (!m_parts.setUserPassword || !m_parts.setUserPassword(m_user.userId, *fresh)) {
        if (m_parts.inform) {
            m_parts.inform(QString::fromUtf16(kMsgPasswordNotStored));
        }
        return false;
    }
    m_user.password = *fresh;
    m_info.user_pwd = *fresh;
    // The new password already holds in the database, so a failed settings save does not stop the
    // start.
    if (m_parts.saveUserInfo && !m_parts.saveUserInfo()) {
        qCWarning(lcStartup) << "settings not saved after the password change";
    }
    return true;
}

bool TStartup::StartTodaySchedule()
{
    TDayViewInput in;
    in.arguments = m_parts.arguments;
    in.isDailyAgendixShow = m_info.is_daily_agendix_show;
    in.agendixLastDate = m_info.agendix_lastdate;
    in.today = now().date();
    if (!DayViewHandOverDue(in)) {
        return false;
    }
    const QString program = m_parts.programFolder + QLatin1String(kDayViewProgram);
    // Tested before anything is closed, so a missing program leaves the database connection as it
    // was.
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcStartup) << "day view not found:" << program;
        return false;
    }
    if (m_parts.disconnectDatabase) {
        m_parts.disconnectDatabase();
    }
    // The result is not needed: without a token the restart merely shows the login dialog.
    WriteHandOverToken(m_parts.root, now());
    QDir::setCurrent(m_parts.programFolder);
    const bool started
        = m_parts.startProgram && m_parts.startProgram(program, { QString::fromLatin1(kArgParamToday) });
    if (!started) {
        // The normal start goes on; the connect step opens the database again.
        RemoveHandOverToken(m_parts.root);
        qCWarning(lcStartup) << "day view did not start:" << program;
    }
    return started;
}
