/*
 * Turns a list of counts into a chart on screen or into an image. FillItemChart empties the chart
 * and rebuilds it, so the same chart can be filled again after a change of counts, kind or marks.
 * A pie is finished early and has no axes, while bars and the line share one category axis and one
 * value axis. ItemChartImage sends a temporary chart through the same function and paints it.
 */
#include "unCtiChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

QString MarkText(TMarkMode mode, const TStatCount &c, qint64 total)
{
    // A total of 0 gives "0%" instead of a division by zero; 1 out of 3 gives "33.3%".
    const QString percent = total > 0 ? QString::asprintf("%.1f%%", 100.0 * double(c.count) / double(total)) : QStringLiteral("0%");
    const QString label = c.title.isEmpty() ? QStringLiteral("(없음)") : c.title;
    switch (mode) {
    case TMarkMode::None:
        return {};
    case TMarkMode::Value:
        return QString::number(c.count);
    case TMarkMode::Percent:
        return percent;
    case TMarkMode::Label:
        return label;
    case TMarkMode::LabelValue:
        return label + QLatin1Char(' ') + QString::number(c.count);
    case TMarkMode::LabelPercent:
        return label + QLatin1Char(' ') + percent;
    }
    // Reached only when mode holds a number outside the enumerators.
    return {};
}

void FillItemChart(QChart &chart, const QList<TStatCount> &counts, TChartKind kind, TMarkMode marks, const QString &title)
{
    chart.removeAllSeries();
    // removeAxis hands ownership back, so the axis is deleted here; otherwise each refill would
    // leave the old pair behind.
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(title);
    qint64 total = 0;
    for (const TStatCount &c : counts) {
        total += c.count;
    }
    if (kind == TChartKind::Pie) {
        auto *pie = new QPieSeries;
        pie->setName(title);
        for (const TStatCount &c : counts) {
            // Without marks the slice keeps its title as label, and the legend takes its text from
            // there.
            QPieSlice *s = pie->append(c.title.isEmpty() ? QStringLiteral("(없음)") : c.title, double(c.count));
            if (marks != TMarkMode::None) {
                s->setLabel(MarkText(marks, c, total));
                s->setLabelVisible(true);
            }
        }
        chart.addSeries(pie);
        chart.legend()->setVisible(true);
        chart.legend()->setAlignment(Qt::AlignRight);
        return;
    }
    // Bars and the line share the categories; a mark other than the bare
    // value goes under its category.
    QStringList categories;
    qint64 top = 0;
    for (const TStatCount &c : counts) {
        const bool underLabel = marks == TMarkMode::Percent || marks == TMarkMode::LabelPercent || marks == TMarkMode::LabelValue;
        QString category = c.title.isEmpty() ? QStringLiteral("(없음)") : c.title;
        if (underLabel) {
            // The category already starts with the title, so only the bare figure is added: title
            // A with 3 of 10 becomes "A" over "3" or "A" over "30.0%".
            category += QLatin1Char('\n') + MarkText(marks == TMarkMode::LabelValue ? TMarkMode::Value : TMarkMode::Percent, c, total);
        }
        // Two equal categories would merge into one.
        while (categories.contains(category)) {
            // One more space for each clash: the third of three equal titles ends in two spaces.
            category += QLatin1Char(' ');
        }
        categories << category;
        top = std::max(top, c.count);
    }
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    auto *y = new QValueAxis;
    // The floor of 1 keeps the range from collapsing when the counts are all 0: it is then 0 to
    // 1.1, and for a top of 200 it is 0 to 220, before the rounding to nice numbers.
    y->setRange(0, double(std::max<qint64>(1, top)) * 1.1);
    y->setLabelFormat(QStringLiteral("%d"));
    y->applyNiceNumbers();
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    const bool showValue = marks == TMarkMode::Value || marks == TMarkMode::LabelValue;
    if (kind == TChartKind::Bar) {
        auto *set = new QBarSet(title);
        for (const TStatCount &c : counts) {
            *set << double(c.count);
        }
        auto *bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(showValue);
        bars->setLabelsFormat(QStringLiteral("@value"));
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        set->setLabelColor(Qt::white);
        // attachAxis needs the series and the axis on the same chart, so addSeries has to come
        // first.
        chart.addSeries(bars);
        bars->attachAxis(x);
        bars->attachAxis(y);
    } else {
        auto *line = new QLineSeries;
        line->setName(title);
        for (int i = 0; i < counts.size(); ++i) {
            // The category axis centres category i at position i, so the index serves as x.
            line->append(i, double(counts[i].count));
        }
        line->setPointLabelsVisible(showValue);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart.addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart.legend()->setVisible(false);
}

QImage ItemChartImage(const QList<TStatCount> &counts, TChartKind kind, TMarkMode marks, const QString &title)
{
    QGraphicsScene scene;
    auto *chart = new QChart; // the scene owns it
    FillItemChart(*chart, counts, kind, marks, title);
    // The image is rendered at once, with no event loop in between to run an animation to its end.
    chart->setAnimationOptions(QChart::NoAnimation);
    scene.addItem(chart);
    // The proportions of its place on the page, small enough that the
    // chart's texts print at a readable size.
    const QRectF logical(0, 0, 600, 333);
    chart->setGeometry(logical);
    scene.setSceneRect(logical);
    // 600 by 333 scaled by 3 is 1800 by 999, so the last pixel row keeps the white fill.
    QImage image(1800, 1000, QImage::Format_RGB32); // three times over
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(image.rect()), logical);
    return image;
}
