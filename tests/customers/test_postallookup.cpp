// The postal lookup against a small HTTP server of the test on loopback:
// the request it sends, the replies it reads (a page, an error code, no rows,
// not XML, an HTTP failure, no answer at all), the keyword split and the choice.
#include "unPostalLookup.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace
{

// Answers each request with the reply chosen for it; remembers the request line.
class TPostalServer
{
public:
    // Listening without a port number lets the system pick a free one, which settings() reads back
    // through serverPort(), so parallel runs don't collide.
    TPostalServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            // The socket is also the context object, so the connection ends with it. Request bytes
            // collect in m_request, a buffer of the server rather than of the socket, so requests
            // have to come one after another.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_request += s->readAll();
                // A request may arrive in several pieces; nothing is read from it until the blank
                // line that ends the headers is there.
                if (!m_request.contains("\r\n\r\n")) {
                    return;
                }
                m_lastLine = QString::fromLatin1(m_request.left(m_request.indexOf("\r\n")));
                // Cleared before the status is looked at, so that a request left unanswered
                // doesn't stay in front of the next one.
                m_request.clear();
                // The request line is already stored here. The connection stays open without a
                // reply, and the client has to give up by its own timeout.
                if (m_status == 0) {
                    return; // never answers
                }
                // The length is taken from the QByteArray and so counts UTF-8 bytes, as HTTP
                // requires; counting Korean characters would cut the body short.
                const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status)
                    + " X\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(m_body.size()) + "\r\n\r\n";
                s->write(head + m_body);
                // disconnectFromHost() sends what is still waiting to be written before it closes,
                // so the reply isn't lost.
                s->disconnectFromHost();
            });
        });
    }
    TPostalApiSettings settings() const
    {
        TPostalApiSettings s;
        s.host = QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
        // The key is stored already percent-encoded (%2B is a plus, %3D an equals sign). Encoding
        // it once more would turn %2B into %252B, which the request line check would catch.
        s.serviceKey = QStringLiteral("abc%2Bdef%3D%3D");
        // Bounds how long the case without an answer takes.
        s.timeoutMs = 800;
        return s;
    }
    void answer(int status, const QByteArray &body)
    {
        m_status = status;
        m_body = body;
    }
    const QString &lastLine() const { return m_lastLine; }

private:
    QTcpServer m_server;
    QByteArray m_request;
    QByteArray m_body;
    int m_status = 200;
    QString m_lastLine;
};

// The header counts 95 hits at 10 a page, hence 10 pages, while the page itself holds two rows:
// totalCount and the number of rows are separate values.
const QByteArray kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<NewAddressListResponse>
  <cmmMsgHeader><requestMsgId/><returnCode>00</returnCode><errMsg/><totalCount>95</totalCount>
    <countPerPage>10</countPerPage><totalPage>10</totalPage><currentPage>1</currentPage></cmmMsgHeader>
  <newAddressListAreaCdSearchAll><zipNo>03154</zipNo><lnmAdres>서울특별시 종로구 세종대로 175 (세종로, 햏빌딩)</lnmAdres>
    <rnAdres>서울특별시 종로구 세종로 1-68</rnAdres></newAddressListAreaCdSearchAll>
  <newAddressListAreaCdSearchAll><zipNo>06236</zipNo><lnmAdres>서울특별시 강남구 테헤란로 1 (역삼동, 똠빌딩아파트)</lnmAdres>
    <rnAdres>서울특별시 강남구 역삼동 1</rnAdres></newAddressListAreaCdSearchAll>
</NewAddressListResponse>)";

