#pragma once
// "자동알림 서비스": the automatic messages that follow calls — after the
// first ring, after a missed call and after a finished call — with their
// titles, texts and pictures, the callback number, and the first-call rule.
// It edits the SMS_URLCALLBACK_INFO part of a settings copy; sending is the
// telephony link's.

#include "unSmsInfo.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TfrmSmsNotice : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSmsNotice(TSettingsContext ctx, QWidget *parent = nullptr);

    // The controls from the settings (part of the window's loading).
    void LoadNoticeSettings(const TSmsInfo &info);
    // The controls into the settings, each value cut to its field.
    void SaveNoticeSettings(TSmsInfo &info) const;
    void ShowNoticePicture(TAutoSendKind kind, const QString &path);
    void ClearNoticePicture(TAutoSendKind kind);
    void UpdateFirstCallPanel();
    QString picturePath(TAutoSendKind kind) const;

    QCheckBox *cbUrl[3];
    QLineEdit *edUrlTitle[3];
    QPlainTextEdit *mmUrlMemo[3];
    QLabel *imgUrl[3];
    QComboBox *cbUrlCallback_tel;
    QCheckBox *cbFirstcall;
    QGroupBox *rgAready_seekmode;
    QRadioButton *rbSeekCustomers, *rbSeekCalls;
    QWidget *pnFirstGugan;
    QComboBox *cbFirst_gugan;

Q_SIGNALS:
    // "적용" was pressed.
    void applyRequested();

private:
    void pickPicture(TAutoSendKind kind);

    TSettingsContext m_ctx;
};
