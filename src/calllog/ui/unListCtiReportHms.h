#pragma once
// The call statistics by team, agent, consultation type and hour, day or
// month, and the talk times per team or agent: work forms 17, 18 and 19, one
// class told apart by its kind.

#include "unCallLogEnv.h"
#include "unCtiStatistics.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QTableWidget;

class TfrmListCtiReportHms : public QWidget
{
    Q_OBJECT
public:
    TfrmListCtiReportHms(THmsForm form, TCallLogEnv env, QWidget *parent = nullptr);

    THmsForm form() const { return m_form; }
    void RunHmsStatistics();
    void ResetHmsFilters();
    void sbToexcelClick();
    // The filters as they stand; false (with the message shown) for a date
    // field that holds no date.
    bool filter(THmsFilter &out) const;
    const THmsTable &table() const { return m_table; }
    QTableWidget *grid() const { return sgReport; }
    QTabBar *tabs() const { return tcReport; }

    QLineEdit *edDatestart = nullptr, *edDateend = nullptr;
    QCheckBox *cbReceive = nullptr, *cbSend = nullptr, *cbEtc = nullptr;
    QComboBox *clbSosock = nullptr, *clbUser = nullptr, *clbState = nullptr;
    QRadioButton *rbSosock = nullptr, *rbDdname = nullptr;
    std::function<void(const QString &text)> inform;

protected:
    void showEvent(QShowEvent *event) override;

private:
    THmsSplit split() const;
    void showTable();

    THmsForm m_form;
    TCallLogEnv m_env;
    THmsTable m_table;
    bool m_shown = false;
    QTabBar *tcReport = nullptr;
    QTableWidget *sgReport = nullptr;
    QLabel *labNote = nullptr;
};
