#pragma once
// The repair dialogs: TfrmError_clear ("오류 레코드 삭제") deletes the rows of
// one day from a chosen table, TfrmMakeTelReformat rewrites the stored
// telephone numbers (TfrmMakeTelReformat_auto unattended at the first show),
// TfrmDemo2append ("데모용 자료 일괄 등록") inserts numbered demo customers.
// Every write runs on an attachment of its own with progress and cancel.

#include "unDataRepair.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

struct TRepairEnv {
    TDbContext ctx;
    int telAutoform = 1; // is_tel_autoform
};

class TfrmError_clear : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmError_clear(TRepairEnv env, QWidget *parent = nullptr);
    void bcmdDeleteClick();
    void sbMarrydayClick();

    QComboBox *cbTable = nullptr;
    QLineEdit *edDay = nullptr;
    QRadioButton *rbWdate = nullptr, *rbEdate = nullptr, *rbOid = nullptr;
    std::function<void(const QString &text)> inform;
    // The count question; true goes on.
    std::function<bool(const QString &text)> ask;

private:
    TRepairEnv m_env;
};

class TfrmMakeTelReformat : public QDialog
{
    Q_OBJECT
public:
    // `unattended`: the first show's form (caption "확인", no buttons, starts by itself).
    TfrmMakeTelReformat(TRepairEnv env, bool unattended, QWidget *parent = nullptr);
    // Runs the pass; the result says whether the unattended marker may go.
    TReformatResult bcmdOkClick();
    const TReformatResult &lastResult() const { return m_result; }

    QLabel *labIng = nullptr;
    QPlainTextEdit *mmLog = nullptr;
    QPushButton *bcmdOk = nullptr;
    std::function<void(const QString &text)> inform;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TRepairEnv m_env;
    bool m_unattended;
    bool m_started = false;
    TReformatResult m_result;
};

class TfrmDemo2append : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDemo2append(TRepairEnv env, QWidget *parent = nullptr);
    void bcmdOkClick();

    QLineEdit *edMid = nullptr;
    QLineEdit *edTail = nullptr;
    std::function<void(const QString &text)> inform;

private:
    TRepairEnv m_env;
};

// The unattended reformat when its marker waits in System/Sqls; the marker
// goes only after a complete pass (every table, every row).
void RunTelReformatIfWaiting(TRepairEnv env, const QString &markerPath, QWidget *owner);
