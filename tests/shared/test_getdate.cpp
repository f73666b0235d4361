/*
 * Tests a date picker in three layers: the model alone, the form on top of it, and the two
 * blocking calls that open the form and return a text. A model takes its inputs, is started, then
 * stepped or set, and ends in confirm, clear or cancel, which decide its results. All layers get
 * the same fixed clock, so today and now are known values. The blocking calls are driven by clicks
 * queued before the dialog opens.
 */
#include "printers.h"
#include "unGetdate.h"
#include "unGetdateModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));
// A clock that stands still at 14:07:09 on 5 March 2024, passed in instead of the system time.
TClock pinned()
{
    return [] { return kNow; };
}

TGetdateModel started(const QString &dateTime, const QString &date, const QString &time)
{
    TGetdateModel model(pinned());
    model.SetInputs(dateTime, date, time);
    model.Start();
    return model;
}

} // namespace

TEST(GetdateModel, StartFromInputs)
{
    const struct {
        const char *dateTime, *date, *time;
        QDate day;
        int h, m, s;
    } cases[] = {
        { "", "2023-07-09", "", QDate(2023, 7, 9), 0, 0, 0 },
        { "", "", "", QDate(2024, 3, 5), 0, 0, 0 },
        { "", "20230709", "", QDate(2023, 7, 9), 0, 0, 0 }, // rewritten by the check, then read
        { "", "2023-02-29", "", QDate(2024, 3, 5), 0, 0, 0 },
        { "", "똠햏", "", QDate(2024, 3, 5), 0, 0, 0 },
        { "2023-07-09 08:30:15", "", "", QDate(2023, 7, 9), 8, 30, 15 },
        { "2023-07-09", "", "", QDate(2024, 3, 5), 0, 0, 0 }, // not a date and time: today at midnight
        { "", "2023-07-09", "08:30", QDate(2023, 7, 9), 14, 7, 9 }, // unreadable time: now
        { "", "2023-07-09", "25:00:00", QDate(2023, 7, 9), 14, 7, 9 },
    };
    for (const auto &c : cases) {
        const TGetdateModel model
            = started(QString::fromUtf8(c.dateTime), QString::fromUtf8(c.date), QString::fromUtf8(c.time));
        EXPECT_EQ(model.Shown(), c.day) << c.dateTime << "|" << c.date << "|" << c.time;
        // The three parts are compared as one number of seconds, for example 8:30:15 as 30615.
        EXPECT_EQ(model.Hour() * 3600 + model.Minute() * 60 + model.Second(), c.h * 3600 + c.m * 60 + c.s)
            << c.dateTime << "|" << c.date << "|" << c.time;
    }
}

TEST(GetdateModel, SteppingClampsTheDay)
{
    // The day is kept where the target month has it and cut to its last day otherwise: 31 March
    // back one month is 28 February in 2023 and 29 in 2024. Steps before January 1882 or past
    // December 2040 change nothing.
    const struct {
        const char *from;
        int months, years;
        QDate to;
    } cases[] = {
        { "2023-03-31", -1, 0, QDate(2023, 2, 28) },
        { "2024-03-31", -1, 0, QDate(2024, 2, 29) },
        { "2023-01-31", 1, 0, QDate(2023, 2, 28) },
        { "2024-02-29", 0, 1, QDate(2025, 2, 28) },
        { "2024-01-15", -1, 0, QDate(2023, 12, 15) },
        { "2023-12-31", 1, 0, QDate(2024, 1, 31) },
        { "2024-05-31", 0, -1, QDate(2023, 5, 31) },
        { "1882-01-10", -1, 0, QDate(1882, 1, 10) }, // first month kept
        { "2040-12-10", 1, 0, QDate(2040, 12, 10) },
    };
    for (const auto &c : cases) {
        TGetdateModel model = started(QString(), QString::fromLatin1(c.from), QString());
        if (c.months != 0) {
            model.StepMonth(c.months);
        }
        if (c.years != 0) {
            model.StepYear(c.years);
        }
        EXPECT_EQ(model.Shown(), c.to) << c.from;
    }

    TGetdateModel model = started(QString(), QStringLiteral("2023-03-31"), QString());
    EXPECT_FALSE(model.SetYearMonth(1881, 5));
    EXPECT_FALSE(model.SetYearMonth(2041, 5));
    // A refused year must leave the shown date alone; the accepted call below then cuts 31 to
    // April's 30.
    EXPECT_EQ(model.Shown(), QDate(2023, 3, 31));
    EXPECT_TRUE(model.SetYearMonth(2040, 4));
    EXPECT_EQ(model.Shown(), QDate(2040, 4, 30));
    model.GoToday();
    EXPECT_EQ(model.Shown(), QDate(2024, 3, 5));
}

TEST(GetdateModel, WeeksStartOnSunday)
{
    TGetdateModel model = started(QString(), QStringLiteral("2024-09-10"), QString());
    const auto grid = model.MonthGrid(); // 1 September 2024 is a Sunday
    EXPECT_EQ(grid[0], 1);
    EXPECT_EQ(grid[29], 30);
    EXPECT_EQ(grid[30], 0);

    model.SetYearMonth(2024, 3); // 1 March 2024 is a Friday
    // A day's cell is the weekday of the first, counted from Sunday as 0, plus the day less 1;
    // cells outside the month hold 0. This month starts on weekday 5, so day 10 lands in cell 5 +
    // 9 = 14.
    const auto march = model.MonthGrid();
    EXPECT_EQ(march[4], 0);
    EXPECT_EQ(march[5], 1);
    EXPECT_EQ(march[35], 31); // sixth week, Sunday
    EXPECT_EQ(model.CellOfDay(10), 14);
}

