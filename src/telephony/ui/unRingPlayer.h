#pragma once
// The ring sounds through Qt Multimedia: WAV files on the default output.

#include "unSoftPhone.h"

#include <memory>

class QSoundEffect;

class TQtRingPlayer : public IRingPlayer
{
public:
    TQtRingPlayer();
    ~TQtRingPlayer() override;
    bool hasOutput() const override;
    bool isPlaying() const override;
    void play(const QString &file) override;
    void stop() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
