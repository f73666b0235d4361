// The web-service client at 10,000 recipients: a whole send against the
// stand-in service on loopback beside the bare HTTP calls of the same
// batches, and the client's own work with a client that answers at once.
// Prints medians, the client's cost per recipient and the peak memory.
#include "unCodepage.h"
#include "unSmsCompose.h"
#include "unSmsWeb.h"
#include "unSmsWindowSend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Keep this a multiple of 100. The loop that builds the bare batches reads a full hundred
// recipients each time, so 10,050 would make the last batch index past the end of the list.
constexpr int kRecipients = 10000;

// Takes the place of TCurlHttpClient in sendWith. No request leaves the process, so what the timer
// sees is the sender's own work: building, encoding and reading replies.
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
        // The total is far above 10,000 times even the largest of the three point figures (200 x
        // 10,000 = 2,000,000), so the balance does not limit the send.
        return ok("{\"result_value\":\"0\",\"sms_point\":\"20\",\"lms_point\":\"50\",\"mms_point\":\"200\",\"total_point\":\"99999999\"}");
    }
    THttpReply postForm(const QString &, const std::vector<THttpFormField> &, int) override
    {
        return ok("{\"result_value\":\"0\"}");
    }
};

// The KT library answering every send at once, as fast as it can.
struct InstantKt : IKtLibrary {
    // Has to be set through SetProgressCallback before Send runs, because calling an empty
    // std::function throws.
    std::function<void(const TKtReply &)> progress;
    int Login(const QByteArray &, const QByteArray &, TKtReply &) override { return 0; }
    int Close() override { return 0; }
    int Send(const TKtRequest &request, int, int) override
    {
        // The report comes from inside Send, before it returns, and gives the whole request at
        // once: a request with 200 recipients passes 200 as the third value.
        progress(TKtReply{0, {}, int(request.recipients.size()), 0});
        return 0;
    }
    void SetProgressCallback(std::function<void(const TKtReply &)> p) override { progress = std::move(p); }
};

// The SureM library accepting every message at once.
struct InstantSurem : ISuremLibrary {
    int UserLogin(const QByteArray &, const QByteArray &, QByteArray &, QByteArray[3], int &balance, int &) override
    {
        balance = 1 << 30;
        return 1;
    }
    int UserCashCheck(const QByteArray &, const QByteArray &, int, int &balance, int &) override
    {
        balance = 1 << 30;
        return 1;
    }
    void SMSConnect(int &h) override { h = 1; }
    int SMSSend(int &, int, int, int, const QByteArray &, const QByteArray &, const QByteArray &, const QByteArray &,
                const QByteArray[3], const QByteArray &, const QByteArray[3], const QByteArray &, const QByteArray &,
                const QByteArray &, int &, int &) override
    {
        return 1;
    }
    void SMSClose(int &) override {}
    void MMSConnect(int &h) override { h = 1; }
    int MMSSend(const QString[12], int &) override { return 1; }
    int MMSSendDongbo(int &, int, int, const QString[12], int &) override { return 1; }
    void MMSClose(int &, int &) override {}
};

