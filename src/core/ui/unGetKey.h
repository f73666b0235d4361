#pragma once
// The login dialog TfrmGetKey ("프로그램 비밀번호") and ShowLoginDialog, which
// the start-up and the password prompts of the main window use.

#include "unLogin.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the dialog works with: the run's settings and logged-in user, the
// login connection, the database kind and pictures.
struct TLoginDialogContext {
    TUserInfo *info = nullptr;
    TSessionUser *user = nullptr;
    TLoginDb *login = nullptr;
    TSettingsContext settings;
    bool portable = false;
    int clientserverMode = 0;
    std::function<bool()> isConnected;
    // Files of the System folder: the background and the two button pictures.
    QString backgroundPicture;
    QString dbPictureCs;
    QString dbPictureLocal;
    // The client-server administration tool; the program ends after starting it.
    QString adminToolProgram;
    std::function<bool(const QString &program)> startProgram;
    std::function<void()> endProgram;
};

class TfrmGetKey : public QDialog
{
    Q_OBJECT
public:
    TfrmGetKey(int attempts, TLoginDialogContext &context, QWidget *parent = nullptr);

    QLineEdit *idBox() const { return edId; }
    QLineEdit *passwordBox() const { return edPwd; }
    QCheckBox *saveIdBox() const { return cbSaveId; }
    QPushButton *dbChangeButton() const { return btnDbChange; }
    // One Enter in the password box or the enter button.
    void Attempt();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setDbButtonPicture();
    void startAdminTool();
    // A message box, replaceable so tests see the text without a modal box.
    void say(const QString &text);

    TLoginDialogContext &m_context;
    TLoginAttempts m_attempts;
    QLineEdit *edId = nullptr;
    QLineEdit *edPwd = nullptr;
    QCheckBox *cbSaveId = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;
    QPushButton *btnDbChange = nullptr;

public:
    std::function<void(const QString &)> messageSink;
};

// Shows the dialog modally. On success the entered user is the logged-in
// user, show_save_id follows the check box and the settings are saved.
bool ShowLoginDialog(int attempts, TLoginDialogContext &context, QWidget *parent = nullptr);
