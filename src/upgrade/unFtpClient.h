#pragma once
// A small FTP client over libcurl for the update server: log in, list the
// start folder's names, ask a file's size and download a file. Passive mode
// always; every step is bounded (connect, server replies, a stalled
// transfer), so an unreachable or stuck server never hangs the caller.
// The password goes to libcurl only: it is never part of a URL, a log line
// or an error text.
//
// One client is one connection: calls after connect() reuse it. A client is
// used from one thread at a time; cancel() may be called from any thread.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct TFtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
};

struct TFtpTimeouts {
    int connectSeconds = 10;
    // A server that answers no command within this time is given up.
    int responseSeconds = 20;
    // A transfer that moves less than one byte a second for this long.
    int stallSeconds = 20;
};

class TFtpClient {
public:
    // Bytes so far and the announced size (0 when unknown). False aborts.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit TFtpClient(TFtpAccount account, TFtpTimeouts timeouts = {});
    ~TFtpClient();
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    // Connects and logs in. A new connection clears an earlier cancel.
    bool connect();
    void disconnect();
    bool isConnected() const { return m_connected; }

    // The names in the start folder (NLST), in the server's order.
    std::optional<QStringList> listNames();
    // The size the server reports (SIZE); -1 when the file is missing or the
    // server does not say.
    qint64 fileSize(const QString &name);
    // Downloads `name` of the start folder into `localPath` (overwritten).
    // `ascii` asks for a text transfer. A failed download leaves no file.
    bool download(const QString &name, const QString &localPath, bool ascii, const Progress &progress = {});

    // Ends a running or the next transfer; safe from another thread.
    void cancel() { m_cancel = true; }
    bool cancelled() const { return m_cancel; }

    // What went wrong with the last call (a technical text, no secret).
    QString lastError() const { return m_error; }
    // True when the last failure was the server's missing file.
    bool lastWasMissingFile() const { return m_missingFile; }

    // A plain file name of the start folder: no folder part, no "." or "..",
    // no control character.
    static bool IsPlainRemoteName(const QString &name);

private:
    struct Handle;
    bool perform(const QString &name, bool nobody, bool listOnly);
    void fail(int code);
    void reset();

    TFtpAccount m_account;
    TFtpTimeouts m_timeouts;
    std::unique_ptr<Handle> m_h;
    bool m_connected = false;
    std::atomic<bool> m_cancel{false};
    QString m_error;
    bool m_missingFile = false;
};
