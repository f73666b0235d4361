#pragma once
// The call statistics by item TfrmListCtiReport ("통화 상담관리 통계분석"),
// work form 15: the counts of one item under today's period or the
// conditions of the detailed call search, as bars, a line or a pie.

#include "unCallLogEnv.h"
#include "unCtiChart.h"
#include "unCtiStatistics.h"

#include <QWidget>

class QButtonGroup;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTabBar;
class QTableWidget;

class TfrmListCtiReport : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmListCtiReport(TCallLogEnv env, QWidget *parent = nullptr);

    void RefreshItemChart();
    void RunItemStatistics();
    void sbSeekClick();
    void bcmdPrintClick();
    // The detailed search's answer, for the search button and the tests.
    void applySeek(const SqlCondition &conditions);

    const QList<TStatCount> &counts() const { return m_counts; }
    QChartView *chartView() const { return m_view; }
    QComboBox *itemList() const { return cbItem; }
    QTabBar *tabs() const { return tcGraph; }
    QButtonGroup *marks() const { return rgValuemode; }
    std::function<void(const QString &text)> inform;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    TChartKind kind() const;
    TMarkMode markMode() const;

    TCallLogEnv m_env;
    SqlCondition m_conditions;
    QList<TStatCount> m_counts;
    bool m_shown = false;
    QComboBox *cbItem = nullptr;
    QTabBar *tcGraph = nullptr;
    QButtonGroup *rgValuemode = nullptr;
    QLabel *labSeek_initial = nullptr;
    QChart *dcGraph = nullptr;
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
};
