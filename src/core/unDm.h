#pragma once
// The data module of Vudovor: made first at start-up and reached through the
// global `Dm` for the whole run. It owns the database connection and its
// restore after a loss, the settings records every subsystem reads, the
// code-list kinds, the telephony devices (created closed; the telephony link
// opens them) and a registry of the open forms the telephone link must find.

#include "dbDatabase.h"
#include "unCustomerListLink.h"
#include "unDbFunctions.h"
#include "unDbPathInfo.h"
#include "unItems.h"
#include "unCtiInfo.h"
#include "unPrintSetup.h"
#include "unSessionUser.h"
#include "unSettingsContext.h"
#include "unSmsInfo.h"
#include "unSwBaseInfo.h"
#include "unUserInfo.h"
#include "unWebLinkInfo.h"

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

// The database account of every program of the product; the password is a
// protected setting (section DATABASE_PATH of address.ini) whose default is
// the value existing databases were made with.
inline constexpr char kDbUser[] = "sysdba";
inline constexpr char kDbPasswordKey[] = "database_password";
inline constexpr char16_t kDbPasswordDefault[] = u"plovinbar";
// Seconds a call may wait for the database server before the connection
// counts as lost and is restored (DATABASE_PATH of address.ini); 0: no limit.
inline constexpr char kDbTimeoutKey[] = "database_timeout";
inline constexpr int kDbTimeoutDefault = 15;
inline constexpr int kRestoreIntervalMs = 1000;
inline constexpr int kAndroidUdpPort = 3080;

// Turns database_server_domain into the host of the connection text (a name
// is looked up, an address used up to the first blank, '\' or '/').
using THostResolver = std::function<QString(const QString &host, int maxLength)>;

// The connection text for the database location: a local file (a relative
// folder under the writable root of `ctx`), or a server path in one of the
// three server forms ("host/port:path/addrdb.fdb", "host/port:alias" for a
// subid starting with ':', or a subid folder between path and file).
QString BuildConnectionText(const TDbPathInfo &info, const THostResolver &resolve, const TSettingsContext &ctx);

class TDm : public QObject {
    Q_OBJECT
public:
    explicit TDm(TSettingsContext context, QObject *parent = nullptr);
    ~TDm() override;

    const TSettingsContext &context() const { return m_context; }

    // Connected afterwards. Already connected: true at once, nothing reread.
    // A failure shows the error (when asked and a presenter is set) and
    // always leaves the schema-upgrade marker so the next start repairs.
    bool ConnectDatabase(bool showError);
    void DisconnectDatabase();
    bool isConnected() const { return fdbAddr.isAttached(); }
    // The text the last connect used (what the error dialog shows).
    QString ConnectionText() const { return m_connectionText; }
    QString DatabasePassword() const;
    // The bound of one database call on a server connection, in seconds.
    int CallTimeoutSeconds() const;

    // The status-line mark: "*" until a main window shows it, then
    // "◈" connected, "◇" disconnected, "X" lost, the failed-restore count,
    // "R" restored.
    QString connectionMark() const { return m_mark; }
    int restoreAttempts() const { return m_restoreAttempts; }

    // Clears the Android link's remembered state; `broadcast` makes the next
    // datagram to the telephone go to the broadcast address.
    void ResetPhoneLinkState(bool broadcast);

    // The records the first show reads after the user settings: the field
    // titles of the office (from the database when connected), mail, report
    // titles, web links, messages with their prices, telephony.
    void LoadSettingsRecords();

    // The helpers' view of the connection and the logged-in user.
    TDbContext dbContext() const;
    void setOwnerScope(const TOwnerScope &scope) { m_scope = scope; }

    void setConnectErrorPresenter(std::function<void(const QString &)> presenter)
    {
        m_showConnectError = std::move(presenter);
    }
    void setHostResolver(THostResolver resolver) { m_resolveHost = std::move(resolver); }

    db::Database fdbAddr;

    TSwBaseInfo SwBaseInfo;
    TDbPathInfo DbPathInfo;
    // Loaded by the start-up; the logged-in user is filled only by a login.
    TUserInfo UserInfo;
    TSessionUser SessionUser;
    TItemKinds ItemKinds;
    // Loaded in the main window's first show (LoadSettingsRecords), after the
    // user settings.
    TSmsInfo SmsInfo;       // with the prices and the last automatic result
    TEmailInfo EmailInfo;
    TPrintTitles PrintTitles;
    TWebLinkInfo WebLinkInfo;
    TCtiInfo CtiInfo;

    QString LocalIp;
    // What a call hands to a new customer record; shared by the list and the editor.
    TNewCustomerCarry NewCustomerCarry;

    // Forwarders of the telephone link into the open customer list; nothing
    // happens while no list is open.
    void ShowCustomer(const TListCaller &caller);
    void NewCustomer(const QString &callNumber, const TListCaller &caller);

    // Open-form registry: set by the forms themselves, null when not open.
    QPointer<QObject> ListForm;
    QPointer<QObject> EditForm;
    QPointer<QObject> HangupForm;
    QPointer<QObject> RingForm;
    QPointer<QObject> CtiNewForm;
    QPointer<QObject> ManinfoForm;
    QPointer<QObject> NoManinfoForm;
    QPointer<QObject> BroadcastForm;

    // Telephony devices, created closed.
    QSerialPort comPort;
    QSerialPort comPort_out;
    QUdpSocket idudpServer_android;
    QUdpSocket idudpClient_android;

    // Telephone-link state.
    bool CtiServerConnected = false;
    bool PhoneDiscovery = true;
    QString PhoneDiscoveryAddress; // 40
    bool AndroidBroadcast = true;
    QString AndroidLastText; // 41
    QString AndroidLastRequest;

Q_SIGNALS:
    void connectionMarkChanged(const QString &mark);

private:
    void setMark(const QString &mark);
    void onConnectionLost();
    void tryRestore();

    TSettingsContext m_context;
    TOwnerScope m_scope;
    QString m_connectionText;
    QString m_mark = QStringLiteral("*");
    int m_restoreAttempts = 0;
    QTimer m_restoreTimer;
    std::function<void(const QString &)> m_showConnectError;
    THostResolver m_resolveHost;
};

// The one data module of the run (null before it is made and after it ends).
extern TDm *Dm;
