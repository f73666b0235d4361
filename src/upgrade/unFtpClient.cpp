/*
 * Talks FTP through one libcurl easy handle. connect() builds a new Handle, sets the options that
 * last for its life and logs in; the other requests choose a sink and a transfer type, then run
 * through perform(). Incoming bytes reach Write() through the handle's sink, while cancel and
 * progress are seen in OnProgress(). A libcurl failure ends in fail(), which may destroy the
 * handle, so code after perform() must test m_h again before using it.
 */
#include "unFtpClient.h"

#include "unCodepage.h"

#include <QFile>
#include <QLoggingCategory>

#include <curl/curl.h>

#include <mutex>

Q_LOGGING_CATEGORY(lcFtp, "vudovor.ftp")

namespace {

// The global set-up must come before other libcurl use and must not run twice at once, so clients
// on different threads share one flag.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where Write() puts a reply: the buffer first, else the file, else nowhere. The pointers are
// borrowed and must be cleared before their targets go.
struct Sink {
    QByteArray *buffer = nullptr;
    QFile *file = nullptr;
    bool failed = false;
};

// Returning fewer bytes than offered makes libcurl stop the transfer with CURLE_WRITE_ERROR.
size_t Write(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    if (sink->buffer) {
        sink->buffer->append(data, n);
        return size_t(n);
    }
    if (!sink->file) {
        // A size request writes the reply's facts here: not wanted.
        return size_t(n);
    }
    if (sink->file->write(data, n) == n) {
        return size_t(n);
    }
    sink->failed = true;
    return 0;
}

// Errors after which the control connection cannot be trusted any more.
bool LosesConnection(CURLcode code)
{
    // The listed errors concern one file, so the handle is kept for the next request. A cancel
    // arrives as CURLE_ABORTED_BY_CALLBACK and falls under default, which drops the connection.
    switch (code) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_WRITE_ERROR:
        return false;
    default:
        return true;
    }
}

} // namespace

// libcurl keeps raw pointers to the error buffer, the sink and the Handle itself, so it stays at
// one heap address until reset().
struct TFtpClient::Handle {
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    Sink sink;
    const Progress *progress = nullptr;
    std::atomic<bool> *cancel = nullptr;

    Handle()
    {
        InitCurlOnce();
        curl = curl_easy_init();
    }
    ~Handle() { curl_easy_cleanup(curl); }

    static int OnProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto *h = static_cast<Handle *>(user);
        if (h->cancel && h->cancel->load()) {
            return 1;
        }
        // The pointer is null outside a download, and the function behind it is empty when the
        // caller gave none; both must be tested before the call.
        if (h->progress && *h->progress && !(*h->progress)(qint64(dlnow), qint64(dltotal))) {
            return 1;
        }
        return 0;
    }
};

TFtpClient::TFtpClient(TFtpAccount account, TFtpTimeouts timeouts)
    : m_account(std::move(account)), m_timeouts(timeouts)
{
}

TFtpClient::~TFtpClient() = default;

bool TFtpClient::IsPlainRemoteName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

// The error text and the missing-file mark stay, so lastError() still answers after the connection
// is dropped.
void TFtpClient::reset()
{
    m_h.reset();
    m_connected = false;
}

void TFtpClient::fail(int code)
{
    const auto c = CURLcode(code);
    m_missingFile = c == CURLE_REMOTE_FILE_NOT_FOUND || c == CURLE_FTP_COULDNT_RETR_FILE;
    m_error = QString::fromUtf8(curl_easy_strerror(c));
    // The detail must be copied out of the handle's error buffer before reset() frees it.
    if (m_h && m_h->error[0]) {
        m_error += QStringLiteral(": ") + QString::fromUtf8(m_h->error).trimmed();
    }
    qCInfo(lcFtp) << "ftp" << m_account.host << m_account.port << m_error;
    if (LosesConnection(c)) {
        reset();
    }
}

