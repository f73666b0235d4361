#pragma once
// "SMS 환경설정": the accounts of the message services, the callback and fax
// numbers, the default fax cover and the headings of the sample boxes. It
// edits its own copy of the settings, saves it and then has the live copy
// reloaded by its caller.

#include "unSmsInfo.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

class TfrmSmsConfig : public QDialog
{
    Q_OBJECT
public:
    // `reload` refreshes the live settings from the file after a save.
    TfrmSmsConfig(TSettingsContext ctx, int liveToolbarMode, std::function<void()> reload, QWidget *parent = nullptr);

    bool saved() const { return m_saved; }
    // The copy as the dialog shows it (after FormShow).
    const TSmsInfo &settings() const { return m_info; }

    void FormShow();
    // False (and nothing stored) when a password and its confirmation differ
    // or the file cannot be written.
    bool bcmdSaveClick();

    QTabWidget *pcConfig;
    QWidget *tsXroshot, *tsFax, *tsEtc;
    QGroupBox *gbKt, *gbFaxNumbers, *gbDabalsong, *gbSurem;
    QLineEdit *edId, *edPwd1, *edPwd2, *edXroshot;
    QLineEdit *edId_dabalsong, *edPwd1_dabalsong, *edPwd2_dabalsong;
    QLineEdit *edId_surem, *edPwd1_surem, *edPwd2_surem;
    QLineEdit *edRtel[4];
    QLineEdit *edRfax1, *edRfax2;
    QLineEdit *edSendName, *edSendTel, *edSendTitle;
    QPlainTextEdit *edSendMemo;
    QLabel *labConv[9];
    QLineEdit *edConv[9];
    QRadioButton *rbToobar, *rbPopup;
    QToolButton *rsbShowpassword_kt, *rsbShowpassword_surem, *rsbShowpassword_dabalsong;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSettingsContext m_ctx;
    std::function<void()> m_reload;
    TSmsInfo m_info;
    bool m_saved = false;
    bool m_shown = false;
};
