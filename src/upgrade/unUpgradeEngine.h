#pragma once
// One update attempt of Upgrade, from the login on the update server to the
// update's own script: list, newest version, download with its signature,
// the check, unpacking, placing the files and the script. A failure after
// the first file was placed puts the old files back. Runs on a thread of its
// own; it reports through queued signals, and cancel() ends the transfer.

#include "unFtpClient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>

struct TUpgradeConfig {
    TFtpAccount account;
    TFtpTimeouts timeouts;
    QString installedVersion; // version.ini's version text
    QString publicKey;        // version.ini's public_key (Base64)
    QString workFolder;       // "Temp" of the writable root
    QString installFolder;    // the programs' folder
    QString dataFolder;       // the writable root (system/, Database/ ...)
};

enum class TUpgradeEnd {
    ConnectFailed,
    NothingToDo,
    Failed,
    Cancelled,
    Done,
};

struct TUpgradeOutcome {
    TUpgradeEnd end = TUpgradeEnd::Failed;
    QString message; // Korean, for the user; empty when done
    int exitCode = 0; // the script's, when it ran
};

class TUpgradeEngine : public QObject {
    Q_OBJECT
public:
    explicit TUpgradeEngine(TUpgradeConfig config, QObject *parent = nullptr);

    // The whole attempt; blocks. Emits finished() at its end.
    TUpgradeOutcome Run();
    // Ends a running transfer; callable from any thread.
    void cancel();

    // The running speed of a transfer: each whole second the mean of the
    // average so far and the last figure, in KB/s.
    static double NextSpeed(double previous, qint64 bytes, qint64 wholeSeconds);

Q_SIGNALS:
    void status(const QString &text);
    void progress(qint64 done, qint64 total);
    void newVersion(const QString &version, const QString &path);
    // The archive has been downloaded: from here on nothing may start again.
    void downloaded();
    void installing();
    void finished(const TUpgradeOutcome &outcome);

private:
    TUpgradeOutcome Attempt();
    bool Fetch(const QString &name, const QString &local, bool ascii, qint64 sizeHint);
    TUpgradeOutcome EndWith(TUpgradeEnd end, const QString &message, int exitCode = 0);

    TUpgradeConfig m_config;
    TFtpClient m_ftp;
    std::atomic<bool> m_cancel{false};
    double m_speed = 0;
    QElapsedTimer m_clock;
    qint64 m_lastSecond = 0;
    qint64 m_lastReportMs = 0;
};

Q_DECLARE_METATYPE(TUpgradeOutcome)
