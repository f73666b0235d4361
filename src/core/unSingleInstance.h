#pragma once
// One running copy of Vudovor per instance name: a lock file says who runs,
// a local socket of the same name carries the commands a later start (or a
// companion tool) sends to it: "RAISE" (restore and raise the main window)
// and "QUIT" (end without the exit question).

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

inline constexpr char kCmdRaise[] = "RAISE";
inline constexpr char kCmdQuit[] = "QUIT";

// "Sorvanti-PRO (USB)" on a portable drive, "Sorvanti-PRO (PC)" otherwise:
// a portable start and a PC start of one installation do not see each other.
QString InstanceMutexName(bool portable);

// The name the lock file and the socket are made from: the mutex name, the
// user, and the writable root when VUDOVOR_HOME chooses one (a separate
// home is a separate installation).
QString InstanceKey(const QString &mutexName);

class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit TSingleInstance(const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is the running copy from now on (it then
    // listens for commands). False when another copy holds the name.
    bool becomeFirst();
    // Sends one command to the running copy; false when none answers.
    bool sendToFirst(const QString &command, int timeoutMs = 3000);

Q_SIGNALS:
    void commandReceived(const QString &command);

private:
    void onNewConnection();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
