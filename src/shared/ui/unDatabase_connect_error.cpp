/*
 * Builds a modal dialog from the fixed help lines and the caller's connection text.
 * ShowConnectError creates it without a parent, places it on the primary screen and blocks until
 * it is closed. It needs a running QApplication, but no main window.
 */
#include "unDatabase_connect_error.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Indents by spaces, which survive because the help label shows plain text; rich text would
// collapse them.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
} // namespace

QStringList TfrmDatabase_connect_error::helpLines()
{
    const QString fb = QStringLiteral("\"Firebird\"");
    return {
        blanks(23) + QStringLiteral("DATABASE 연결에 실패했습니다."),
        blanks(22) + QStringLiteral("아래 내용을 확인 후 다시 시작해 주세요."),
        QString(),
        QStringLiteral("상태1) Server는 이상없는데 Client 에서만 접속이 안되는 경우:"),
        blanks(11) + QStringLiteral("Server에 방화벽이 차단하고 있는 경우가 많습니다."),
        QStringLiteral("- 해결: 방화벽에서 Database server (") + fb + QStringLiteral(") 해제"),
        blanks(11),
        QStringLiteral("상태2) Server와  Client 모두에서 안되는 경우"),
        blanks(11) + QStringLiteral("Database server (") + fb + QStringLiteral(") 가 삭제 되었거나 중지된 상태"),
        QStringLiteral("- 해결: 삭제된 경우 홈페이지 자료실에서 ") + fb
            + QStringLiteral("를 다운받아 다시 설치 하면됩니다."),
        blanks(10) + QStringLiteral("정지된 경우 \"제어판-Firebird\" 클릭 후 \"시작\"을 눌러주세요"),
    };
}

TfrmDatabase_connect_error::TfrmDatabase_connect_error(const QString &connectionText, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("데이터베이스 연결"));
    auto *layout = new QVBoxLayout(this);

    auto *help = new QLabel(helpLines().join(QLatin1Char('\n')), this);
    help->setTextFormat(Qt::PlainText);
    help->setObjectName(QStringLiteral("labHelp"));
    layout->addWidget(help);

    labDbpath = new QLabel(connectionText, this);
    labDbpath->setObjectName(QStringLiteral("labDbpath"));
    // The connection text comes from the caller, so plain text keeps characters that look like
    // markup literal.
    labDbpath->setTextFormat(Qt::PlainText);
    labDbpath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labDbpath->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(labDbpath);

    bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    layout->addWidget(bcmdClose, 0, Qt::AlignHCenter);
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmDatabase_connect_error::connectionText() const { return labDbpath->text(); }

void ShowConnectError(const QString &connectionText)
{
    TfrmDatabase_connect_error dlg(connectionText);
    // The dialog has not been shown yet, so its height must be settled here before it is used for
    // the position.
    dlg.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const int h = dlg.height();
        // On a screen 1080 high with its top at 0, a dialog 300 high gets 540 - 150 - 300 = 90 as
        // its top edge.
        dlg.move(s.left() + (s.width() - dlg.width()) / 2, s.top() + s.height() / 2 - h / 2 - h);
    }
    dlg.exec();
}
