#pragma once
// The caller pop-ups of an incoming call: TfrmCtiViewManinfo for a caller
// that is a customer, TfrmCtiViewNoManinfo for a number no customer has.
// Both are modeless, free themselves on close, register in their TDm slot
// while they exist and close themselves view_time seconds after they show.
// Their buttons hand the kept call on to the open customer list.

#include "unCallRecord.h"
#include "unCallerDisplay.h"
#include "unFieldTitle.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

// The black band at the top of both: the number, the line title, the called number.
class TCtiPopupBase : public QDialog
{
    Q_OBJECT
public:
    const TCtiPopupSettings &settings() const { return m_settings; }
    QTimer &timTime() { return m_timTime; }
    // The close timer's tick: stop and close.
    void timTimeTimer();

    QLabel *mmledTel = nullptr;
    QLabel *labTrunknumtitle = nullptr;
    QLabel *labCallee = nullptr;

protected:
    TCtiPopupBase(const TCtiPopupSettings &settings, QWidget *parent);
    QWidget *makeBand(int height);
    void showEvent(QShowEvent *event) override;

private:
    TCtiPopupSettings m_settings;
    QTimer m_timTime;
};

class TfrmCtiViewManinfo : public TCtiPopupBase
{
    Q_OBJECT
public:
    // `titles` may be null (the built-in captions).
    TfrmCtiViewManinfo(
        const TCtiPopupSettings &settings, const TFieldTitles *titles, QWidget *parent = nullptr);
    ~TfrmCtiViewManinfo() override;

    // The opener's part: the labels from the call and the caller, the photo.
    void fill(const TCallRecord &call, const TCallerInfo &caller, const QStringList &further,
        const QString &photoFile);
    const TCallerInfo &caller() const { return m_caller; }
    const TCallRecord &call() const { return m_call; }

    // "상세화면": the open customer list lists the customer and opens it; then closes.
    void bcmdViewClick();

    QLabel *labName, *labOffice, *labConcern1, *labConcern2, *labDdname, *labDdnametitle;
    QLabel *labNametitle, *labOfficetitle, *labConcern1title;
    QLabel *labEtc_number, *labOid, *imgPhoto;
    QPushButton *bcmdView, *bcmdCancel;

private:
    TCallerInfo m_caller;
    TCallRecord m_call;
};

class TfrmCtiViewNoManinfo : public TCtiPopupBase
{
    Q_OBJECT
public:
    explicit TfrmCtiViewNoManinfo(const TCtiPopupSettings &settings, QWidget *parent = nullptr);
    ~TfrmCtiViewNoManinfo() override;

    void fill(const TCallRecord &call, const TCallerInfo &caller);
    const TCallRecord &call() const { return m_call; }
    const TCallerInfo &caller() const { return m_caller; }

    // "신규등록": the open customer list appends a customer from the call; then closes.
    void bcmdNewClick();

    QLabel *labName, *labMsg;
    QPushButton *bcmdNew, *bcmdCancel;

private:
    TCallRecord m_call;
    TCallerInfo m_caller;
};

// The list's view of a caller summary.
struct TListCaller;
TListCaller ToListCaller(const TCallerInfo &caller);