TEST(PostalLookup, RepliesAsTableAgainstALocalServer)
{
    TPostalServer server;
    // A status of 0 makes the server stay silent. failed stands for a non-empty failure text,
    // which an error code sent by the service in a readable reply doesn't set.
    struct Case {
        const char *label;
        int status;
        QByteArray body;
        int rows;
        int code;
        bool failed;
        int total;
    };
    // The error reply carries a row on purpose: with return code -999 the row must not be handed
    // on. The case without an answer stands last, and the request line checked after the loop is
    // the one it sent.
    const Case cases[] = {
        { "a page", 200, kPage, 2, 0, false, 95 },
        { "an error code", 200,
            R"(<r><cmmMsgHeader><returnCode>-999</returnCode><errMsg>인증키 오류</errMsg></cmmMsgHeader>
               <newAddressListAreaCdSearchAll><zipNo>1</zipNo></newAddressListAreaCdSearchAll></r>)",
            0, -999, false, 0 },
        { "no rows", 200, R"(<r><cmmMsgHeader><returnCode>0</returnCode><totalCount>0</totalCount></cmmMsgHeader></r>)",
            0, 0, false, 0 },
        { "not XML", 200, "<html><body>Service down", 0, 0, true, 0 },
        { "an HTTP failure", 500, "oops", 0, 0, true, 0 },
        { "no answer", 0, {}, 0, 0, true, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.answer(c.status, c.body);
        // The server lives in the test's own thread, so it can reply only while this call lets
        // events be processed.
        const TZipReply reply = QueryPostalApi(server.settings(), QStringLiteral("세종대로 175"), 10, 1);
        EXPECT_EQ(reply.rows.size(), c.rows);
        EXPECT_EQ(reply.returnCode, c.code);
        EXPECT_EQ(!reply.failure.isEmpty(), c.failed) << reply.failure.toStdString();
        EXPECT_EQ(reply.totalCount, c.total);
    }
    // The word goes without blanks, as UTF-8 percent-encoded; the key as stored.
    const QString expected = QStringLiteral("GET /postal/retrieveNewAdressAreaCdSearchAllService/"
                                            "retrieveNewAdressAreaCdSearchAllService/getNewAddressListAreaCdSearchAll"
                                            "?ServiceKey=abc%2Bdef%3D%3D&srchwrd=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("세종대로175")))
        + QStringLiteral("&countPerPage=10&currentPage=1 HTTP/1.1");
    EXPECT_EQ(server.lastLine(), expected);
    // These are the UTF-8 bytes of the first two syllables, three for each, written out so that
    // the check doesn't rest on toPercentEncoding alone.
    EXPECT_TRUE(server.lastLine().contains(QStringLiteral("%EC%84%B8%EC%A2%85")));
}

TEST(PostalLookup, KeywordsChoiceAndDetailLine)
{
    const TZipReply reply = ParsePostalReply(kPage);
    ASSERT_EQ(reply.rows.size(), 2);
    EXPECT_EQ(reply.totalPage, 10);
    EXPECT_EQ(reply.rows[0].gubun, QStringLiteral("빌딩"));
    // li takes the part after the comma inside the parentheses, and gubun the kind of building
    // found in it.
    EXPECT_EQ(reply.rows[0].li, QStringLiteral("햏빌딩"));
    // "아파트" comes before "빌딩" in the table, wherever it stands.
    EXPECT_EQ(reply.rows[1].gubun, QStringLiteral("아파트"));
    EXPECT_EQ(reply.rows[1].li, QStringLiteral("똠빌딩아파트"));
    const TZipChoice choice = ChoiceOfRow(reply.rows[0]);
    EXPECT_EQ(choice.zipcode, QStringLiteral("03154"));
    // The address is cut right before the parenthesis and keeps the blank in front of it; address
    // and remainder put together give the whole line again.
    EXPECT_EQ(choice.address, QStringLiteral("서울특별시 종로구 세종대로 175 "));
    EXPECT_EQ(choice.remainder, QStringLiteral("(세종로, 햏빌딩)"));
    // Without a parenthesis there is nothing to split off, and the remainder is empty.
    EXPECT_EQ(ChoiceOfRow({ QStringLiteral("1"), QStringLiteral("어딘가 1") }).remainder, QString());
    // A second choice replaces the earlier remainder instead of adding to it.
    const QString once = DetailAfterChoice(QStringLiteral("3층"), choice.remainder, 60);
    EXPECT_EQ(once, QStringLiteral("3층 (세종로, 햏빌딩)"));
    EXPECT_EQ(DetailAfterChoice(once, QStringLiteral("(역삼동)"), 60), QStringLiteral("3층 (역삼동)"));
    // The joining blank is put in even when the detail is empty.
    EXPECT_EQ(DetailAfterChoice(QString(), QStringLiteral("(역삼동)"), 60), QStringLiteral(" (역삼동)"));
    // The detail already fills the limit of 60 characters, so the result must not grow by the
    // remainder.
    EXPECT_EQ(DetailAfterChoice(QString(60, QChar(u'가')), QStringLiteral("(역삼동)"), 60).size(), 60);
    EXPECT_EQ(StripBlanks(QStringLiteral(" 세종 대로 175 ")), QStringLiteral("세종대로175"));
}

} // namespace
