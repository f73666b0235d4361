#pragma once
// The print-mode chooser "프린트" and the sender's label dialog "보내는
// 사람의 우편 라벨 출력".

#include "unPrintSetup.h"

#include <QDialog>
#include <QMap>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Where the chooser reads and keeps its settings.
struct TPrintChooserEnv {
    TSettingsContext ctx;
    TPrintSetup *setup = nullptr; // the shared record, reloaded at creation
    TPrintTitles *titles = nullptr;
    QString userName, userAdd11, userAdd12; // the sender label's defaults
};

class TfrmPrnmode_mylabel : public QDialog
{
    Q_OBJECT
public:
    TfrmPrnmode_mylabel(const TPrintChooserEnv &env, QWidget *parent = nullptr);
    int printResult() const { return m_result; } // 1 after "프린트"
    const TSenderLabel &label() const { return m_label; }
    void Print(); // "프린트"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPrintChooserEnv m_env;
    TSenderLabel m_label;
    int m_result = 0;
    QLineEdit *edName, *edAddr1, *edAddr2, *edSosok, *edJonching, *edZipcode;
    QRadioButton *m_small, *m_large;
    QSpinBox *seNum;
};

class TfrmPrnmode : public QDialog
{
    Q_OBJECT
public:
    enum : int { kClosed = 255, kUserLayout = 21, kSenderLabel = 5 };
    TfrmPrnmode(const TPrintChooserEnv &env, QWidget *parent = nullptr);

    int PrintMode() const { return m_mode; }
    int PrintTarget() const { return m_target; }
    QString LayoutPath() const { return m_layoutPath; }
    // The sender label chosen in the sender dialog (mode 5).
    const TSenderLabel &senderLabel() const { return m_sender; }

    QPushButton *modeButton(int mode) const;
    void choose(int mode); // a mode button
    void setTarget(int target);
    void editTitle(int title); // a title button
    // The sender dialog, shown in place of the chooser; tests replace it.
    std::function<int(TfrmPrnmode_mylabel &)> runSenderDialog;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void refreshTitles();
    void ShowSenderLabelDialog();

    TPrintChooserEnv m_env;
    int m_mode = kClosed;
    int m_target = 0;
    QString m_layoutPath;
    TSenderLabel m_sender;
    QButtonGroup *rgPrnmode = nullptr;
    QGroupBox *gbUserprn = nullptr;
    QMap<int, QPushButton *> m_buttons;
};
