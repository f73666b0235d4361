/*
 * Carries a list of "name:number" entries through one of two sending libraries, SureM or KT, and
 * gathers counts, log lines and any refusal text in a TWindowSendReport. SureM takes the
 * recipients one by one over a connection handle, while KT takes them in batches and answers
 * through a callback that the loop waits for. Both senders check the login before the first
 * message and set ran only once nothing stands in the way of sending. The free functions before
 * them split entries and phone numbers, format reservation times, word the balance and input texts
 * and prepare fax pages. The last two functions build the arguments of a KT page and start its
 * viewer process, handing the password over standard input.
 */
#include "unSmsWindowSend.h"

#include "unCodepage.h"
#include "unSmsWeb.h"
#include "unSubfunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Account data, names and texts pass through here on their way to the libraries, which take CP949
// bytes.
QByteArray Local(const QString &text) { return cp949::encode(text); }

QString Rule(char c) { return QString(71, QLatin1Char(c)); }

// The recipient's own line of a library send: "Succ > " or "Fail > " and the rest.
QString RecipientLine(bool ok, int index, int handle, const QString &result, const TSplitRecipient &r)
{
    // The index is padded to five digits, so recipient 7 reads "Succ > 00007] Socket: ...". The
    // texts go in with one multi-argument arg() call, so a percent sign in a name is not taken for
    // a placeholder.
    return QStringLiteral("%1 > %2] Socket: %3, %4, %5) %6 - %7 : %8 ")
        .arg(ok ? QStringLiteral("Succ") : QStringLiteral("Fail"))
        .arg(index, 5, 10, QLatin1Char('0'))
        .arg(handle)
        .arg(result, r.groups[0], r.groups[1], r.groups[2], r.name);
}

} // namespace

// Cuts a number into its three groups by the separators in FormatPhone's output, so
// "010-1234-5678" gives 010, 1234 and 5678. Groups the number does not reach stay empty.
void SplitNumberGroups(const QString &number, QString groups[3])
{
    for (int i = 0; i < 3; ++i) {
        groups[i].clear();
    }
    int slot = 0;
    for (const QChar ch : FormatPhone(number, 1)) {
        if (slot > 2) {
            break;
        }
        // A space neither ends a group nor counts as a digit, so in "(02) 345" the bracket alone
        // moves on to the second group.
        if (ch == u' ') {
            continue;
        }
        if (ch.isDigit()) {
            // A group holds at most four digits; further digits before the next separator are
            // dropped.
            if (groups[slot].size() < 4) {
                groups[slot] += ch;
            }
        } else if (!groups[slot].isEmpty()) {
            // Only a group that has digits is closed, so a leading bracket or two separators in a
            // row leave no empty group behind. After the third group the slot becomes 3 and the
            // loop ends.
            ++slot;
        }
    }
}

// Turns one list entry into name, number groups and the recipient's own text. The name has to be
// split off first because PersonalText needs it.
TSplitRecipient SplitRecipient(const QString &entry, const QString &text)
{
    TSplitRecipient r;
    QString number;
    SplitRecipientEntry(CleanRecipientEntry(entry), r.name, number);
    SplitNumberGroups(number, r.groups);
    r.text = PersonalText(text, r.name);
    return r;
}

