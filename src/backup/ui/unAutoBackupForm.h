#pragma once
// "백업중입니다 .. 잠시만 <<< << <" (TfrmAutoBackup): the progress window of
// the automatic backup at close. One second after it shows, the backup runs
// off the interface thread; the window follows its progress, tells a failure
// and closes itself when the work is over.

#include "unAutoBackup.h"

#include <QColor>
#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

class TfrmAutoBackup : public QDialog
{
    Q_OBJECT
public:
    // `color` is SELECT_BCOLOR of the grid settings.
    TfrmAutoBackup(TAutoBackupPlan plan, QColor color, TOtherAttachments otherAttachments = {},
                   QWidget *owner = nullptr);
    ~TfrmAutoBackup() override;

    // Tells a failure (a message box by default).
    void setInform(std::function<void(const QString &)> inform) { m_inform = std::move(inform); }
    // The start delay after the window shows (one second).
    void setStartDelay(int ms);

    const TAutoBackupResult &result() const { return m_result; }
    bool finished() const { return m_finished; }
    QString progressLine() const;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void startBackup();
    void workDone(const TAutoBackupResult &result);

    TAutoBackupPlan m_plan;
    TOtherAttachments m_others;
    std::function<void(const QString &)> m_inform;
    TAutoBackupResult m_result;
    bool m_started = false;
    bool m_finished = false;
    QTimer *m_timer = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_animation = nullptr;
    QProgressBar *m_gauge = nullptr;
};

// The whole close-time step: shows the window modally over `owner` until the
// backup is over. Answers the result.
TAutoBackupResult ShowAutoBackup(const TAutoBackupPlan &plan, QColor color, const TOtherAttachments &others,
                                 QWidget *owner);
