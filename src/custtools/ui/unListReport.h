#pragma once
// The customer statistics TfrmListReport ("통계"), work form 9: the customers
// counted by one item as bars, a line or a pie, narrowed by the detailed
// search, printed with a table of the counts and exported. The count runs
// on an attachment of its own, so a large table never holds the window.

#include "dbBackground.h"
#include "unCtiChart.h"
#include "unItemChartPanel.h"
#include "unDbFunctions.h"
#include "unListStatistics.h"
#include "unSettingsContext.h"
#include "unUserInfo.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

struct TListGraphEnv {
    TDbContext ctx;
    TUserInfo userInfo; // field titles, user field titles, office, search options
    TSettingsContext settings; // GRAPH_REPORT_INFO of address.ini, today
};

class TfrmListReport : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmListReport(TListGraphEnv env, QWidget *parent = nullptr);

    void RefreshChart();
    void sbSeekClick();
    void bcmdPrintClick();
    void sbToexcelClick();
    // The detailed search's answer (empty: every customer the user may see).
    void applySeek(const SqlCondition &where);
    // The address window's texts changed: checked, stored and counted again.
    void seek_gugan();

    const QList<TStatCount> &counts() const { return m_chart->counts(); }
    const SqlCondition &statWhere() const { return m_where; }
    bool isCounting() const { return m_jobs.isRunning(); }
    QChartView *chartView() const { return m_chart->chartView(); }
    QComboBox *itemList() const { return cbItem; }
    QComboBox *addrStart() const { return cbAddrstart; }
    QComboBox *addrLength() const { return cbAddrend; }
    QGroupBox *addrBox() const { return gbAddr; }
    QTabBar *tabs() const { return m_chart->tabs(); }
    QButtonGroup *marks() const { return m_chart->marks(); }
    QLabel *seekLabel() const { return labSeek_initial; }
    std::function<void(const QString &text)> inform;
    // The detailed search; by default TfrmSeekdata. Answers false on cancel.
    std::function<bool(SqlCondition &where)> askSeek;

Q_SIGNALS:
    // A count has been shown (or has failed).
    void countsShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCounts(const QList<TStatCount> &counts);
    TAddrWindow addrWindow() const;

    TListGraphEnv m_env;
    SqlCondition m_where;
    bool m_shown = false;
    QComboBox *cbItem = nullptr;
    QComboBox *cbAddrstart = nullptr;
    QComboBox *cbAddrend = nullptr;
    QGroupBox *gbAddr = nullptr;
    QLabel *labSeek_initial = nullptr;
    TItemChartPanel *m_chart = nullptr;
    db::BackgroundJobs m_jobs { this };
};

// Registers the statistics as work form 9; `env` is asked each time it opens.
void RegisterListReportForm(std::function<TListGraphEnv()> env);