// Runs one request; an empty name means the start folder. The caller sets the sink first.
bool TFtpClient::perform(const QString &name, bool nobody, bool listOnly)
{
    if (!m_h || !m_h->curl) {
        m_error = QStringLiteral("no connection");
        return false;
    }
    CURL *c = m_h->curl;
    m_h->error[0] = 0;
    m_missingFile = false;

    CURLU *url = curl_url();
    QString host = m_account.host.trimmed();
    // An IPv6 address needs brackets in a URL: "::1" becomes "[::1]", while a bracketed one stays
    // as it is.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray port = QByteArray::number(m_account.port);
    // The name is one path segment: libcurl escapes what a URL cannot hold.
    const QByteArray path = QByteArray("/") + cp949::encode(name);
    const bool urlOk = curl_url_set(url, CURLUPART_SCHEME, "ftp", 0) == CURLUE_OK
                       && curl_url_set(url, CURLUPART_HOST, hostBytes.constData(), 0) == CURLUE_OK
                       && curl_url_set(url, CURLUPART_PORT, port.constData(), 0) == CURLUE_OK
                       && curl_url_set(url, CURLUPART_PATH, path.constData(), CURLU_URLENCODE) == CURLUE_OK;
    if (!urlOk) {
        curl_url_cleanup(url);
        m_error = QStringLiteral("bad server address");
        return false;
    }
    curl_easy_setopt(c, CURLOPT_CURLU, url);
    // Options stay on an easy handle between requests, so both are set each time; else a size
    // request would leave the next download without a body.
    curl_easy_setopt(c, CURLOPT_NOBODY, nobody ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, listOnly ? 1L : 0L);
    const CURLcode rc = curl_easy_perform(c);
    // The easy handle only borrows the URL object, so it must let go of it before the cleanup.
    curl_easy_setopt(c, CURLOPT_CURLU, nullptr);
    curl_url_cleanup(url);
    if (rc != CURLE_OK) {
        fail(rc);
        return false;
    }
    return true;
}

bool TFtpClient::connect()
{
    reset();
    m_cancel = false;
    m_h = std::make_unique<Handle>();
    CURL *c = m_h->curl;
    if (!c) {
        m_error = QStringLiteral("curl init");
        return false;
    }
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    // Timeouts by signal are not fit for a program with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_h->error);
    const QByteArray user = cp949::encode(m_account.user);
    const QByteArray password = cp949::encode(m_account.password);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Passive mode; the data connection goes to the address of the control
    // connection, never to one the server names.
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_timeouts.connectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeouts.responseSeconds));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_timeouts.stallSeconds));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &m_h->sink);
    // Progress calls are off by default; without this line neither cancel() nor the progress
    // function would have an effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Handle::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, m_h.get());
    m_h->cancel = &m_cancel;
    // Logging in on the start folder opens the connection that the later
    // calls reuse.
    m_h->sink = Sink{};
    if (!perform(QString(), true, false)) {
        return false;
    }
    m_connected = true;
    return true;
}

void TFtpClient::disconnect()
{
    reset();
}

std::optional<QStringList> TFtpClient::listNames()
{
    if (!m_connected) {
        return std::nullopt;
    }
    QByteArray listing;
    m_h->sink = Sink{&listing};
    curl_easy_setopt(m_h->curl, CURLOPT_TRANSFERTEXT, 1L);
    const bool ok = perform(QString(), false, true);
    // perform() may have destroyed the handle. If it is still there, it must not keep a pointer to
    // the local listing.
    if (m_h) {
        m_h->sink = Sink{};
    }
    if (!ok) {
        return std::nullopt;
    }
    QStringList names;
    for (const QByteArray &line : listing.split('\n')) {
        const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
        if (!name.isEmpty()) {
            names << cp949::decode(name);
        }
    }
    return names;
}

qint64 TFtpClient::fileSize(const QString &name)
{
    if (!m_connected || !IsPlainRemoteName(name)) {
        return -1;
    }
    m_h->sink = Sink{};
    curl_easy_setopt(m_h->curl, CURLOPT_TRANSFERTEXT, 0L);
    if (!perform(name, true, false)) {
        return -1;
    }
    curl_off_t size = -1;
    if (curl_easy_getinfo(m_h->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK) {
        return -1;
    }
    return qint64(size);
}

// Fills a ".part" file and renames it at the end, so an existing localPath stays until the
// transfer has succeeded.
bool TFtpClient::download(const QString &name, const QString &localPath, bool ascii, const Progress &progress)
{
    if (!m_connected) {
        m_error = QStringLiteral("not connected");
        return false;
    }
    if (!IsPlainRemoteName(name)) {
        m_error = QStringLiteral("not a plain file name");
        return false;
    }
    // The file appears under its name only once it came whole.
    const QString part = localPath + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = file.errorString();
        return false;
    }
    m_h->sink = Sink{nullptr, &file};
    m_h->progress = &progress;
    curl_easy_setopt(m_h->curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    bool ok = perform(name, false, false);
    if (m_h) {
        // The failed mark must be read before the sink is replaced.
        ok = ok && !m_h->sink.failed;
        m_h->sink = Sink{};
        m_h->progress = nullptr;
    }
    // flush() stands first so that it runs after a failed transfer too; a full disk may show only
    // here.
    ok = file.flush() && ok;
    file.close();
    if (ok) {
        // QFile::rename() does not overwrite, so the old file has to go first.
        QFile::remove(localPath);
        ok = QFile::rename(part, localPath);
        if (!ok) {
            m_error = QStringLiteral("cannot rename the downloaded file");
        }
    }
    if (!ok) {
        QFile::remove(part);
    }
    return ok;
}
