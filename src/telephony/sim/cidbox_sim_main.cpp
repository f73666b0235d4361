// cidbox-sim: a serial caller-ID box on a pseudo-terminal, run by hand.
//
//   cidbox-sim [--model CTI-224] [--long] [--ring NUMBER [--every SECONDS]]
//
// Prints the terminal to give the program as its port (com_port), then reads
// commands from standard input: "ring NUMBER", "offhook", "hangup", "quit".
// A dial command of the program prints "dial NUMBER"; "offhook" and "hangup"
// then play the called party answering and the call ending.
#include "unCidBoxSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("model the box reports"),
        QStringLiteral("name"), QStringLiteral("CTI-224"));
    const QCommandLineOption longForm(QStringLiteral("long"), QStringLiteral("send 603-byte frames"));
    const QCommandLineOption ring(
        QStringLiteral("ring"), QStringLiteral("number to ring"), QStringLiteral("number"));
    const QCommandLineOption every(QStringLiteral("every"), QStringLiteral("seconds between rings"),
        QStringLiteral("seconds"), QStringLiteral("10"));
    parser.addOptions({ model, longForm, ring, every });
    parser.process(app);

    TCidBoxSim box;
    if (!box.isOpen()) {
        std::fprintf(stderr, "cidbox-sim: no pseudo-terminal\n");
        return 1;
    }
    box.setModel(parser.value(model));
    box.setLongFrames(parser.isSet(longForm));
    std::printf("%s\n", qPrintable(box.slavePath()));
    std::fflush(stdout);

    QObject::connect(&box, &TCidBoxSim::commandReceived, [](const QByteArray &frame) {
        std::printf("<- %s\n", frame.mid(1, frame.size() - 2).constData());
        std::fflush(stdout);
    });
    QObject::connect(&box, &TCidBoxSim::dialRequested, [](const QString &number) {
        std::printf("dial %s\n", qPrintable(number));
        std::fflush(stdout);
    });
    QTimer ringer;
    if (parser.isSet(ring)) {
        const QString number = parser.value(ring);
        QObject::connect(&ringer, &QTimer::timeout, [&box, number] { box.ring(number); });
        ringer.start(std::max(1, parser.value(every).toInt()) * 1000);
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        if (line.isNull() || line == QLatin1String("quit")) {
            app.quit();
            return;
        }
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("ring") && words.size() > 1) {
            box.ring(words.at(1));
        } else if (words.value(0) == QLatin1String("offhook")) {
            box.offHook();
        } else if (words.value(0) == QLatin1String("hangup")) {
            box.hangUp();
        }
    });
    return app.exec();
}
