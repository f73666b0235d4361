#pragma once
// The new-password dialog TfrmGet_newpassword ("비밀번호 변경") and AskNewPassword.

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

class TfrmGet_newpassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGet_newpassword(const QString &oldPassword, QWidget *parent = nullptr);

    QLineEdit *newBox() const { return edNew; }
    QLineEdit *confirmBox() const { return edConfirm; }
    QString newPassword() const;
    // "적용": the checks in their order; accepted when all pass.
    void Apply();

    std::function<void(const QString &)> messageSink;

private:
    QString m_old;
    QLineEdit *edNew = nullptr;
    QLineEdit *edConfirm = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The accepted new password, none when cancelled.
std::optional<QString> AskNewPassword(const QString &oldPassword, QWidget *parent = nullptr);
