#pragma once
// The call log's small windows: the delete-scope choice, the progress notice
// of the start-time repair, the detailed call search and the repair window of
// the tools menu.

#include "unCallLogEnv.h"
#include "unCtiLogQuery.h"
#include "unCtiLogStore.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "자료 삭제 대상 선택": 0 the current row, 1 the marked rows, 2 all rows
// found, -1 nothing.
class TfrmCtilogdelete_mode : public QDialog
{
    Q_OBJECT
public:
    TfrmCtilogdelete_mode(bool isAdmin, int clientserverMode, QWidget *parent = nullptr);
    int result() const { return m_result; }
    QRadioButton *choice(int i) const;
    void bcmdDeleteClick();
    // The confirmation of a bulk delete; tests answer it.
    std::function<bool()> confirmBulk;
    static int Choose(QWidget *parent, bool isAdmin, int clientserverMode);

private:
    QButtonGroup *m_choices = nullptr;
    int m_result = -1;
};

// "진행중 .... .... ... .. .": shown without blocking while rows are checked.
class TfrmIng : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIng(QWidget *parent = nullptr);
    void setRange(qint64 total);
    void step(qint64 seen, qint64 fixed);

private:
    QProgressBar *cgIng = nullptr;
    QLabel *labIng = nullptr;
};

// "자료찾기": the detailed call search of the statistics.
class TfrmCtilogSeekdata : public QDialog
{
    Q_OBJECT
public:
    TfrmCtilogSeekdata(const TCallLogEnv &env, QWidget *parent = nullptr);
    TCtiSeekInput input() const;
    // Valid after "검색".
    bool confirmed() const { return m_ok; }
    SqlCondition SeekConditions() const { return m_conditions; }
    void btnOkClick();

    QLineEdit *edName = nullptr, *edTel = nullptr, *edTel1 = nullptr, *edTel2 = nullptr, *edMemo = nullptr;
    QLineEdit *edWdates = nullptr, *edWdatee = nullptr;
    QComboBox *cbUserlist = nullptr, *cblConcern1 = nullptr, *cblConcern2 = nullptr, *cblAsddname = nullptr;
    QComboBox *cblAsdoc = nullptr, *cblGubun = nullptr, *cblState = nullptr, *cblAsstate = nullptr;
    QButtonGroup *rgSubal = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCallLogEnv m_env;
    bool m_ok = false;
    SqlCondition m_conditions;
};

// "CTI Cstime 재설정 (fromOID)": the rows of one wrong start time get theirs
// back from their keys.
class TfrmUtil_reset_cstime : public QDialog
{
    Q_OBJECT
public:
    TfrmUtil_reset_cstime(db::Database db, QWidget *parent = nullptr);
    void BitBtn1Click();
    void bcmdRunClick();
    QLineEdit *edOld_cstime = nullptr;
    QLabel *labState = nullptr;
    QTableWidget *rdgData = nullptr;
    std::function<void(const QString &)> inform;
    const QList<TCstimeRow> &rows() const { return m_rows; }

private:
    db::Database m_db;
    QList<TCstimeRow> m_rows;
    QProgressBar *pbIng = nullptr;
};
