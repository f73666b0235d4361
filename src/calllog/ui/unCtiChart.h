#pragma once
// The chart of the item statistics, built the same way for the screen and
// for the print: bars, a line or a pie over the counts, with the marks the
// user chose.

#include "unCtiStatistics.h"

#include <QString>

class QChart;
class QImage;
class QPainter;
class QRectF;

enum class TChartKind { Bar = 0, Line = 1, Pie = 2 };

// 0 none, 1 the value, 2 the percentage of the total, 3 the label, 4 label and
// value, 5 label and percentage.
enum class TMarkMode { None = 0, Value, Percent, Label, LabelValue, LabelPercent };

// The mark text of one count.
QString MarkText(TMarkMode mode, const TStatCount &count, qint64 total);

// Replaces the chart's series and axes.
void FillItemChart(QChart &chart, const QList<TStatCount> &counts, TChartKind kind, TMarkMode marks, const QString &title);

// The chart as it shows on screen, drawn at twice its size for print.
QImage ItemChartImage(const QList<TStatCount> &counts, TChartKind kind, TMarkMode marks, const QString &title);
