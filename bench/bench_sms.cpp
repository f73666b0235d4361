// The web-service client at 10,000 recipients: a whole send against the
// stand-in service on loopback beside the bare HTTP calls of the same
// batches, and the client's own work with a client that answers at once.
// Prints medians, the client's cost per recipient and the peak memory.
#include "unCodepage.h"
#include "unSmsCompose.h"
#include "unSmsWeb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRecipients = 10000;

struct InstantHttp : ISmsHttpClient {
    THttpReply ok(const char *body)
    {
        THttpReply r;
        r.transported = true;
        r.status = 200;
        r.body = body;
        return r;
    }
    THttpReply get(const QString &, int) override
    {
        return ok("{\"result_value\":\"0\",\"sms_point\":\"20\",\"lms_point\":\"50\",\"mms_point\":\"200\",\"total_point\":\"99999999\"}");
    }
    THttpReply postForm(const QString &, const std::vector<THttpFormField> &, int) override
    {
        return ok("{\"result_value\":\"0\"}");
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral(VUDOVOR_SOURCE_DIR "/tests/messaging/fake_dabalsong.py"),
                                             dir.filePath(QStringLiteral("requests.jsonl"))});
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();

    TSettingsContext ctx;
    ctx.programFolder = dir.path() + u'/';
    TSmsInfo info;
    LoadSmsSettings(info, ctx); // the defaults of the page paths and keys
    info.URL_DABALSONG_PORT = QStringLiteral("http://127.0.0.1:%1/ok").arg(port);
    info.XID_DABALSONG = QStringLiteral("bench");
    info.XPWD_DABALSONG = QStringLiteral("pw");
    info.DABALSONG_KEY_FILL = QStringLiteral("k");
    info.SMS_ONETIME_SENDDING = 100;
    QStringList recipients;
    for (int i = 0; i < kRecipients; ++i) {
        recipients << QStringLiteral("고객%1:010%2").arg(i).arg(10000000 + i);
    }
    const QString text = QStringLiteral("안녕하세요 똠햏 상사입니다. 이번 주 할인 안내입니다.");

    auto sendWith = [&](ISmsHttpClient &http) {
        Mms_Send_Silence_Dabalsong sender(0, {}, info, {}, nullptr, nullptr, TWebSendEnv{ctx, false, &http});
        QElapsedTimer t;
        t.start();
        const int code = sender.WebSendList(recipients, {}, text, {}, QStringLiteral("02-555-1234"));
        const double ms = t.nsecsElapsed() / 1e6;
        if (code != 0) {
            std::fprintf(stderr, "send failed: %d\n", code);
        }
        return ms;
    };

    // The bare calls: one points query and the same batches, prepared up front.
    std::vector<std::vector<THttpFormField>> batches;
    for (int done = 0; done < kRecipients; done += 100) {
        QString tels;
        for (int i = done; i < done + 100; ++i) {
            tels += (i > done ? QStringLiteral(";") : QString()) + recipients.at(i);
        }
        batches.push_back({{QStringLiteral("userinfo"), "00", {}},
                           {QStringLiteral("app_code"), "CALLSERVER", {}},
                           {QStringLiteral("msg_type"), "1", {}},
                           {QStringLiteral("msg_callback"), "02-555-1234", {}},
                           {QStringLiteral("msg_reserve"), "0", {}},
                           {QStringLiteral("msg_send_dtime"), "2026-12-19 09:30:05", {}},
                           {QStringLiteral("msg_telcount"), "10000", {}},
                           {QStringLiteral("msg_subject"), cp949::encode(u"문자발송"), {}},
                           {QStringLiteral("msg_txt"), cp949::encode(text), {}},
                           {QStringLiteral("msg_img"), {}, {}},
                           {QStringLiteral("msg_tels"), cp949::encode(tels), {}}});
    }
    auto bare = [&] {
        TCurlHttpClient http;
        QElapsedTimer t;
        t.start();
        http.get(info.URL_DABALSONG_PORT + QStringLiteral("/api/point_info.php?userinfo=00"), 30);
        for (const auto &fields : batches) {
            http.postForm(info.URL_DABALSONG_PORT + QStringLiteral("/api/send_msg.php?userinfo=00"), fields, 30);
        }
        return t.nsecsElapsed() / 1e6;
    };

    std::vector<double> product, bareTimes, own;
    for (int round = 0; round < 5; ++round) {
        TCurlHttpClient http;
        product.push_back(sendWith(http));
        bareTimes.push_back(bare());
        InstantHttp instant;
        own.push_back(sendWith(instant));
    }
    const double p = Median(product), b = Median(bareTimes), o = Median(own);
    std::printf("web send of %d recipients in batches of 100 (medians of 5, interleaved)\n", kRecipients);
    std::printf("  product against the loopback service: %9.1f ms\n", p);
    std::printf("  bare HTTP calls of the same batches:  %9.1f ms\n", b);
    std::printf("  product beyond the bare calls:        %9.3f ms per recipient\n", (p - b) / kRecipients);
    std::printf("  client's own work (instant replies):  %9.1f ms, %.4f ms per recipient\n", o, o / kRecipients);
    std::printf("  peak resident memory:                 %9ld kB\n", PeakKb());

    // The message window's side of a send to 100,000 members: adding them to
    // the recipient list and preparing the batches the web sender posts.
    std::vector<double> adds, prepares;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        TSmsRecipientList list;
        for (int i = 0; i < 100000; ++i) {
            list.addSms(QStringLiteral("고객%1").arg(i), QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')), true);
        }
        adds.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        qsizetype bytes = 0;
        for (int done = 0; done < list.count(); done += 100) {
            QString batch;
            for (int i = done; i < std::min(done + 100, list.count()); ++i) {
                QString name, number;
                SplitRecipientEntry(CleanRecipientEntry(list.entries().at(i)), name, number);
                batch += (i > done ? QStringLiteral(";") : QString()) + name + u':' + number;
            }
            bytes += cp949::encode(batch).size();
        }
        prepares.push_back(t.nsecsElapsed() / 1e6);
        if (bytes == 0) {
            std::fprintf(stderr, "no batch prepared\n");
        }
    }
    std::printf("100,000 members (medians of 5)\n");
    std::printf("  added to the recipient list:          %9.1f ms\n", Median(adds));
    std::printf("  batches prepared for the web sender:  %9.1f ms\n", Median(prepares));
    std::printf("  peak resident memory:                 %9ld kB\n", PeakKb());
    server.kill();
    server.waitForFinished(3000);
    return 0;
}
