#pragma once
// The duplicate finder TfrmListDoubledata ("중복자료 관리"), a work form of the
// main window: the values of the name or the mobile number with their counts,
// and under the current value the customers holding it, each opened in the
// record editor or deleted. The value list is counted off the interface
// thread on a connection of its own.

#include "dbBackground.h"
#include "dbCursorTableModel.h"
#include "unDupFinder.h"
#include "unGridLayout.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

// A read-only listing that names its columns' fields to the grid helpers.
class TFieldNamedModel : public db::CursorTableModel
{
    Q_OBJECT
public:
    using db::CursorTableModel::CursorTableModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

struct TListDoubledataEnv {
    TDbContext ctx;
    TGridLook look;
    // Opens the record editor on a customer; answers ICustomerRecordEditor's codes.
    std::function<int(const QString &oid)> editCustomer;
};

class TfrmListDoubledata : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmListDoubledata(TListDoubledataEnv env, QWidget *parent = nullptr);
    ~TfrmListDoubledata() override;

    QRadioButton *rbName = nullptr, *rbMobile = nullptr; // rgSeekmode
    QRadioButton *rbAllValues = nullptr, *rbDuplicates = nullptr; // rgDouble
    QLineEdit *edWdates = nullptr, *edWdatee = nullptr;
    QComboBox *clbDdname = nullptr;
    QLabel *labOrderbyDown = nullptr, *labOrderbyUp = nullptr;
    QLabel *labState_main = nullptr, *labState_sub = nullptr;
    QTableView *rdgMain = nullptr, *rdgSub = nullptr;
    QPlainTextEdit *dbmMemo = nullptr;
    QPushButton *sbSeek = nullptr, *sbAllClear = nullptr, *BitBtn1 = nullptr;

    db::CursorTableModel &values() { return m_values; }
    db::CursorTableModel &rows() { return m_rows; }
    const TDupSearch &search() const { return m_search; }
    bool isSearching() const { return m_jobs.isRunning(); }

    // The message boxes; tests replace them.
    std::function<void(const QString &)> inform;
    std::function<bool(const QString &)> confirm;

    void sbSeekClick();
    void sbAllClearClick();
    void setOrderDescending(bool descending);
    void OpenRows();
    void nnEditClick();
    void nnDeleteClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInputs(class QBoxLayout *into);
    void showValues(const TListStatement &statement, db::Cursor cursor, QByteArray rows, int count);
    void showCurrentMemo();
    // Throws db::Error.
    void showRowCount();
    QString currentValue() const;
    QString currentOid() const;

    TListDoubledataEnv m_env;
    TDupSearch m_search;
    TFieldNamedModel m_values;
    TFieldNamedModel m_rows;
    QMenu *m_menu = nullptr;
    bool m_shown = false;
    db::BackgroundJobs m_jobs { this };
};

// Registers the form as its work form of the main window.
void RegisterDuplicateFinderForm(std::function<TListDoubledataEnv()> env);
