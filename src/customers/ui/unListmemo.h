#pragma once
// "간편 메모": the memo list work form (view 14) over every customer's notes
// the user may see: the search panel, the grid, the note's editor and the
// customer panel, new notes linked to a picked customer, and the record form
// opened on the note's customer with the note selected.

#include "unCustomerTabs.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace db
{
class RowSetBinder;
}

struct TListmemoEnv {
    TDbContext ctx;
    bool isAdmin = false;
    int sortIndex = 1; // listmemo_sort_index (shared with the memo tab)
    bool sortDesc = true; // memo_sort_desc
    std::function<void(int sortIndex, bool desc)> saveSort;
    QDate startDate; // seek_memo_startdate
    std::function<void(const QDate &)> saveStartDate;
    // Opens the record form on the customer's memo tab at the note.
    std::function<int(const QString &customerOid, const QString &memoOid)> openCustomerAtMemo;
    // Where the grid's column placement is kept; empty keeps none.
    QString placementFile;
};

class TfrmListmemo : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmListmemo(TListmemoEnv env, QWidget *parent = nullptr);
    ~TfrmListmemo() override;

    TMemoList &list() { return *m_list; }
    void bcmdSeekClick();
    void ResetSearch();
    void rdgMemoDblClick();
    // Messages and questions go to boxes unless replaced (tests).
    std::function<void(const QString &)> showMessage;
    std::function<bool(const QString &)> confirm;
    // The customer picker (tests replace it): false when cancelled.
    std::function<bool(QString &oid, QString &name)> pickCustomer;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void say(const QString &text);
    void showCustomer();
    void updateButtons();
    void fillCodes();
    void nnSave_configClick();

    TListmemoEnv m_env;
    std::unique_ptr<TMemoList> m_list;
    std::unique_ptr<db::RowSetBinder> m_binder;
    QString m_pickedOid;
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QLineEdit *edNextdate = nullptr;
    QComboBox *cbMmgubun = nullptr;
    QComboBox *cbMmstate = nullptr;
    QComboBox *dbcbMmgubun = nullptr;
    QComboBox *dbcbMmstate = nullptr;
    QLineEdit *edSeekmemo = nullptr;
    QLabel *labSeekname = nullptr;
    QCheckBox *cbDesc = nullptr;
    QTableView *rdgMemo = nullptr;
    QLabel *labCustomer = nullptr;
    QToolButton *sbSeername2db = nullptr;
    QPushButton *sbAppend = nullptr;
    QPushButton *sbSave = nullptr;
    QPushButton *sbDelete = nullptr;
    QPushButton *sbEdit = nullptr;
    int m_sortIndex = 1;
    bool m_placing = false; // the grid's columns are being put in place, not moved by the user
};

void RegisterMemoListForm(std::function<TListmemoEnv()> env);
