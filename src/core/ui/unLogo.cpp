/*
 * Shows a picture in a frameless splash widget, centred on the primary screen's work area until a
 * caller moves it to the corner. Mouse and key presses both end in close(). Closing only hides the
 * widget, because the constructor switches WA_DeleteOnClose off and a caller has to switch it back
 * on.
 */
#include "unLogo.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>

Q_LOGGING_CATEGORY(lcLogo, "vudovor.logo")

namespace
{
constexpr int kDesignedSize = 338;
}

TfrmLogo::TfrmLogo(const QString &picture, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmLogo"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setAlignment(Qt::AlignCenter);
    layout->addWidget(imgLogo);

    const QPixmap pixmap(picture);
    m_loaded = !pixmap.isNull();
    if (m_loaded) {
        imgLogo->setPixmap(pixmap);
        setFixedSize(pixmap.size());
    } else {
        qCWarning(lcLogo) << "splash picture not readable:" << picture;
        setFixedSize(kDesignedSize, kDesignedSize);
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // On a work area of 1920 x 1040 at the origin the centre is (959, 519); a 338-pixel splash
        // has its own centre at (168, 168) and lands at (791, 351).
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TfrmLogo::moveToWorkAreaCorner()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    move(area.x() + area.width() - width(), area.y() + area.height() - height());
}

void TfrmLogo::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    close();
}

void TfrmLogo::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    close();
}
