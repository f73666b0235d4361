/*
 * Plays ring files through one QSoundEffect kept between calls, so a new ring replaces the source
 * of the last; before the first play, isPlaying is false and stop does nothing.
 */
#include "unRingPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

TQtRingPlayer::TQtRingPlayer() = default;
// Defined here because unique_ptr needs the full QSoundEffect type to delete it, and the header
// only forward-declares that class.
TQtRingPlayer::~TQtRingPlayer() = default;

bool TQtRingPlayer::hasOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool TQtRingPlayer::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}

void TQtRingPlayer::play(const QString &file)
{
    // Made on the first ring: a PC without sound never loads the backend.
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
    }
    m_effect->setSource(QUrl::fromLocalFile(file));
    m_effect->play();
}

void TQtRingPlayer::stop()
{
    if (m_effect) {
        m_effect->stop();
    }
}
