#pragma once
// The postal code lookup over the postal service's open API: the request for
// a search word and page, the XML reply read into result rows and paging
// state, the building keyword of each address, and the choice handed back to
// the address fields. The HTTP client waits at most a bounded time.

#include <QList>
#include <QString>
#include <QUrl>

// Where the service lives and the installation's key (address.ini [POSTAL_API]).
struct TPostalApiSettings {
    QString host = QStringLiteral("http://openapi.epost.go.kr");
    QString serviceKey; // already URL-encoded as issued
    int timeoutMs = 10000;
};

struct TZipRow {
    QString zipcode, newAddress, oldAddress, li, apt, gubun;
};

struct TZipReply {
    bool ok = false; // an XML reply was read (a header error is still a reply)
    int returnCode = 0;
    QString errMsg;
    int totalCount = 0, currentPage = 0, totalPage = 0;
    QList<TZipRow> rows;
    QString failure; // Korean, for the user, when the reply could not be had or read
};

// The result of the dialog.
struct TZipChoice {
    QString searchWord; // in
    QString zipcode, li, apt, gubun, address, remainder; // out
};

// Every blank removed, at most 79 code-page bytes kept.
QString StripBlanks(const QString &text);
QUrl PostalRequestUrl(const TPostalApiSettings &settings, const QString &word, int pageSize, int page);
TZipReply ParsePostalReply(const QByteArray &xml);
// The first building keyword (in the table's order) found in the address and its word.
void SplitBuildingKeyword(TZipRow &row);
// The choice of a row: the address up to its first "(", the rest from there.
TZipChoice ChoiceOfRow(const TZipRow &row);
// The detail line after a choice: "%s %s" of the detail without an earlier
// "(...)" remainder at its end and the new remainder, cut to `maxChars`.
QString DetailAfterChoice(const QString &detail, const QString &remainder, int maxChars);

// GET with a bounded wait; a failure, a timeout or a reply that is not XML
// comes back with `failure` set and no rows.
TZipReply QueryPostalApi(const TPostalApiSettings &settings, const QString &word, int pageSize, int page);
