#pragma once
// The small dialogs around sending: target choice, progress, result,
// confirmations, notices, the points display, the recipient picker and the
// message to the after-sales member of staff.

#include "unDbFunctions.h"
#include "unSmsChoices.h"
#include "unSmsWeb.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QComboBox;
class QTableWidget;

// Where help pages and the services' pages open: the desktop's browser,
// http and https only.
bool OpenWebPage(const QString &address);
// A help page of the maker's web site.
void OpenHelpPage(const QString &site, const char *path);
// A page of the web message service with the account text; `pageKey` empty
// opens the bare page.
void OpenServicePage(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path, const QString &pageKey,
                     const QString &callback);
// The same, only when the account is set up; otherwise it says how to set it up.
void OpenServicePageChecked(const TSmsInfo &info, const TSettingsContext &ctx, const QString &path,
                            const QString &pageKey, const QString &callback, QWidget *owner);

class TfrmSmsmode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSmsmode(QWidget *parent = nullptr);
    // The caller sets current, last and mode before showing.
    TSmsModeModel model;
    int answer = 0; // 1 after "보내기"

    QRadioButton *rbTarget[3];
    QRadioButton *rbSms_eaall, *rbSms_eacurrent, *rbSms_eagugan;
    QLineEdit *edSms_eastart, *edSms_eaend;
    QPushButton *bcmdStart;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRange();
};

class TfrmSmsSend_mode : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSmsSend_mode(QWidget *parent = nullptr);
    int answer = -1;
    QCheckBox *cbAfter, *cbHome;
};

// The modeless progress window of a send.
class TfrmSmsSending : public QDialog, public ISmsSendProgress
{
    Q_OBJECT
public:
    explicit TfrmSmsSending(QWidget *parent = nullptr);
    void setHeadline(const QString &text) override;
    void setState(const QString &text) override;
    void setRecipient(const QString &text) override;
    void setGauge(int value, int maximum) override;
    void showPointShortage(int needed, const TPointInfo &reply) override;

    QLabel *lab, *labState, *labSendname, *labCallback;
    QProgressBar *pbIng;
    // Shown when the points are short: its "충전하기" opens the charging page.
    std::function<void(int, const TPointInfo &)> onShortage;
};

class TfrmSmsSendResult : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSmsSendResult(QWidget *parent = nullptr);
    int answer = 0; // 1: the caller opens the result page
    QLabel *labTotal, *labSend_true, *labSend_false, *labSend_group_count_title, *labSend_group_count;
};

class TfrmSmsCharge : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSmsCharge(QWidget *parent = nullptr);
    QLabel *labJangum, *labCal, *labChange, *labNeed;
};

class TfrmShowPointInfo : public QDialog
{
    Q_OBJECT
public:
    // `charge` opens the charging page (none: the button is greyed).
    TfrmShowPointInfo(int neededPoints, const TPointInfo &reply, std::function<void()> charge, QWidget *parent = nullptr);
    QLabel *labMoney, *labSms, *labLms, *labMms, *labTitle, *labNeed_money;
};
void ShowPointShortage(int neededPoints, const TPointInfo &reply, std::function<void()> charge, QWidget *owner);

// Notices and confirmations; `site` is the maker's web site of the help pages.
int ShowCallbackNumberCheck(const QString &site, QWidget *owner);        // TfrmSms_callbacknum_check
void ShowSmsNotRegistered(QWidget *owner);                               // TfrmSmsNotRegist
int ShowSendingRulesCheck(const QString &site, bool android, QWidget *owner); // TfrmSms_mms_check / _android_check
int ShowCommercialGuide(const QString &site, QWidget *owner);            // TfrmSms_commercial_guide

// The recipient picker over the customer table.
class TfrmSeeklist : public QDialog
{
    Q_OBJECT
public:
    // `target` receives the entries, `count` shows its count; `faxList` takes
    // FAX2 instead of HPHONE.
    TfrmSeeklist(TDbContext ctx, QString groupTitle, QListWidget *target, QLabel *count, bool faxList,
                 QWidget *parent = nullptr);
    void Search();
    // Adds every listed customer's number; the count of entries added.
    int sbSmsaddClick();
    // Adds through the caller's list instead of `target` (true: added).
    void setAdder(std::function<bool(const QString &name, const QString &number)> adder) { m_adder = std::move(adder); }

    QComboBox *cblConcern1;
    QLineEdit *edOffice;
    QTableWidget *dbgData;
    QLabel *labRecordCount, *labConcern;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDbContext m_ctx;
    QListWidget *m_target;
    QLabel *m_count;
    bool m_fax;
    std::function<bool(const QString &, const QString &)> m_adder;
};

// The message to the after-sales member of staff.
class TfrmSms_asinfo : public QDialog
{
    Q_OBJECT
public:
    // `send` opens the message window with one recipient; none greys "발송".
    using Sender = std::function<void(const QString &name, const QString &number, const QString &text)>;
    explicit TfrmSms_asinfo(Sender send, QWidget *parent = nullptr);

    QLabel *labName, *labHphone, *labTel1, *labAddr_home, *labAddr_office, *labTel2, *labOffice, *labTel3, *labAsdoc,
        *labMemo1, *labAsddname;
    QLineEdit *edTelno;
    QPlainTextEdit *mmSms;

private:
    Sender m_send;
};
