#pragma once
// "비고사항": one long text field of a customer row in a large window for
// reading and editing, with the memo menu, save and print. Opened by the
// record form (the change stays pending in its row) or by the list (closing
// stores it).

#include "dbRowSet.h"

#include <QDialog>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace db
{
class RowSetBinder;
}

class TfrmMemoview : public QDialog
{
    Q_OBJECT
public:
    // `editorOwned`: the record form opened it and saves or cancels the row itself.
    TfrmMemoview(db::RowSet &rows, const QString &field, bool editorOwned, bool mayWrite, QWidget *parent = nullptr);
    ~TfrmMemoview() override;
    QPlainTextEdit *editor() const { return dbMemo; }
    void bcmdSaveClick();
    void bcmdCloseClick();
    QString lastError() const { return m_error; }

protected:
    void reject() override;

private:
    db::RowSet &m_rows;
    bool m_editorOwned;
    std::unique_ptr<db::RowSetBinder> m_binder;
    QPlainTextEdit *dbMemo = nullptr;
    QPushButton *bcmdSave = nullptr;
    QString m_error;
};
