#pragma once
// The window of Upgrade ("S/W 업그레이드"): the installed version, the state
// and the gauge of the transfer, the new version and its file, "시작" and
// "취소", and after a finished update the closing countdown. The attempt
// itself runs in TUpgradeEngine on a thread of its own.

#include "unUpgradeEngine.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class QTimer;

class TfrmUpgrade_main : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpgrade_main(TUpgradeConfig config, QWidget *parent = nullptr);
    ~TfrmUpgrade_main() override;

    // Where messages go (a message box unless a test takes them).
    void setMessageSink(std::function<void(const QString &)> sink) { m_tell = std::move(sink); }

    void bcmdStartClick();
    void bcmdCancelClick();
    bool busy() const { return m_thread != nullptr; }
    bool completed() const;
    QString labelText(const QString &name) const;

Q_SIGNALS:
    // An attempt has ended (its outcome is also shown).
    void attemptEnded(const TUpgradeOutcome &outcome);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void OnFinished(const TUpgradeOutcome &outcome);
    void Timer1Timer();
    void PlaceOnScreen();

    TUpgradeConfig m_config;
    std::unique_ptr<TUpgradeEngine> m_engine;
    QThread *m_thread = nullptr;
    std::function<void(const QString &)> m_tell;
    bool m_installing = false;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_pnFile = nullptr;
    QWidget *m_pnCommand = nullptr;
    QLabel *m_labVersion = nullptr;
    QLabel *m_sbState = nullptr;
    QLabel *m_labNewversion = nullptr;
    QLabel *m_labPath = nullptr;
    QLabel *m_labCount = nullptr;
    QProgressBar *m_pbIng = nullptr;
    QProgressBar *m_anCopy = nullptr;
    QPushButton *m_bcmdStart = nullptr;
    QPushButton *m_bcmdCancel = nullptr;
    QTimer *m_timer = nullptr;
};
