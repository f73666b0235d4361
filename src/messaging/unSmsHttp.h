#pragma once
// The HTTP calls of the message web service, bounded in time. An interface so
// the sender can be driven by a test's recorder as well as by libcurl.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

struct THttpReply {
    bool transported = false; // a reply of any status arrived
    bool timedOut = false;
    int status = 0;
    QByteArray body;
    QString error; // the transport's own words, never holding the address
};

struct THttpFormField {
    QString name;
    QByteArray value;       // bytes as they go out
    QString fileName;       // set for a file part
};

class ISmsHttpClient
{
public:
    virtual ~ISmsHttpClient() = default;
    virtual THttpReply get(const QString &url, int timeoutSeconds) = 0;
    virtual THttpReply postForm(const QString &url, const std::vector<THttpFormField> &fields, int timeoutSeconds) = 0;
};

// libcurl: redirects followed, the service's user agent, connect and whole
// transfer bounded by the timeout. Safe to use from any one thread at a time.
class TCurlHttpClient : public ISmsHttpClient
{
public:
    THttpReply get(const QString &url, int timeoutSeconds) override;
    THttpReply postForm(const QString &url, const std::vector<THttpFormField> &fields, int timeoutSeconds) override;
};

inline constexpr char kSmsUserAgent[] = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
