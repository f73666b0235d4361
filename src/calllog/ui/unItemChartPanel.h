#pragma once
// What both statistics windows show under their own top row: the choice of
// marks, the chart kind tabs, the chart and the table of the counts. A mark
// mode or a tab redraws the counts held; only a new count fills them.

#include "unCtiChart.h"

#include <QImage>
#include <QWidget>

class QButtonGroup;
class QChart;
class QChartView;
class QTabBar;
class QTableWidget;

class TItemChartPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TItemChartPanel(QWidget *parent = nullptr);

    // The counts into the table and the chart, under the item's title.
    void showCounts(const QList<TStatCount> &counts, const QString &title);
    // Greyed while a count runs.
    void setCounting(bool counting);
    // The chart as shown, drawn for print.
    QImage printImage() const;

    const QList<TStatCount> &counts() const { return m_counts; }
    TChartKind kind() const;
    TMarkMode markMode() const;
    QChartView *chartView() const { return m_view; }
    QTabBar *tabs() const { return tcGraph; }
    QButtonGroup *marks() const { return rgValuemode; }

private:
    void redraw();

    QList<TStatCount> m_counts;
    QString m_title;
    QTabBar *tcGraph = nullptr;
    QButtonGroup *rgValuemode = nullptr;
    QChart *dcGraph = nullptr;
    QChartView *m_view = nullptr;
    QTableWidget *m_table = nullptr;
};
