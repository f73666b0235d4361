#pragma once
// The recording player of the program: Qt Multimedia on the default output.

#include "unCallLogEnv.h"

#include <QObject>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

class TQtRecordingPlayer : public QObject, public IRecordingPlayer
{
    Q_OBJECT
public:
    explicit TQtRecordingPlayer(QObject *parent = nullptr);
    ~TQtRecordingPlayer() override;
    bool play(const QString &path, QString *why) override;
    void stop() override;

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};
