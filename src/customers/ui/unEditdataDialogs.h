#pragma once
// The small dialogs of the record form's tabs: the one-entry cash editor,
// attaching a document or link, and the confirmation of removing an attachment.

#include "dbRowSet.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace db
{
class RowSetBinder;
}

// A note editor that takes no more characters than its column holds, so a
// pasted or typed text is never cut at the save.
void LimitMemoChars(QPlainTextEdit *memo, int maxChars);
// The memo menu: date and time stamps at the caret, and the clipboard.
void AddMemoMenu(QPlainTextEdit *memo, const std::function<bool()> &mayWrite);

// One cash entry of the row set, in insert or edit state: "저장" writes the
// amount into INMONEY or OUTMONEY by the direction and posts; "닫기" asks
// about a pending row.
class TfrmCashEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmCashEdit(db::RowSet &rows, bool expense, QWidget *parent = nullptr);
    ~TfrmCashEdit() override;
    bool Save();
    QLineEdit *amountEdit() const { return m_amount; }
    QComboBox *payModeBox() const { return m_payMode; }
    QString lastError() const { return m_error; }

protected:
    void reject() override;

private:
    db::RowSet &m_rows;
    bool m_expense;
    std::unique_ptr<db::RowSetBinder> m_binder;
    QLineEdit *m_amount = nullptr;
    QComboBox *m_payMode = nullptr;
    QString m_error;
};

// "열기": a document or image file, or a URL, with its title and password.
class TfrmOpen_document : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOpen_document(QWidget *parent = nullptr);
    QString fileName() const;
    QString title() const;
    QString password() const;
    bool copy() const;
    // The title a file or link gives when the user typed none.
    static QString TitleFor(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edFilename = nullptr;
    QLineEdit *edTitle = nullptr;
    QLineEdit *edPassword = nullptr;
    QCheckBox *cbCopy = nullptr;
};

// "확인" before an attachment is removed, with the choice to delete its file.
class TfrmCheck_delete : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCheck_delete(QWidget *parent = nullptr);
    bool deleteFile() const;

private:
    QCheckBox *cbFile_delete = nullptr;
};