// Takes a copy, so the caller's samples keep their order. At least one sample is needed, since the
// middle element is read without a check. Five samples give index 2; an even count gives the upper
// of the two middle values.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long PeakKb()
{
    // Linux reports ru_maxrss in kilobytes, as a high-water mark for the process. The figure
    // printed at the end therefore cannot be lower than the first one, and it includes the memory
    // of the web part.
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
    // Doubles as the start-up check: it returns false if python3 cannot be started or if nothing
    // is printed within ten seconds.
    if (!server.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the stand-in service did not start\n");
        return 1;
    }
    // The service's first line of output is the port it listens on, which goes into the base URL
    // below.
    const int port = server.readLine().trimmed().toInt();

    TSettingsContext ctx;
    ctx.programFolder = dir.path() + u'/';
    TSmsInfo info;
    // Loaded first, so that the assignments below replace the defaults and are what the senders
    // see.
    LoadSmsSettings(info, ctx); // the defaults of the page paths and keys
    info.URL_DABALSONG_PORT = QStringLiteral("http://127.0.0.1:%1/ok").arg(port);
    info.XID_DABALSONG = QStringLiteral("bench");
    info.XPWD_DABALSONG = QStringLiteral("pw");
    info.DABALSONG_KEY_FILL = QStringLiteral("k");
    // Must match the hundred used for the bare batches. With 10,000 recipients that is 100 posts;
    // a different size here would compare unequal numbers of calls.
    info.SMS_ONETIME_SENDDING = 100;
    QStringList recipients;
    for (int i = 0; i < kRecipients; ++i) {
        // Gives distinct eleven-digit numbers: recipient 0 gets 01010000000 and recipient 9999
        // gets 01010009999.
        recipients << QStringLiteral("고객%1:010%2").arg(i).arg(10000000 + i);
    }
    const QString text = QStringLiteral("안녕하세요 똠햏 상사입니다. 이번 주 할인 안내입니다.");

    // Builds a new sender for each run but times WebSendList alone. The sender gets a pointer to
    // the client, so the client must outlive the call. A failed send is reported on stderr and its
    // time is still returned, so check stderr before trusting the medians.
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
    // Done once, outside the timers, so the joining and CP949 encoding count for the product and
    // not for the bare calls.
    for (int done = 0; done < kRecipients; done += 100) {
        QString tels;
        for (int i = done; i < done + 100; ++i) {
            tels += (i > done ? QStringLiteral(";") : QString()) + recipients.at(i);
        }
        // The count field carries 10000, the size of the whole send, in each of the batches and
        // not the hundred of the batch itself.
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
    // One client serves the points query and the 100 posts, just as the product gets one client
    // per send. The replies are not looked at.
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
    // The three kinds of run alternate within a round, so a change in the machine's load touches
    // them alike. Each run also starts with a new client.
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
    // Example: 120 ms against 100 ms leaves 20 ms, or 0.002 ms per recipient. Noise can push the
    // figure below zero when the two medians lie close together.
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
            // The number comes from the index: 12345 gives 010-1001-2345, and the last member,
            // 99999, gives 010-1009-9999, so no number repeats.
            list.addSms(QStringLiteral("고객%1").arg(i), QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')), true);
        }
        adds.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // Summing the encoded sizes keeps the result of the encoding in use and lets the check
        // below notice a run that prepared nothing.
        qsizetype bytes = 0;
        for (int done = 0; done < list.count(); done += 100) {
            QString batch;
            for (int i = done; i < std::min(done + 100, list.count()); ++i) {
                QString name, number;
                // The entry is cleaned before it is split, then joined again as name:number, with
                // a semicolon before each entry except the first of its batch.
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
    // The library roads' own work for 100,000 recipients with libraries that answer at once.
    std::vector<double> kts, surems;
    QStringList members;
    for (int i = 0; i < 100000; ++i) {
        // These entries have three spaces between name and colon, so member 5 reads "고객5
        // :010-1000-0005".
        members << QStringLiteral("고객%1   :010-%2-%3").arg(i).arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
    }
    // A copy, so the library accounts do not change the settings used for the web runs.
    TSmsInfo libInfo = info;
    libInfo.XID = libInfo.XID_SUREM = QStringLiteral("bench");
    libInfo.XPWD = libInfo.XPWD_SUREM = QStringLiteral("pw");
    for (int round = 0; round < 5; ++round) {
        InstantKt kt;
        TKtWindowSender ktSender(&kt, libInfo, nullptr, {ctx, {}});
        TKtWindowSender::Input in;
        in.entries = members;
        in.text = text;
        // 100,000 members in batches of 200 make 500 batches.
        in.batchSize = 200;
        QElapsedTimer t;
        t.start();
        const TWindowSendReport r = ktSender.Send(in);
        kts.push_back(t.nsecsElapsed() / 1e6);
        InstantSurem surem;
        TSuremWindowSender suremSender(&surem, libInfo, nullptr, {ctx, {}});
        TSuremWindowSender::Input sin;
        sin.entries = members;
        sin.text = text;
        sin.callback = QStringLiteral("02-555-1234");
        // Restarted after the second sender and its input are ready, so their preparation counts
        // for neither library.
        t.restart();
        const TWindowSendReport sr = suremSender.SendSms(sin);
        surems.push_back(t.nsecsElapsed() / 1e6);
        // A short count is reported but its time stays in the samples, so the medians mean
        // something only when this prints nothing.
        if (r.sent != 100000 || sr.sent != 100000) {
            std::fprintf(stderr, "library sends incomplete: %d %d\n", r.sent, sr.sent);
        }
    }
    std::printf("100,000 members (medians of 5)\n");
    std::printf("  KT batches of 200 (instant library):  %9.1f ms\n", Median(kts));
    std::printf("  SureM one by one (instant library):   %9.1f ms\n", Median(surems));
    std::printf("  added to the recipient list:          %9.1f ms\n", Median(adds));
    std::printf("  batches prepared for the web sender:  %9.1f ms\n", Median(prepares));
    std::printf("  peak resident memory:                 %9ld kB\n", PeakKb());
    // The service is ended here and waited for, so the process is gone before its QProcess object
    // and the temporary folder are destroyed.
    server.kill();
    server.waitForFinished(3000);
    return 0;
}
