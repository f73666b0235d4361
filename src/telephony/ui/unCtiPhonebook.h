#pragma once
// The extension phone book window TfrmCtiPhonebook ("구내(내선) 전화번호부")
// and its entry editor TfrmCtiPhonebook_edit. Changes stay in memory until
// "닫기" (when changed) or "리스트 저장하기" write both files.

#include "unPhonebook.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDm;

struct TPhonebookEnv {
    QString path; // phonebook_name
    QString defaultPath; // Database/phonebook.trv of the program
    QString officeId, userId;
    int deviceOffset = 0, deviceOffsetOut = 0;
    // Opens the dial pad on the numbers with one of them chosen.
    std::function<void(const QStringList &numbers, int selected, const QString &name)> dial;
    // Stores a new list path as phonebook_name and writes the user settings.
    std::function<void(const QString &path)> storePath;
    // The message window on a member's mobile (null: messaging not available).
    std::function<void(const QString &name, const QString &mobile)> sms;
    std::function<QDateTime()> clock;
};

// The phone book's environment in the running program.
TPhonebookEnv PhonebookEnvFor(TDm &dm,
    std::function<void(const QStringList &numbers, int selected, const QString &name)> dial);

class TfrmCtiPhonebook_edit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCtiPhonebook_edit(QWidget *parent = nullptr);
    void setRecord(const TPhonebookRecord &record);
    TPhonebookRecord record(TPhonebookRecord base) const;
    void bcmdOkClick(); // "등록": refused without a name
    QLineEdit *edName, *edTelno, *edPhoneno, *edHphone;
    QPlainTextEdit *mmDoc;
    QPushButton *bcmdOk, *bcmdCancel;
    std::function<void(const QString &)> message;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TfrmCtiPhonebook : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCtiPhonebook(TPhonebookEnv env, QWidget *parent = nullptr);

    void load(const QString &path);
    bool save(const QString &path);
    const TPhonebookEditor &editor() const { return m_editor; }
    const QString &path() const { return m_path; }
    int current() const;
    void select(int index);

    // Menu and button actions; the dialogs they open go through the runners
    // below (modal in the program, scripted in tests).
    void nnNewgroupClick();
    void nnNewitemClick();
    void nnDeleteitemClick();
    void tvPhonebookDblClick();
    void dialClick(int tag); // sbTel 1, sbInphone 2, sbHphone 3
    void bcmdCloseClick();

    std::function<std::optional<QString>(const QString &help, const QString &text)> askText;
    std::function<std::optional<TPhonebookRecord>(const TPhonebookRecord &record)> editEntry;
    std::function<bool(const QString &)> confirm;
    std::function<void(const QString &)> message;

    QTreeWidget *tvPhonebook;
    QLabel *labName, *labTelno, *labPhoneno, *labHphone;
    QPlainTextEdit *mmDoc;
    QPushButton *sbTel, *sbInphone, *sbHphone, *sbSms, *sbLoad, *sbSave, *mmAddGroup, *mmAddUser, *bcmdDelete,
        *bcmdClose;

private:
    void rebuild(int selectIndex);
    void showDetail();
    TPhonebookRecord newRecord(int kind);

    TPhonebookEnv m_env;
    TPhonebookEditor m_editor;
    QString m_path;
    int m_counter = 0;
};
