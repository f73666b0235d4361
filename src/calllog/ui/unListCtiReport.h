#pragma once
// The call statistics by item TfrmListCtiReport ("통화 상담관리 통계분석"),
// work form 15: the counts of one item under today's period or the
// conditions of the detailed call search, as bars, a line or a pie.

#include "unCallLogEnv.h"
#include "unCtiChart.h"
#include "unItemChartPanel.h"
#include "unCtiStatistics.h"

#include <QWidget>

class QComboBox;
class QLabel;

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

    const QList<TStatCount> &counts() const { return m_chart->counts(); }
    QChartView *chartView() const { return m_chart->chartView(); }
    QComboBox *itemList() const { return cbItem; }
    QTabBar *tabs() const { return m_chart->tabs(); }
    QButtonGroup *marks() const { return m_chart->marks(); }
    std::function<void(const QString &text)> inform;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TCallLogEnv m_env;
    SqlCondition m_conditions;
    bool m_shown = false;
    QComboBox *cbItem = nullptr;
    QLabel *labSeek_initial = nullptr;
    TItemChartPanel *m_chart = nullptr;
};
