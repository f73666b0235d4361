/*
 * Carries out GET and multipart POST requests over libcurl and returns the outcome as a THttpReply
 * instead of throwing. Both methods build an Easy, which owns the handle and whatever is attached
 * to it, and pass it to Perform, which sets the shared options, runs the transfer and fills the
 * reply. Each call uses a new handle, so no connection or cookie carries over to the next.
 */
#include "unSmsHttp.h"

#include <curl/curl.h>

#include <mutex>

namespace {

void InitCurlOnce()
{
    // The global set-up must run once per process; call_once also makes threads arriving together
    // wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Called once per piece of the body, hence the append. Returning anything but the full byte count
// would make libcurl abort the transfer.
size_t Collect(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Headers and form must outlive the transfer, so they are freed only here, after Perform has
// returned. Pass it by reference: a copy would free the same handles twice.
struct Easy {
    CURL *h = nullptr;
    curl_slist *headers = nullptr;
    curl_mime *mime = nullptr;
    Easy()
    {
        InitCurlOnce();
        h = curl_easy_init();
    }
    ~Easy()
    {
        if (mime) {
            curl_mime_free(mime);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(h);
    }
};

THttpReply Perform(Easy &e, const QString &url, int timeoutSeconds)
{
    THttpReply r;
    if (!e.h) {
        r.error = QStringLiteral("curl init");
        return r;
    }
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(e.h, CURLOPT_URL, u.constData());
    curl_easy_setopt(e.h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a reply cannot lead the client to a file or
    // another protocol.
    curl_easy_setopt(e.h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e.h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e.h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e.h, CURLOPT_USERAGENT, kSmsUserAgent);
    curl_easy_setopt(e.h, CURLOPT_NOSIGNAL, 1L);
    // Zero would mean no overall limit to libcurl, so zero and negative values become 30 seconds.
    const long t = timeoutSeconds > 0 ? timeoutSeconds : 30;
    curl_easy_setopt(e.h, CURLOPT_CONNECTTIMEOUT, t);
    curl_easy_setopt(e.h, CURLOPT_TIMEOUT, t);
    curl_easy_setopt(e.h, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e.h, CURLOPT_WRITEDATA, &r.body);
    if (e.headers) {
        curl_easy_setopt(e.h, CURLOPT_HTTPHEADER, e.headers);
    }
    const CURLcode rc = curl_easy_perform(e.h);
    // An HTTP error such as 404 also arrives here as a completed transfer; callers must look at
    // status as well as transported. After a failure the body may hold a partial reply.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(e.h, CURLINFO_RESPONSE_CODE, &status);
        r.transported = true;
        r.status = int(status);
    } else {
        r.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        r.error = QString::fromUtf8(curl_easy_strerror(rc));
    }
    return r;
}

} // namespace

THttpReply TCurlHttpClient::get(const QString &url, int timeoutSeconds)
{
    Easy e;
    e.headers = curl_slist_append(e.headers, "Content-Type: application/json; charset=utf-8");
    return Perform(e, url, timeoutSeconds);
}

THttpReply TCurlHttpClient::postForm(const QString &url, const std::vector<THttpFormField> &fields, int timeoutSeconds)
{
    Easy e;
    if (!e.h) {
        return {};
    }
    e.mime = curl_mime_init(e.h);
    for (const THttpFormField &f : fields) {
        curl_mimepart *part = curl_mime_addpart(e.mime);
        const QByteArray name = f.name.toUtf8();
        curl_mime_name(part, name.constData());
        // The explicit length lets a value contain zero bytes. libcurl copies names and data, so
        // the temporaries may go after each call.
        curl_mime_data(part, f.value.constData(), size_t(f.value.size()));
        if (!f.fileName.isEmpty()) {
            curl_mime_filename(part, f.fileName.toUtf8().constData());
        }
    }
    // No Content-Type header is set here, because libcurl writes the multipart one with its
    // boundary itself.
    curl_easy_setopt(e.h, CURLOPT_MIMEPOST, e.mime);
    return Perform(e, url, timeoutSeconds);
}
