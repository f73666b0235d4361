/*
 * Builds the connection text from the stored location, attaches the database with it and keeps the
 * session alive after a loss. The constructor must have loaded the base records before a connect
 * or LoadSettingsRecords uses them. A loss reported by the database layer starts a one-second
 * timer, whose ticks try to reconnect until one succeeds or the connection is made or dropped by
 * hand. These steps report through one mark, which listeners receive as a signal only when it
 * changes.
 */
#include "unDm.h"

#include "unFieldTitleStore.h"
#include "unIniFile.h"
#include "unSchema.h"
#include "unSecret.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDm, "vudovor.dm")

TDm *Dm = nullptr;

namespace {

// The folder and the file joined with the separator the folder already uses,
// so a server path typed for a Windows server keeps its backslashes.
QString joinPath(QString folder, const QString &name)
{
    // A folder with any backslash is joined with one: "D:\data\" and "addrdb.fdb" give
    // "D:\data\addrdb.fdb". Trailing separators go first, so none is doubled.
    const QChar sep = folder.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        folder.chop(1);
    }
    return folder.isEmpty() ? name : folder + sep + name;
}

// Fallback when no resolver is set: the name is used without a lookup. The length limit applies
// before the cut, so "db1/x" gives "db1".
QString plainHost(const QString &host, int maxLength)
{
    QString out;
    for (QChar c : host.left(maxLength)) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            break;
        }
        out += c;
    }
    return out;
}

const QString kDbFile = QStringLiteral("addrdb.fdb");

} // namespace

QString BuildConnectionText(const TDbPathInfo &info, const THostResolver &resolve, const TSettingsContext &ctx)
{
    // Mode 0 is the local file: no host or port, and forward slashes throughout, so joinPath picks
    // '/' too.
    if (info.clientserver_mode == 0) {
        QString folder = ResolveDatabaseFolder(info.database_address_path, ctx);
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return joinPath(folder, kDbFile);
    }
    const QString host = resolve ? resolve(info.database_server_domain, 42)
                                 : plainHost(info.database_server_domain, 42);
    const QString prefix = QStringLiteral("%1/%2").arg(host).arg(info.database_port);
    const QString &subid = info.databasecs_subid;
    if (subid.isEmpty()) {
        return prefix + QLatin1Char(':') + joinPath(info.databasecs_address_path, kDbFile);
    }
    // The colon is already part of the subid, so host "db1", port 3050 and ":main" give
    // "db1/3050:main"; the server path is not used. A subid "seoul" with path "C:\data" gives
    // "db1/3050:C:\data\seoul\addrdb.fdb".
    if (subid.startsWith(QLatin1Char(':'))) {
        return prefix + subid;
    }
    return prefix + QLatin1Char(':') + joinPath(joinPath(info.databasecs_address_path, subid), kDbFile);
}