TEST(GetdateModel, ResultsOfOkClearAndCancel)
{
    TGetdateModel model = started(QString(), QStringLiteral("2023-07-09"), QString());
    model.SetDay(21);
    model.SetTime(9, 75, 5); // a typed minute beyond the clock is kept within it
    model.Confirm();
    EXPECT_EQ(model.Ok(), 1);
    EXPECT_EQ(model.ResultMonth(), u"2023-07"_qs);
    EXPECT_EQ(model.ResultDate(), u"2023-07-21"_qs);
    EXPECT_EQ(model.ResultDateTime(), u"2023-07-21 09:59:05"_qs);

    // Clear counts as a confirmed answer with empty texts, while Cancel sets Ok back to 0; the two
    // are told apart by Ok, not by the text.
    model.Clear();
    EXPECT_EQ(model.Ok(), 1);
    EXPECT_EQ(model.ResultDate(), QString());
    EXPECT_EQ(model.ResultDateTime(), QString());
    model.Cancel();
    EXPECT_EQ(model.Ok(), 0);
}

namespace
{

// Clicks a button of the modal picker once it runs.
void clickInPicker(const char *name)
{
    // The picker blocks its caller in its own event loop, so the click must be queued first. The
    // zero timer fires once that loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, qApp, [name] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *button = dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    });
}

} // namespace

TEST(GetdateForm, StepsAndConfirmsOffscreen)
{
    TfrmGetdate form(nullptr, pinned());
    form.SetInputs(QString(), QStringLiteral("2023-03-31"), QString());
    form.SetTimeVisible(false);
    form.show();
    auto *year = form.findChild<QComboBox *>(QStringLiteral("cbYear"));
    auto *month = form.findChild<QComboBox *>(QStringLiteral("cbMonth"));
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("calDate"));
    ASSERT_TRUE(year && month && grid);
    EXPECT_EQ(year->currentText(), u"2023"_qs);
    EXPECT_EQ(month->currentText(), u"03"_qs);

    form.findChild<QAbstractButton *>(QStringLiteral("sbLeft"))->click();
    EXPECT_EQ(form.Model().Shown(), QDate(2023, 2, 28));
    EXPECT_EQ(month->currentText(), u"02"_qs);
    EXPECT_EQ(grid->currentItem()->text(), u"28"_qs);

    // This button steps a year: 28 February 2023 becomes 28 February 2024, and the 28 carries over
    // when November is picked below.
    form.findChild<QAbstractButton *>(QStringLiteral("sbRright"))->click();
    EXPECT_EQ(year->currentText(), u"2024"_qs);

    month->setCurrentIndex(10); // the user picks November
    // Setting the index from code does not emit activated, which Qt sends for a choice by the
    // user, so the test sends it. Index 10 is the eleventh month.
    Q_EMIT month->activated(10);
    EXPECT_EQ(form.Model().Shown(), QDate(2024, 11, 28));

    grid->setCurrentCell(0, 5); // 1 November 2024 is a Friday
    EXPECT_EQ(form.Model().Shown(), QDate(2024, 11, 1));
    form.findChild<QAbstractButton *>(QStringLiteral("bcmdOk"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Model().ResultDate(), u"2024-11-01"_qs);

    // A look at the form, for the developer.
    form.findChild<QWidget *>(QStringLiteral("pnTime"))->setVisible(true);
    form.adjustSize();
    // The picture is saved only when this variable names a folder; an ordinary run writes nothing.
    if (const QByteArray out = qgetenv("VUDOVOR_SHOT_DIR"); !out.isEmpty()) {
        form.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/getdate.png"));
    }
}

TEST(GetdateForm, PickDateAndPickDateTime)
{
    QString result = QStringLiteral("old");
    clickInPicker("labClear");
    EXPECT_EQ(PickDate(nullptr, QStringLiteral("2023-07-09"), result, pinned()), 1);
    EXPECT_EQ(result, QString()); // a confirmed empty date

    clickInPicker("bcmdOk");
    EXPECT_EQ(PickDate(nullptr, QStringLiteral("20230709"), result, pinned()), 1);
    EXPECT_EQ(result, u"2024-03-05"_qs); // not 10 characters: opens on today

    clickInPicker("bcmdCancel");
    // Cancelling returns 0 and also empties the result, so the date from the call before is not
    // kept.
    EXPECT_EQ(PickDate(nullptr, QStringLiteral("2023-07-09"), result, pinned()), 0);
    EXPECT_EQ(result, QString());

    clickInPicker("labToday");
    // A second click is queued behind the first: today is chosen, then confirmed. The input has no
    // time, so the result is at midnight.
    QTimer::singleShot(0, qApp, [] {
        QApplication::activeModalWidget()->findChild<QAbstractButton *>(QStringLiteral("bcmdOk"))->click();
    });
    EXPECT_EQ(PickDateTime(nullptr, QStringLiteral("2023-07-09"), result, pinned()), 1);
    EXPECT_EQ(result, u"2024-03-05 00:00:00"_qs);

    clickInPicker("bcmdOk");
    EXPECT_EQ(PickDateTime(nullptr, QStringLiteral("2023-07-09 08:30:15"), result, pinned()), 1);
    EXPECT_EQ(result, u"2023-07-09 08:30:15"_qs);
}