// Writes a one-line note of time, kind and user to msg_co.log and returns the same line. The file
// is replaced rather than extended, so it holds just the latest note; the line comes back even
// when the file cannot be opened.
QString WriteCoLog(const TSettingsContext &ctx, const QString &kind, const QString &userId)
{
    // The account code stays out of the note.
    const QString line = QStringLiteral("%1 %2 %3").arg(ctx.now().toString(QStringLiteral("yyMMdd:hhmmss")), kind, userId);
    const QString path = ctx.systemFile(QStringLiteral("msg_co.log"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        f.write(cp949::encode(QString(line + u'\n')));
        f.commit();
    }
    return line;
}

// Date as eight digits from a two-digit year: 25, 3, 7 gives "20250307". Without a reservation it
// is eight zeros, the partner of the six zeros from SuremSmsTime.
QString SuremSmsDate(bool reserved, const TSmsReservation &r)
{
    return reserved ? QString::asprintf("20%02d%02d%02d", r.year2, r.month, r.day) : QStringLiteral("00000000");
}

// Hour and minute with the seconds fixed at 00: 9:05 gives "090500".
QString SuremSmsTime(bool reserved, const TSmsReservation &r)
{
    return reserved ? QString::asprintf("%02d%02d00", r.hour, r.minute) : QStringLiteral("000000");
}

// Date and time in one 14-digit string, 7 March 2025 at 9:05 giving "20250307090500". The caller
// chooses what stands for "no reservation" through now: SendMms passes 14 zeros, the KT send an
// empty string.
QString LibraryReservation(bool reserved, const TSmsReservation &r, const QString &now)
{
    return reserved ? QString::asprintf("20%02d%02d%02d%02d%02d00", r.year2, r.month, r.day, r.hour, r.minute) : now;
}

// The size is divided as whole kilobytes, so the question comes only once the file is a full
// kilobyte above the limit. An empty path or a missing file asks nothing.
bool PictureNeedsQuestion(const QString &path)
{
    const QFileInfo f(path);
    return !path.isEmpty() && f.isFile() && f.size() / 1024 > kMmsPictureAskKb;
}

// Words the shortage from the balance, count and price that a report with chargeNeeded carries.
// With a balance of 1000 and 60 messages at 20, the total is 1200 and the last line asks for 200.
// It expects the total to exceed the balance; otherwise that last amount would be negative.
QStringList ChargeTexts(int balance, int count, double price)
{
    const double total = count * price;
    return {QStringLiteral("현재 남은 잔액은 %1 원 이며").arg(balance),
            QString::asprintf("문자 발송에 필요한 금액은 = %10.1f 원 입니다.", total),
            QString::asprintf("( 총 발송건수 %d 건 * %10.1f 원 = %10.1f 원 ).", count, price, total),
            QString::asprintf("발송을 위해서는 잔액 충전( %10.1f 원 )이 필요합니다.", total - balance)};
}

QString SuremBalanceText(int balance, double sms, double lms, double mms)
{
    // A tenth of the balance is held back before the counts are worked out, and a balance of zero
    // or less gives nothing. From 10005 the integer division takes 1000, leaving 9005, which at a
    // price of 20 makes 450 messages.
    const int usable = balance > 0 ? balance - balance / 10 : 0;
    // A price of zero or less yields 0 messages, which avoids the division by zero; fractions of a
    // message are cut off.
    auto n = [usable](double price) { return price > 0 ? int(usable / price) : 0; };
    return QStringLiteral("현재 남은 잔액( %1 원)\n\n발송 가능 금액 : (VAT 별도)\n").arg(balance)
        + QString::asprintf("     90문자 단문 발송가능 건수 (건당 %5.0f원) : SMS %d 건\n", sms, n(sms))
        + QString::asprintf("2000문자 장문 발송가능 건수 (건당 %5.0f원) : LMS %d 건\n", lms, n(lms))
        + QString::asprintf("이미지 포함 장문 발송가능 건수 (건당 %5.0f원) : MMS %d 건", mms, n(mms));
}

// Returns the first problem as a text for the user, or an empty string when the input may be sent.
// Content is tested before recipients, so an empty form reports its missing content. The text
// minimum is counted in bytes, and pictureOrWave stands for whichever file the page can carry.
QString SmsInputProblem(int page, int service, int textBytes, bool pictureOrWave, int recipients)
{
    if (page == 0 && service == 1) {
        if (textBytes < 5) {
            return QStringLiteral("전송할 문자가 최소한 5자 이상 이어야 합니다.");
        }
        return recipients < 1 ? QStringLiteral("문자를 보낼 대상이 없습니다.") : QString();
    }
    // Here, as on page 1, a file can take the place of the text; service 1 above accepts text
    // alone.
    if (page == 0 && service == 2) {
        if (textBytes < 5 && !pictureOrWave) {
            return QStringLiteral("전송할 문자가 최소한 5자 이상 이거나, 이미지가 있어야 합니다.");
        }
        return recipients < 1 ? QStringLiteral("문자(이미지)를 보낼 대상이 없습니다.") : QString();
    }
    if (page == 1) {
        if (!pictureOrWave && textBytes < 5) {
            return QStringLiteral("전송할 문자가 최소한 5자 이상 이거나 음성파일이 있어야 합니다.");
        }
        return recipients < 1 ? QStringLiteral("문자를 보낼 대상이 없습니다.") : QString();
    }
    // A fax needs its document; text alone is not enough, so textBytes plays no part.
    if (page == 2) {
        if (!pictureOrWave) {
            return QStringLiteral("FAX 보낼 문서 또는 이미지 데이터를 올바르게 선택해 주셔야 합니다.");
        }
        return recipients < 1 ? QStringLiteral("FAX 보낼 대상이 없습니다.") : QString();
    }
    // Combinations not named above pass without a check.
    return {};
}

bool WriteFaxCover(const QString &path, const QString &sender, const QString &text, const QString &title,
                   const QString &contact)
{
    // The old cover goes first, so a failed write cannot leave an earlier fax's cover at this
    // path. CollectFaxFiles then finds no file there and leaves the cover out.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    const QString eq = QString(65, u'=');
    // Each value is filled into its own piece before the pieces are joined, so a "%1" typed in the
    // sender or title is not replaced by a later value.
    const QString body = QStringLiteral("\n\n\n\n\n") + eq + QStringLiteral("\n\n")
        + QStringLiteral("▣  보낸사람 :  %1 \n\n").arg(sender) + QStringLiteral("▣  연 락 처 :  %1 \n\n").arg(contact)
        + QStringLiteral("▣  제    목 :  %1 \n\n").arg(title) + QStringLiteral("▣  내    용 :     \n")
        + QString(65, u'-') + u'\n' + QStringLiteral("\n%1 \n\n\n\n\n\n").arg(text) + eq + QStringLiteral("\n\n");
    f.write(cp949::encode(body));
    // The cover appears under its path only if the commit succeeds, and that result is what the
    // caller gets.
    return f.commit();
}

// Puts the cover first and then the documents in their given order, six files at most. Blank and
// missing paths are skipped without using up a place: with a cover and seven existing documents,
// the cover and the first five are kept.
QStringList CollectFaxFiles(const QString &coverPath, const QStringList &documents)
{
    QStringList pages;
    if (!coverPath.isEmpty() && QFileInfo(coverPath).isFile()) {
        pages << coverPath;
    }
    for (const QString &d : documents) {
        const QString path = d.trimmed();
        if (!path.isEmpty() && QFileInfo(path).isFile() && pages.size() < 6) {
            pages << path;
        }
    }
    return pages;
}

// The name is filled in before the cut, so the limit applies to the finished text and a long name
// shortens the end of the message. Trimming comes last and also removes a space left at the cut.
QString FillNamePlaceholder(const QString &text, const QString &name, int limit)
{
    return cp949::cutText(PersonalText(text, name), limit).trimmed();
}

// ---- SureM ------------------------------------------------------------------------

TSuremWindowSender::TSuremWindowSender(ISuremLibrary *library, const TSmsInfo &info, ISmsSendProgress *progress,
                                       TWindowSendEnv env)
    : m_lib(library)
    , m_info(info)
    , m_progress(progress)
    , m_env(std::move(env))
{
}

void TSuremWindowSender::line(TWindowSendReport &report, const QString &text)
{
    report.log << text;
    WriteDebugLog(m_env.debug, QStringLiteral("SMSLOG: ") + text);
}

void TSuremWindowSender::progressLine(int count, int index)
{
    const QString text = QStringLiteral("총 %1 수신자중 %2 번째 수신자에게 문자를 보내고 있습니다.").arg(count).arg(index);
    // The debug log gets the line even when no progress window is attached.
    WriteDebugLog(m_env.debug, QStringLiteral("SMSLOG: ") + text);
    if (m_progress) {
        m_progress->setState(text);
    }
}

void TSuremWindowSender::showRecipient(const TSplitRecipient &r, int done, int count, const QString &gap)
{
    if (m_progress) {
        m_progress->setRecipient(
            QStringLiteral("전송 : %1)%2-%3%4( %5 )").arg(r.groups[0], r.groups[1], r.groups[2], gap, r.name));
        m_progress->setGauge(done, count);
    }
}

// Asks the library for the account's balance and returns its result code, of which SendSms accepts
// only 1. The balance is cleared first, so it reads 0 when there is no library.
int TSuremWindowSender::Balance(int &balance)
{
    balance = 0;
    if (!m_lib) {
        return kSmsNoLibrary;
    }
    int other = 0;
    return m_lib->UserCashCheck(Local(m_info.XID_SUREM), Local(m_info.SUREM_ACCOUNT_CODE), 83, balance, other);
}

// Sends each entry as one short message. The checks run from cheap to costly: list and library,
// then balance, then login. Until the login succeeds, ran stays false, which tells a send that did
// not start from one that ran with failures.
TWindowSendReport TSuremWindowSender::SendSms(const Input &in)
{
    TWindowSendReport report;
    const int count = int(in.entries.size());
    if (count == 0) {
        report.message = QStringLiteral("전송할 대상이 없습니다. 자료를 확인해 주세요");
        return report;
    }
    if (!m_lib) {
        report.message = SuremResultText(kSmsNoLibrary);
        return report;
    }
    // The note is written before the server is asked, so an attempt that stops at the balance or
    // the login is noted too.
    report.note = WriteCoLog(m_env.settings, QStringLiteral("SMS"), m_info.XID_SUREM);
    int balance = 0;
    const int cash = Balance(balance);
    if (cash != 1) {
        report.message = QStringLiteral("사용자의 잔액조회에 실패했습니다. \n환경을 확인 후 다시 시도해 주세요.\n%1")
                             .arg(SmsResultText(cash));
        return report;
    }
    const double price = m_info.SUREM_PAY;
    // A balance that exactly covers the total is enough: 3 messages at 20 pass with 60. On a
    // shortage the figures are returned without a message, in the form ChargeTexts takes.
    if (count * price > balance) {
        report.chargeNeeded = true;
        report.balance = balance;
        report.count = count;
        report.price = price;
        return report;
    }
    QByteArray session, loginGroups[3];
    int loginBalance = 0, other = 0;
    const int login = m_lib->UserLogin(Local(m_info.XID_SUREM), Local(m_info.XPWD_SUREM), session, loginGroups,
                                       loginBalance, other);
    if (login != 1) {
        report.message = QStringLiteral("서버 접속에 실패 했습니다.\n환경 설정을 확인해 주세요.\n아이디 / 비밀번호 확인\n%1")
                             .arg(SmsResultText(login));
        return report;
    }
    report.ran = true;
    const QByteArray date = SuremSmsDate(in.reserved, in.when).toLatin1();
    const QByteArray time = SuremSmsTime(in.reserved, in.when).toLatin1();
    if (m_progress) {
        m_progress->setHeadline(QStringLiteral("휴대폰 문자 발송 중 입니다."));
        m_progress->setGauge(0, count);
    }
    QByteArray callback[3];
    // A callback of more than 7 characters, separators included, is split and used; otherwise the
    // three number groups returned by the login take its place.
    if (in.callback.trimmed().size() > 7) {
        QString g[3];
        SplitNumberGroups(in.callback.trimmed(), g);
        for (int k = 0; k < 3; ++k) {
            callback[k] = g[k].toLatin1();
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            callback[k] = loginGroups[k];
        }
    }
    const QByteArray id = Local(m_info.XID_SUREM), code = Local(m_info.SUREM_ACCOUNT_CODE);
    const QByteArray company = Local(m_info.SUREM_COMPANY);
    // A handle below 1 means no connection. base is the list index at which the present connection
    // began, and sequence counts the messages on it from 1.
    int handle = 0, sequence = 0, base = 0;
    for (int i = 0; i < count; ++i) {
        const TSplitRecipient r = SplitRecipient(in.entries[i], in.text);
        int connectResult = 0;
        // While there is no connection, each recipient tries to open one. If the first two of five
        // fail and the third connects, base becomes 2, the library is told of 5 - 2 = 3 messages,
        // and they are numbered 1 to 3.
        if (handle < 1) {
            m_lib->SMSConnect(handle);
            connectResult = handle;
            base = i;
            sequence = 0;
        }
        if (handle > 0) {
            progressLine(count, i + 1);
            ++sequence;
            const QByteArray number[3] = {r.groups[0].toLatin1(), r.groups[1].toLatin1(), r.groups[2].toLatin1()};
            int o1 = 0, o2 = 0;
            const int rc = m_lib->SMSSend(handle, count - base, sequence, sequence, id, session, code, company, number,
                                          Local(r.name), callback, Local(r.text), date, time, o1, o2);
            // A send the library refuses is a failure, whatever the connection.
            const bool ok = handle > 0 && rc == 1;
            ok ? ++report.sent : ++report.failed;
            line(report, RecipientLine(ok, i + 1, handle, QStringLiteral("mms_ret:%1").arg(rc), r));
        } else {
            // Without a connection the recipient counts as failed and the loop goes on, so sent
            // and failed together add up to the list's size at the end.
            ++report.failed;
            line(report, RecipientLine(false, i + 1, handle, QStringLiteral("sms_ret:%1").arg(connectResult), r));
        }
        showRecipient(r, i + 1, count, QStringLiteral("   "));
    }
    if (handle > 0) {
        m_lib->SMSClose(handle);
    }
    report.log << Rule('=')
               << QString::asprintf("문자 발송 완료]    성공: %6d 개,   실패: %6d 개 \n ", report.sent, report.failed)
               << Rule('-');
    return report;
}

// Sends long or picture messages. Unlike SendSms, it insists on a callback number, since it has no
// fallback from the login, and it takes the balance from the login reply instead of asking
// separately.
TWindowSendReport TSuremWindowSender::SendMms(const Input &in)
{
    TWindowSendReport report;
    const int count = int(in.entries.size());
    if (in.callback.trimmed().size() <= 6) {
        report.message = QStringLiteral("보내는 쪽 회신 번호가 없습니다.");
        return report;
    }
    if (count == 0) {
        report.message = QStringLiteral("전송할 대상이 없습니다. 자료를 확인해 주세요");
        return report;
    }
    if (!m_lib) {
        report.message = SuremResultText(kSmsNoLibrary);
        return report;
    }
    report.note = WriteCoLog(m_env.settings, QStringLiteral("LMS"), m_info.XID_SUREM);
    QByteArray session, groups[3];
    int balance = 0, other = 0;
    const int login = m_lib->UserLogin(Local(m_info.XID_SUREM), Local(m_info.XPWD_SUREM), session, groups, balance, other);
    if (login != 1) {
        report.message = QStringLiteral("서버 접속에 실패 했습니다.\n환경 설정을 확인해 주세요\n%1").arg(SmsResultText(login));
        WriteDebugLog(m_env.debug, QStringLiteral("SMSLOG: ") + report.message);
        return report;
    }
    // A picture path that is not a file is treated as no picture: the message then goes out as
    // text at the LMS price instead of the MMS price.
    const QString picture = QFileInfo(in.picture).isFile() ? in.picture : QString();
    const double price = picture.isEmpty() ? m_info.SUREM_LMS_PAY : m_info.SUREM_MMS_PAY;
    if (balance < count * price) {
        report.chargeNeeded = true;
        report.balance = balance;
        report.count = count;
        report.price = price;
        return report;
    }
    if (m_progress) {
        m_progress->setHeadline(QStringLiteral("휴대폰 컬러문자(이미지) 발송 중 입니다."));
        m_progress->setGauge(0, count);
    }
    const QString reservation = LibraryReservation(in.reserved, in.when, QString(14, u'0'));
    const QString title = in.title.isEmpty() ? QStringLiteral("제목없음") : in.title;
    const QString callback = PhoneDigits(in.callback);
    int handle = 0;
    // For several recipients the connection is opened ahead of the loop, so a -1 can end the send
    // before ran is set. Another handle below 1 is tried again inside the loop, where a single
    // recipient's connection is opened too.
    if (count > 1) {
        m_lib->MMSConnect(handle);
        if (handle == -1) {
            report.message = QStringLiteral("서버 접속에 실패 했습니다.\n환경 설정을 확인해 주세요\n%1").arg(SmsResultText(handle));
            return report;
        }
    }
    report.ran = true;
    int sequence = 0, base = 0;
    for (int i = 0; i < count; ++i) {
        const TSplitRecipient r = SplitRecipient(in.entries[i], in.text);
        if (handle < 1) {
            m_lib->MMSConnect(handle);
            sequence = 0;
            base = i;
        }
        if (handle > 0) {
            progressLine(count, i + 1);
            ++sequence;
            const QString args[12] = {QString::number(sequence), QStringLiteral("D"), m_info.XID_SUREM,
                                      m_info.SUREM_ACCOUNT_CODE, r.groups[0] + r.groups[1] + r.groups[2], callback,
                                      title, r.text, reservation, picture, QString(), QString()};
            int out = 0;
            // The two flags mark the first and the last message of a connection: three recipients
            // on one connection give 1/0, 0/0 and 0/1. A connection opened only at the last
            // recipient sends 1/0, as the first mark wins. A single recipient goes through
            // MMSSend, which takes no handle, though the loop still requires one.
            const int rc = count > 1 ? m_lib->MMSSendDongbo(handle, i == base ? 1 : 0,
                                                             i == count - 1 && i != base ? 1 : 0, args, out)
                                     : m_lib->MMSSend(args, out);
            const bool ok = handle > 0 && rc == 1;
            ok ? ++report.sent : ++report.failed;
            line(report, RecipientLine(ok, i + 1, handle, QStringLiteral("mms_ret:%1, result:%2").arg(rc).arg(out), r));
        } else {
            ++report.failed;
            line(report, RecipientLine(false, i + 1, handle, QStringLiteral("mms_ret:%1, result:0").arg(handle), r));
        }
        showRecipient(r, i + 1, count, QStringLiteral("  "));
    }
    if (handle > 0) {
        int out = 0;
        m_lib->MMSClose(handle, out);
    }
    report.log << Rule('=') << QString::asprintf("MMS 발송 완료]   성공: %5d 개,   실패: %5d 개", report.sent, report.failed)
               << Rule('-');
    return report;
}

// ---- KT ---------------------------------------------------------------------------

TKtWindowSender::TKtWindowSender(IKtLibrary *library, const TSmsInfo &info, ISmsSendProgress *progress,
                                 TWindowSendEnv env)
    : m_progressView(progress)
    , m_lib(library)
    , m_info(info)
    , m_env(std::move(env))
{
}

// One call to the library carries one text for all its recipients, so a text with "{name}" must go
// out singly for kinds up to 3. Other kinds carry no text and keep the configured size, or 200
// when none is set.
int TKtWindowSender::BatchSize(int kind, const QString &text, int configured)
{
    const int size = configured > 0 ? configured : 200;
    return kind <= 3 && text.contains(QLatin1String("{name}")) ? 1 : size;
}

// Logs in, sends the entries batch by batch and waits for each batch's answer before the next.
// Counts come from the callback's counters, with batches that got no answer added here.
TWindowSendReport TKtWindowSender::Send(const Input &in)
{
    TWindowSendReport report;
    if (!m_lib) {
        report.message = SuremResultText(kSmsNoLibrary);
        return report;
    }
    TKtReply login;
    const int rc = m_lib->Login(Local(m_info.XID), Local(m_info.XPWD), login);
    // A nonzero result still lets the send go on when the reply's code is -3.
    if (rc != 0 && login.code != -3) {
        report.message = login.text.isEmpty() ? QStringLiteral("사용자 정보가 일치 하지 않습니다.") : login.text;
        return report;
    }
    // Until the counters are ready, replies go to an empty callback and so cannot be counted as
    // the answer to a batch.
    m_lib->SetProgressCallback([](const TKtReply &) {});
    // Kind 4 needs its sound file as the first path; value(0) yields an empty path for an empty
    // list. The login has already happened, so this exit must close the library.
    if (in.kind == 4 && !QFileInfo(in.paths.value(0)).isFile()) {
        report.message = QStringLiteral("전송할 음성 파일을 찾을 수 없습니다. ");
        m_lib->Close();
        return report;
    }
    report.ran = true;

    // These fields hold for the whole run; the loop changes only the recipients and the text.
    TKtRequest request;
    request.kind = in.kind;
    request.title = Local(cp949::cutText(in.title, 67));
    request.callback = PhoneDigits(in.callback).toLatin1();
    request.reservation = LibraryReservation(in.reserved, in.when, QString()).toLatin1();
    request.answerKeys = in.kind == 3 || in.kind == 4 ? in.answerKeys : 0;
    if (in.kind == 3) {
        request.voiceName = "YUMI";
    }
    request.paths = in.paths;

    const int count = int(in.entries.size());
    // A batch size of at least 1 is what makes the loop end: with 0, nothing would be filled and
    // done would stand still.
    const int batch = std::max(1, in.batchSize);
    const int limit = in.kind == 1 ? 90 : in.kind == 2 ? 2000 : 1000;
    if (m_progressView) {
        m_progressView->setGauge(0, count);
    }
    // The callback adds to these counters while the loop waits on their condition variable and
    // reads them under their mutex.
    auto counters = std::make_shared<TKtProgressCounters>();
    m_lib->SetProgressCallback(KtCountingProgress(counters));
    const auto bound = std::chrono::seconds(m_info.SMS_WAIT_SECONDS > 0 ? m_info.SMS_WAIT_SECONDS : 30);
    // The number of answers that should have arrived so far. It is compared with the running total
    // of answers, so an answer that comes before the wait begins is still noticed.
    int awaited = 0;
    int lost = 0; // recipients of refused send calls that were never answered
    while (report.done < count) {
        if (m_progressView) {
            m_progressView->setState(QStringLiteral("전송 대기중 ..."));
        }
        // The last batch takes what is left: 450 entries at 200 go as 200, 200 and 50.
        const int filled = std::min(batch, count - report.done);
        request.recipients.clear();
        for (int k = 0; k < filled; ++k) {
            QString name, number;
            SplitRecipientEntry(CleanRecipientEntry(in.entries[report.done + k]), name, number);
            request.recipients.push_back({Local(cp949::cutText(name, 50)), number.left(30).toLatin1()});
        }
        if (m_progressView) {
            m_progressView->setGauge(report.done + filled, count);
        }
        if (in.kind <= 3) {
            // The name is read back from the request, so the text uses the same shortened form the
            // library gets. What decides is the batch size, not the number filled: a lone last
            // recipient of a larger batch size gets the common text.
            const QString first = batch == 1 ? cp949::decode(request.recipients[0].name) : QString();
            request.text = Local(batch == 1 ? FillNamePlaceholder(in.text, first, limit) : cp949::cutText(in.text, limit));
        }
        QString headline, description;
        if (batch == 1) {
            headline = QStringLiteral("총 %1 자료중 %2번째 자료를 보내고 있습니다.").arg(count).arg(report.done + 1);
            description = in.entries[report.done];
        } else {
            headline = QStringLiteral("총 %1 자료중 [%2~%3] 자료를 보내고 있습니다.")
                           .arg(count)
                           .arg(report.done + 1)
                           .arg(report.done + filled);
            description = QStringLiteral("%1 외  ( %2 명)").arg(in.entries[report.done]).arg(filled - 1);
        }
        if (m_progressView) {
            m_progressView->setHeadline(headline);
            m_progressView->setRecipient(description);
        }
        // done moves on before the call, so from here it includes the batch being sent; the
        // failure sum below relies on this.
        report.done += filled;
        ++report.batches;
        const int sendRc = m_lib->Send(request, 0, 0);
        if (sendRc != 0) {
            report.log << QStringLiteral("전송실패 : errer num [ %1 ] : %2").arg(sendRc).arg(description);
        }
        ++awaited;
        bool answered;
        QString lastText;
        int lastCode = 0;
        {
            std::unique_lock<std::mutex> lock(counters->mutex);
            // A refused send call may never be answered: its wait is short.
            const auto wait = sendRc != 0 ? std::chrono::milliseconds(200) : std::chrono::milliseconds(bound);
            answered = counters->cv.wait_for(lock, wait, [&] { return counters->answers >= awaited; });
            // An answer that did not come is no longer expected, so the next batch waits only for
            // its own.
            if (!answered) {
                --awaited;
            }
            // These are running totals that replace the report's values on each pass, not amounts
            // to add.
            report.sent = counters->sent;
            report.failed = counters->failed;
            lastText = counters->text;
            lastCode = counters->code;
        }
        // A refused and unanswered batch is remembered in lost and the run goes on; an accepted
        // one without an answer ends it. With 500 entries at 200 and silence on the second batch,
        // 500 - 400 + 200 = 300 are added as failed: that batch and the last 100.
        if (!answered && sendRc != 0) {
            lost += filled;
        } else if (!answered) {
            // The library stopped answering: this batch and what is left count as failed.
            report.failed += lost + count - report.done + filled;
            report.log << QStringLiteral("전송실패 : 응답 없음 : %1").arg(description);
            break;
        }
        // The counters know nothing of the lost recipients, and the assignment above has just
        // overwritten failed, so the whole of lost is added again on each pass.
        report.failed += lost;
        // A reply that names the callback number as the trouble would meet the later batches too,
        // so the run stops. The recipients left over are counted neither as sent nor as failed.
        if (lastCode == -1 && lastText.contains(QStringLiteral("회신번호"))) {
            report.log << lastText;
            report.callbackProblem = true;
            break;
        }
        report.log << QString::asprintf("전송: %6d    성공: %06d / 실패: %06d       ■ ", report.done, report.sent,
                                        report.failed)
                + description;
    }
    // The counting callback is taken off before closing, so replies during Close no longer reach
    // the counters.
    m_lib->SetProgressCallback([](const TKtReply &) {});
    m_lib->Close();
    return report;
}

// ---- KT pages ---------------------------------------------------------------------

TKtPageLaunch KtPageLaunch(const TSmsInfo &info, const QString &address, bool withLogin)
{
    // Builds "key:value" arguments for the viewer. With a login, "userpwd:-" goes together with a
    // password in input; without one, both the password and the login mark stay empty.
    TKtPageLaunch l;
    l.arguments = {QStringLiteral("url:%1").arg(address),
                   QStringLiteral("code:%1").arg(info.KT_PARTNER_CODE),
                   QStringLiteral("userid:%1").arg(info.XID),
                   // The password is read from standard input, never from the command line.
                   withLogin ? QStringLiteral("userpwd:-") : QStringLiteral("userpwd:"),
                   QStringLiteral("username:"),
                   QStringLiteral("domain:%1").arg(info.KT_LOGIN_DOMAIN),
                   QStringLiteral("telid:%1").arg(PhoneDigits(info.XCHROSHOT_NO)),
                   QStringLiteral("login:%1").arg(withLogin ? QStringLiteral("LOGIN") : QString())};
    // The newline ends the password for a reader that takes one line from standard input.
    if (withLogin) {
        l.input = info.XPWD.toUtf8() + '\n';
    }
    return l;
}

// Starts the viewer and returns once it runs, blocking for up to five seconds. The owner must
// outlive the viewer, since destroying a QProcess kills its running program.
bool StartKtViewer(const QString &program, const TKtPageLaunch &launch, QObject *owner)
{
    // All arguments are tested before a process object exists, so a refusal leaves nothing to
    // clean up.
    for (const QString &a : launch.arguments) {
        if (!IsSafeArgument(a)) {
            return false;
        }
    }
    auto *process = new QProcess(owner);
    process->setProgram(program);
    process->setArguments(launch.arguments);
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // After a successful start the object deletes itself when the viewer ends, so the caller has
    // nothing to release.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(5000)) {
        // A program that fails to start emits no finished signal, so the object has to be deleted
        // by hand here.
        delete process;
        return false;
    }
    process->write(launch.input);
    // The channel closes once the queued input is written, and the viewer then sees the end of its
    // input instead of waiting for more.
    process->closeWriteChannel();
    return true;
}