TDm::TDm(TSettingsContext context, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
{
    // The records start from their defaults (member initialisers); the user
    // settings and the rest are loaded by the start-up and the main window.
    m_restoreAttempts = 0;
    LocalIp.clear();
    PhoneDiscovery = true;
    PhoneDiscoveryAddress.clear();

    LoadSwBaseInfo(SwBaseInfo, m_context);
    LoadDbPathInfo(DbPathInfo, m_context);
    ResetPhoneLinkState(true);
    InitItemKinds(ItemKinds);
    CtiServerConnected = false;

    comPort.setPortName(QStringLiteral("COM1"));
    comPort_out.setPortName(QStringLiteral("COM7"));
    for (QSerialPort *port : {&comPort, &comPort_out}) {
        port->setBaudRate(QSerialPort::Baud19200);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        port->setReadBufferSize(2048);
    }

    // Only the interval is set here; the timer first runs when a loss is reported.
    m_restoreTimer.setInterval(kRestoreIntervalMs);
    connect(&m_restoreTimer, &QTimer::timeout, this, &TDm::tryRestore);
    // The layer calls this on the thread that met the loss: always ours.
    fdbAddr.setLostConnectionHandler([this](const db::Error &) { onConnectionLost(); });

    // The first instance takes the global and a later one leaves it alone; the destructor clears
    // it only for the instance that holds it.
    if (!Dm) {
        Dm = this;
    }
}

TDm::~TDm()
{
    m_restoreTimer.stop();
    for (QSerialPort *port : {&comPort, &comPort_out}) {
        if (port->isOpen()) {
            // Signals are cut before closing, so no slot of this half-destroyed object runs.
            port->disconnect(this);
            port->close();
        }
    }
    if (idudpClient_android.state() != QAbstractSocket::UnconnectedState) {
        idudpClient_android.close();
    }
    // The handler captures this object, so it is removed before the detach and cannot be called
    // afterwards.
    fdbAddr.setLostConnectionHandler({});
    fdbAddr.detach();
    if (Dm == this) {
        Dm = nullptr;
    }
}

void TDm::LoadSettingsRecords()
{
    TDbContext db = dbContext();
    LoadOfficeFieldTitles(db, UserInfo.FieldTitles);
    LoadMailSettings(EmailInfo, m_context);
    LoadPrintTitles(PrintTitles, m_context);
    // Needs the base path that the constructor loaded.
    LoadWebLinkInfo(WebLinkInfo, SwBaseInfo.base_path, m_context);
    LoadSmsSettings(SmsInfo, m_context);
    LoadCtiInfo(CtiInfo, m_context);
}

// Read from the settings file at each call, so a changed password counts from the next connect.
QString TDm::DatabasePassword() const
{
    TIniFile ini(AddressIniPath(m_context));
    return ReadSecretSetting(ini, QStringLiteral("DATABASE_PATH"), QString::fromLatin1(kDbPasswordKey),
                             QString::fromUtf16(kDbPasswordDefault));
}

int TDm::CallTimeoutSeconds() const
{
    const TIniFile ini(AddressIniPath(m_context));
    return ini.readInteger(QStringLiteral("DATABASE_PATH"), QString::fromLatin1(kDbTimeoutKey), kDbTimeoutDefault);
}

bool TDm::ConnectDatabase(bool showError)
{
    if (fdbAddr.isAttached()) {
        return true;
    }
    // The location is reread for each real attempt, so an edited setting works without a restart.
    LoadDbPathInfo(DbPathInfo, m_context);
    m_connectionText = BuildConnectionText(DbPathInfo, m_resolveHost, m_context);

    db::ConnectParams params;
    params.database = m_connectionText;
    params.user = QString::fromLatin1(kDbUser);
    params.password = DatabasePassword();
    // Seconds become milliseconds: 15 gives 15000. A negative setting becomes 0, which means no
    // limit.
    params.callTimeoutMs = std::max(0, CallTimeoutSeconds()) * 1000;
    try {
        fdbAddr.attach(params);
    } catch (const db::Error &e) {
        // The password never reaches the log; the engine's text does.
        qCWarning(lcDm) << "connect failed:" << m_connectionText << e.message();
        if (showError && m_showConnectError) {
            m_showConnectError(m_connectionText);
        }
        CreateMarkerFile(m_context.programFolder, QStringLiteral("restruct.rbd"));
        return false;
    }
    // A connect by hand ends any restore still running.
    m_restoreTimer.stop();
    // Keys come from this generator; a database older than it gains it here.
    if (!EnsureOidGenerator(fdbAddr)) {
        qCWarning(lcDm) << "record-key generator missing and not created";
    }
    setMark(QStringLiteral("◈"));
    return true;
}

void TDm::DisconnectDatabase()
{
    m_restoreTimer.stop();
    // Asked before the detach, which ends the old state. Without an earlier connection the mark
    // stays as it was.
    const bool was = fdbAddr.isAttached() || fdbAddr.isLost();
    fdbAddr.detach();
    if (was) {
        setMark(QStringLiteral("◇"));
    }
}

void TDm::onConnectionLost()
{
    setMark(QStringLiteral("X"));
    // Starting a running QTimer begins its interval again, so repeated loss reports would keep
    // putting off the next attempt.
    if (!m_restoreTimer.isActive()) {
        m_restoreTimer.start();
    }
}

// On failure the timer is left running, so the next attempt follows a second later, and the mark
// shows the count so far.
void TDm::tryRestore()
{
    try {
        fdbAddr.reconnect();
    } catch (const db::Error &e) {
        ++m_restoreAttempts;
        qCInfo(lcDm) << "restore attempt" << m_restoreAttempts << "failed:" << e.message();
        setMark(QString::number(m_restoreAttempts));
        return;
    }
    m_restoreTimer.stop();
    setMark(QStringLiteral("R"));
}

void TDm::setMark(const QString &mark)
{
    if (m_mark != mark) {
        // Stored before the signal, so a slot that asks connectionMark() gets the new value.
        m_mark = mark;
        Q_EMIT connectionMarkChanged(mark);
    }
}

void TDm::ResetPhoneLinkState(bool broadcast)
{
    AndroidBroadcast = broadcast;
    AndroidLastText.clear();
    AndroidLastRequest.clear();
}

void TDm::ShowCustomer(const TListCaller &caller)
{
    if (ICustomerListLink *list = CustomerListLink()) {
        list->ShowCaller(caller);
    }
}

void TDm::NewCustomer(const QString &callNumber, const TListCaller &caller)
{
    if (ICustomerListLink *list = CustomerListLink()) {
        list->NewCustomerFromCallInfo(callNumber, caller);
    }
}

// The user scope is copied: a context taken before setOwnerScope keeps the earlier user, so take a
// new one after a login.
TDbContext TDm::dbContext() const
{
    TDbContext ctx;
    ctx.db = fdbAddr;
    ctx.user = m_scope;
    return ctx;
}
