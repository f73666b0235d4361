/*
 * Plays one local recording at a time through Qt Multimedia, after checking that the file and an
 * output device exist.
 */
#include "unRecordingPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

TQtRecordingPlayer::TQtRecordingPlayer(QObject *parent)
    : QObject(parent)
{
}

TQtRecordingPlayer::~TQtRecordingPlayer() = default;

bool TQtRecordingPlayer::play(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        if (why) {
            *why = QStringLiteral("녹취 파일을 찾을수 없습니다.");
        }
        return false;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        if (why) {
            *why = QStringLiteral("소리를 낼 장치가 없습니다.");
        }
        return false;
    }
    // Made on first use, so a program that never plays opens no audio device.
    if (!m_player) {
        // Both objects have this one as parent, so they are deleted with it and the destructor can
        // stay defaulted.
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    // True means playback was asked for; QMediaPlayer loads the source asynchronously, so a file
    // it cannot decode is not reported through why.
    return true;
}

void TQtRecordingPlayer::stop()
{
    if (m_player) {
        m_player->stop();
    }
}
