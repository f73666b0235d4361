/*
 * Stands in for two message libraries behind their interfaces, recording what is asked of them and
 * sending nothing. FakeSurem answers within the call, while FakeKt accepts a batch and reports the
 * sent and failed counts later, from its worker thread, through the callback. A test sets the
 * public fields before the sends and reads the recorded calls afterwards. The callback has to be
 * set before a send that will be answered, and join() waits until the last reply has been
 * delivered.
 */
#pragma once
// Fakes of the SureM and KT libraries for the message window's sends: the
// calls in order, refusals by number, and KT replies from a thread of its own.

#include "unCodepage.h"
#include "unSmsGateway.h"

#include <QSet>
#include <QStringList>

#include <thread>

struct FakeSurem : ISuremLibrary {
    int cashRc = 1, balance = 100000, loginRc = 1;
    QList<int> handles{7};   // what successive connects give; the last repeats
    QSet<QString> refused;   // numbers whose send the library refuses
    QStringList calls;
    QStringList bodies;
    int connects = 0;
    // Both kinds of connect share this counter: with handles {0, 7} the first gets 0 and later
    // ones get 7. An empty list gives 0, since QList::value() returns a default for index -1.
    int take()
    {
        const int h = handles.value(std::min(connects, int(handles.size()) - 1));
        ++connects;
        return h;
    }
    int UserLogin(const QByteArray &, const QByteArray &, QByteArray &session, QByteArray g[3], int &bal, int &) override
    {
        calls << QStringLiteral("UserLogin");
        session = "S";
        g[0] = "031";
        g[1] = "777";
        g[2] = "8888";
        bal = balance;
        return loginRc;
    }
    int UserCashCheck(const QByteArray &, const QByteArray &, int kind, int &bal, int &) override
    {
        calls << QStringLiteral("UserCashCheck %1").arg(kind);
        bal = balance;
        return cashRc;
    }
    void SMSConnect(int &h) override
    {
        h = take();
        calls << QStringLiteral("SMSConnect %1").arg(h);
    }
    int SMSSend(int &, int a, int b, int seq, const QByteArray &, const QByteArray &, const QByteArray &,
                const QByteArray &, const QByteArray r[3], const QByteArray &name, const QByteArray c[3],
                const QByteArray &body, const QByteArray &date, const QByteArray &time, int &, int &) override
    {
        // Refusal goes by the joined parts, so refused must hold the number without dashes: "010",
        // "1234" and "5678" are looked up as "01012345678".
        const QString number = QString::fromLatin1(r[0] + r[1] + r[2]);
        calls << QStringLiteral("SMSSend %1 %2 %3 %4 %5-%6-%7 %8 %9")
                     .arg(a)
                     .arg(b)
                     .arg(seq)
                     .arg(number, QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]),
                          QString::fromLatin1(date), QString::fromLatin1(time));
        bodies << cp949::decode(name) + u'|' + cp949::decode(body);
        return refused.contains(number) ? 0 : 1;
    }
    void SMSClose(int &) override { calls << QStringLiteral("SMSClose"); }
    void MMSConnect(int &h) override
    {
        h = take();
        calls << QStringLiteral("MMSConnect %1").arg(h);
    }
    // Shared by both MMS sends below. args[4] is what refused is checked against, and only args[4]
    // to args[9] are recorded.
    int mms(const QString &what, const QString args[12])
    {
        calls << what;
        bodies << args[4] + u'|' + args[5] + u'|' + args[6] + u'|' + args[7] + u'|' + args[8] + u'|' + args[9];
        return refused.contains(args[4]) ? 0 : 1;
    }
    int MMSSend(const QString args[12], int &) override { return mms(QStringLiteral("MMSSend"), args); }
    int MMSSendDongbo(int &, int first, int last, const QString args[12], int &) override
    {
        return mms(QStringLiteral("MMSSendDongbo %1 %2").arg(first).arg(last), args);
    }
    void MMSClose(int &, int &) override { calls << QStringLiteral("MMSClose"); }
};

// Answers every send from a thread of its own, one reply a send.
struct FakeKt : IKtLibrary {
    int loginRc = 0, loginCode = 0;
    QSet<QByteArray> failing; // numbers the service reports failed
    int refuseCall = -1;      // the send call (from 0) that returns an error and is never answered
    bool silent = false;
    TKtReply special;         // a reply that replaces the first batch's
    bool useSpecial = false;
    std::vector<TKtRequest> sends;
    QStringList calls;
    std::function<void(const TKtReply &)> progress;
    std::thread worker;
    ~FakeKt() override { join(); }
    // The callback runs on worker, so it must not call Send() or join(): a thread cannot join
    // itself.
    void join()
    {
        if (worker.joinable()) {
            worker.join();
        }
    }
    int Login(const QByteArray &, const QByteArray &, TKtReply &reply) override
    {
        calls << QStringLiteral("Login");
        reply.code = loginCode;
        reply.text = QStringLiteral("아이디 오류");
        return loginRc;
    }
    int Close() override
    {
        calls << QStringLiteral("Close");
        return 0;
    }
    int Send(const TKtRequest &request, int, int) override
    {
        // Waits until the previous callback has returned. Assigning to a std::thread that is still
        // joinable would end the program.
        join();
        const int call = int(sends.size());
        sends.push_back(request);
        // The refused request is already in sends, so it counts toward the numbering: with
        // refuseCall 1 the second Send returns 7 and starts no thread.
        if (call == refuseCall) {
            return 7;
        }
        if (silent) {
            return 0;
        }
        TKtReply reply{0, QStringLiteral("완료"), 0, 0};
        // Three recipients with one of them in failing give sent 2 and failed 1.
        for (const TKtRecipient &r : request.recipients) {
            failing.contains(r.number) ? ++reply.failed : ++reply.sent;
        }
        if (useSpecial && call == 0) {
            reply = special;
        }
        // The thread gets its own copies of callback and reply, so a later SetProgressCallback()
        // affects only later sends.
        auto cb = progress;
        worker = std::thread([cb, reply] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cb(reply);
        });
        return 0;
    }
    void SetProgressCallback(std::function<void(const TKtReply &)> p) override { progress = std::move(p); }
};

