#pragma once
// One list of names over a row set, as the category and honorific editors
// show it: a grid of the name column, a bound edit box below it and the four
// buttons add, delete, save and cancel. Enter in the box and the save button
// post only a name that is not empty; the buttons follow the row set's state
// (while editing: save and cancel, else add and delete).

#include "dbRowSet.h"
#include "unAccessFilter.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
struct TGridLook;
namespace db
{
class RowSetBinder;
}

class TNameListPanel : public QWidget
{
    Q_OBJECT
public:
    // The controls are named by the grid and edit names and the buttons by
    // their kind and `suffix` (sbAppend1, sbDelete1 ...).
    TNameListPanel(const QString &field, const QString &gridName, const QString &editName, const QString &suffix,
        QWidget *parent = nullptr);

    db::RowSet &rows() { return m_rows; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *edit() const { return m_edit; }
    QLabel *caption() const { return m_caption; }
    QToolButton *appendButton() const { return m_append; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

    // The title of the name column, kept over every reopening.
    void setColumnTitle(const QString &title);
    // Characters the name may have (0: what the column holds).
    void setMaxLength(int chars);
    void setLook(const TGridLook &look);
    // Add and change with the write right, delete with the delete right.
    void setRights(const TOwnerScope &user);

    // The commands; the delete command is the owner's (it asks first).
    void append();
    bool save(); // false: nothing posted
    void cancel();
    // Called by a before-post hook that refuses: the change is cancelled once
    // the post has returned.
    void cancelAfterRefusal() { m_cancelRefused = true; }
    // Opens or reopens the list (the current row kept when still listed).
    bool open(const db::Database &db, const QString &sql, const QVariantList &params = {});

    // The hooks every name row has: a new row gets its key and writer
    // (StampNewNameRow), a post takes a key when the new row got none, and a
    // post whose key cannot be had says why.
    db::RowSetHooks nameRowHooks(db::Database db, const TOwnerScope &user);

    // What a failed post or open says; a post a hook refused says nothing.
    std::function<void(const QString &)> inform;
    std::function<void()> deleteRequested;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();

    QString m_field;
    QString m_title;
    bool m_cancelRefused = false;
    db::RowSet m_rows;
    db::RowSetBinder *m_binder = nullptr;
    QLabel *m_caption = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_append = nullptr, *m_delete = nullptr, *m_save = nullptr, *m_cancel = nullptr;
};

// The dialog's "닫기" button at the right end of a row of its own.
void AddCloseRow(QDialog *dialog, QBoxLayout *layout);
