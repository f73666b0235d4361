/*
 * Asks the postal service for addresses and turns a picked row into address fields. QueryPostalApi
 * builds the request with PostalRequestUrl, waits in a local event loop and hands the body to
 * ParsePostalReply, which runs SplitBuildingKeyword on each row. ChoiceOfRow and DetailAfterChoice
 * are plain text steps for a row already picked. Nothing is kept between calls.
 */
#include "unPostalLookup.h"

#include "unSubfunction.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>

namespace
{
const char16_t *const kBuildingKeywords[] = { u"아파트", u"마을", u"빌딩", u"빌라", u"병원", u"백화점", u"오피스텔",
    u"사서함" };
}

QString StripBlanks(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return CutText(out, 79);
}

// arg() binds to the last literal alone, so escapes such as %20 in the key or the word are never
// taken for its place markers.
QUrl PostalRequestUrl(const TPostalApiSettings &settings, const QString &word, int pageSize, int page)
{
    QString host = settings.host.trimmed();
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    // The key is sent as issued (already encoded); the word goes as UTF-8, percent-encoded.
    const QString text = host
        + QStringLiteral("/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/"
                         "getNewAddressListAreaCdSearchAll")
        + QStringLiteral("?ServiceKey=") + settings.serviceKey
        + QStringLiteral("&srchwrd=") + QString::fromLatin1(QUrl::toPercentEncoding(StripBlanks(word)))
        + QStringLiteral("&countPerPage=%1&currentPage=%2").arg(pageSize).arg(page);
    return QUrl(text, QUrl::StrictMode);
}

void SplitBuildingKeyword(TZipRow &row)
{
    const QString text = CutText(row.newAddress, 159);
    // The table's order decides, not the place in the text: with both 마을 and 아파트 in an address,
    // 아파트 wins even when 마을 comes first.
    for (const char16_t *k : kBuildingKeywords) {
        const QString keyword = QString::fromUtf16(k);
        const qsizetype at = text.indexOf(keyword);
        if (at < 0) {
            continue;
        }
        // Walk back to the start of the word: "(역삼동, 한빛아파트)" stops after the blank and gives li
        // "한빛아파트".
        qsizetype start = at;
        while (start > 0) {
            const QChar c = text.at(start - 1);
            if (c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(',')) {
                break;
            }
            --start;
        }
        row.li = CutText(text.mid(start, at + keyword.size() - start), 59);
        row.apt = row.li.left(keyword.size());
        row.gubun = keyword;
        return;
    }
}

TZipReply ParsePostalReply(const QByteArray &xml)
{
    TZipReply reply;
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) {
        reply.failure = QStringLiteral("우편번호 서비스의 응답을 읽을 수 없습니다.");
        return reply;
    }
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("cmmMsgHeader")) {
            while (r.readNextStartElement()) {
                // readElementText() leaves the reader on the end tag, which has the same name, so
                // the tests below still see the element just read.
                const QString text = r.readElementText().trimmed();
                if (r.name() == QLatin1String("returnCode")) {
                    reply.returnCode = text.toInt();
                } else if (r.name() == QLatin1String("totalCount")) {
                    reply.totalCount = text.toInt();
                } else if (r.name() == QLatin1String("totalPage")) {
                    reply.totalPage = text.toInt();
                } else if (r.name() == QLatin1String("currentPage")) {
                    reply.currentPage = text.toInt();
                } else if (r.name() == QLatin1String("errMsg")) {
                    reply.errMsg = text;
                }
            }
            if (reply.returnCode != 0) {
                break; // later elements are not read
            }
        } else if (r.name() == QLatin1String("newAddressListAreaCdSearchAll")) {
            TZipRow row;
            while (r.readNextStartElement()) {
                const QString text = r.readElementText().trimmed();
                if (r.name() == QLatin1String("zipNo")) {
                    row.zipcode = text.left(7);
                } else if (r.name() == QLatin1String("rnAdres")) {
                    row.oldAddress = text.left(160);
                } else if (r.name() == QLatin1String("lnmAdres")) {
                    row.newAddress = text.left(160);
                }
            }
            // Must follow the inner loop, as the address may be any of the row's children.
            SplitBuildingKeyword(row);
            reply.rows << row;
        } else {
            // Without the skip, the unknown element's end tag would end the outer loop and later
            // rows would be lost.
            r.skipCurrentElement();
        }
    }
    // Cut-off XML also ends the loop quietly; rows read before the break are dropped so that no
    // partial list is returned.
    if (r.hasError()) {
        reply.rows.clear();
        reply.failure = QStringLiteral("우편번호 서비스의 응답을 읽을 수 없습니다.");
        return reply;
    }
    // A non-zero returnCode gets here too, so callers must look at it besides ok.
    reply.ok = true;
    return reply;
}

TZipChoice ChoiceOfRow(const TZipRow &row)
{
    TZipChoice c;
    c.zipcode = row.zipcode;
    c.li = row.li;
    c.apt = row.apt;
    c.gubun = row.gubun;
    const qsizetype paren = row.newAddress.indexOf(QLatin1Char('('));
    // "세종로 1 (세종동)" splits into "세종로 1 ", trailing blank kept, and "(세종동)".
    c.address = paren < 0 ? row.newAddress : row.newAddress.left(paren);
    c.remainder = paren < 0 ? QString() : row.newAddress.mid(paren);
    return c;
}

QString DetailAfterChoice(const QString &detail, const QString &remainder, int maxChars)
{
    // "101호 (역삼동)" with the remainder "(삼성동)" becomes "101호 (삼성동)"; brackets earlier in the detail
    // stay.
    static const QRegularExpression earlier(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString kept = detail;
    kept.remove(earlier);
    // Both texts go into one arg() call, so a "%2" typed in the detail is not replaced.
    return QStringLiteral("%1 %2").arg(kept, remainder).left(maxChars);
}

TZipReply QueryPostalApi(const TPostalApiSettings &settings, const QString &word, int pageSize, int page)
{
    TZipReply reply;
    const QUrl url = PostalRequestUrl(settings, word, pageSize, page);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        reply.failure = QStringLiteral("우편번호 서비스 주소가 올바르지 않습니다.");
        return reply;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml"));
    request.setTransferTimeout(settings.timeoutMs);
    QNetworkReply *answer = manager.get(request);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, answer, &QNetworkReply::abort);
    QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout starts again whenever data arrives; this timer limits the whole wait,
    // 10500 ms for the default 10000.
    guard.start(settings.timeoutMs + 500);
    // User input is held back while waiting, so no click can start another search inside this
    // call; timers and network events still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QByteArray body = answer->readAll();
    const auto error = answer->error();
    const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer->deleteLater();
    // abort() from the guard is reported as a cancelled operation, so both kinds of timeout end
    // here.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        reply.failure = QStringLiteral("우편번호 서비스가 응답하지 않습니다. 잠시 후 다시 검색해 주세요.");
        return reply;
    }
    if (error != QNetworkReply::NoError || status >= 400) {
        // Shows the HTTP status when one arrived, such as 503, otherwise Qt's own error number.
        reply.failure = QStringLiteral("우편번호 서비스에 연결하지 못했습니다. (%1)").arg(status ? status : int(error));
        return reply;
    }
    return ParsePostalReply(body);
}
