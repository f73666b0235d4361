// vudovor-msg: checks the office's message account from a terminal, with the
// settings of this installation (system/smsclient.ini under the writable root).
//
//   vudovor-msg send NUMBER TEXT [--subject S] [--picture FILE] [--callback NUMBER]
//   vudovor-msg points
//
// Prints the result code and its text; exits 0 on success, 1 on a failure,
// 2 on a wrong command line. Passwords are never printed.
#include "unSmsGateway.h"
#include "unSmsLibraries.h"
#include "unSmsWeb.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

int Usage()
{
    QTextStream(stderr) << "사용법: vudovor-msg send 번호 내용 [--subject 제목] [--picture 파일] [--callback 번호]\n"
                           "        vudovor-msg points\n";
    return 2;
}

int Report(int code, const QString &text)
{
    QTextStream out(stdout);
    out << "결과 코드: " << code << "\n" << text << "\n";
    return code == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        return Usage();
    }
    const TSettingsContext ctx = TSettingsContext::current();
    TSmsInfo info;
    LoadSmsSettings(info, ctx);
    TCurlHttpClient http;
    const TWebSendEnv env{ctx, false, &http};

    if (args.at(0) == QLatin1String("points")) {
        if (info.SMS_CORPORATION_MODE != 0) {
            return Report(kSmsNoLibrary, SuremResultText(kSmsNoLibrary));
        }
        Mms_Send_Silence_Dabalsong sender(0, QString(), info, QString(), nullptr, nullptr, env);
        TPointInfo reply;
        const int code = sender.GetPointInfo(reply, info.autosend_callback_tel);
        QString text = code == 0 ? QStringLiteral("남은 포인트: %1, SMS %2 / LMS %3 / MMS %4")
                                       .arg(reply.totalPoints)
                                       .arg(reply.smsPrice)
                                       .arg(reply.lmsPrice)
                                       .arg(reply.mmsPrice)
                                 : (code == kSmsTimeout ? WebSendResultText(code, reply) : WebResultText(code));
        return Report(code, text);
    }
    if (args.at(0) != QLatin1String("send") || args.size() < 3) {
        return Usage();
    }
    const QString number = args.at(1);
    const QString text = args.at(2);
    QString subject, picture, callback = info.autosend_callback_tel;
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--subject")) {
            subject = args.at(i + 1);
        } else if (args.at(i) == QLatin1String("--picture")) {
            picture = args.at(i + 1);
        } else if (args.at(i) == QLatin1String("--callback")) {
            callback = args.at(i + 1);
        } else {
            return Usage();
        }
    }
    if (info.SMS_CORPORATION_MODE == 0) {
        Mms_Send_Silence_Dabalsong sender(0, QString(), info, callback, nullptr, nullptr, env);
        const int code = sender.WebSendList({QStringLiteral("수신자:") + SmsDigits(number)}, subject, text, picture,
                                            callback);
        return Report(code, sender.request().resultText);
    }
    // The gateway libraries exist only for Windows; without one the engine says so.
    const TGatewayLibraries libraries(info);
    TSmsGatewayEngine engine(libraries.libraries(), ctx);
    TSmsSendContext context;
    CopySmsInfo(context, info);
    context.info.autosend_callback_tel = callback;
    const int code
        = engine.SendViaGateway(context, 1, number, subject, text, picture, QString(), QStringLiteral("00000000 000000"));
    return Report(code, context.info.autosend_last_result_doc);
}
