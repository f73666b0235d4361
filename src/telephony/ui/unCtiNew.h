#pragma once
// Two prompts: TfrmCtiNew ("확인") offers a new record for a number the quick
// search did not find; TfrmCtiHangup_ring asks the user to lift the handset
// when a serial box has finished dialling. Both free themselves on close and
// hold their TDm slot (CtiNewForm, RingForm) while they exist.

#include "unCallerDisplay.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

class TfrmCtiNew : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCtiNew(QWidget *parent = nullptr);
    ~TfrmCtiNew() override;

    void setNumber(const QString &number);
    // "신규등록": a new record with the number when the list is open; then closes.
    void bcmdNewClick();

    QLabel *mmledTel;
    QPushButton *bcmdNew, *bcmdCancel;
};

class TfrmCtiHangup_ring : public QDialog
{
    Q_OBJECT
public:
    using TSendCommand = std::function<void(const TRingCancelCommand &)>;
    using TPlaySound = std::function<void(const QString &file)>;

    TfrmCtiHangup_ring(
        const TCtiPopupSettings &settings, TSendCommand send, TPlaySound play, QWidget *parent = nullptr);
    ~TfrmCtiHangup_ring() override;

    // "취소": the box command of the device settings, if any; then closes.
    void bcmdCancelClick();
    QTimer &timSound() { return m_timSound; }
    // The sound timer's tick: the connect sound.
    void timSoundTimer();

    QPushButton *bcmdOk, *bcmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCtiPopupSettings m_settings;
    TSendCommand m_send;
    TPlaySound m_play;
    QTimer m_timSound;
};
