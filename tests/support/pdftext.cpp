/*
 * Runs pdftotext on a PDF and checks that given texts follow one another in what it prints; a
 * failed run yields an error text in place of the content, so a later check shows the cause.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                               QStringLiteral("-") });
    // A tool that cannot start ends here too, and the 30-second limit keeps a hung one from
    // stalling the tests.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

static QString NoSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The texts in this order within the extracted text.
::testing::AssertionResult InOrder(const QString &extracted, const QStringList &wantedTexts)
{
    if (extracted.contains(QChar(1))) {
        return ::testing::AssertionFailure() << "a space came out as a control character";
    }
    const QString text = NoSpaces(extracted);
    qsizetype at = 0;
    for (const QString &spaced : wantedTexts) {
        const QString w = NoSpaces(spaced);
        const qsizetype found = text.indexOf(w, at);
        if (found < 0) {
            return ::testing::AssertionFailure() << "missing or out of order: " << w.toStdString() << "\nin:\n"
                                                 << text.toStdString();
        }
        // The next search starts behind this match, so one passage cannot serve two texts: "ab"
        // then "b" fails on "ab".
        at = found + w.size();
    }
    return ::testing::AssertionSuccess();
}

