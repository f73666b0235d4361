#pragma once
// What the date picker TfrmGetdate does, without a window: the month shown, the
// stepping by month and year (the day lowered to the target month's last day),
// the week grid from Sunday, the time and the results the caller reads.

#include "sunDate_.h"

#include <QDate>
#include <QString>

#include <array>

class TGetdateModel
{
public:
    static constexpr int kFirstYear = 1882; // first year of the year box
    static constexpr int kLastListedYear = 2039; // last year of the year box
    static constexpr int kLastYear = 2040; // last year the boxes may set

    explicit TGetdateModel(TClock clock = {});

    // Inputs the caller sets before the picker shows: a date and time (19
    // characters), a date (10) and a time "hh:nn:ss" (8); empty when not given.
    void SetInputs(const QString &dateTime, const QString &date, const QString &time);

    // The first show: the shown day and the time from the inputs, today or now.
    void Start();

    QDate Shown() const { return m_shown; }
    int Hour() const { return m_hour; }
    int Minute() const { return m_minute; }
    int Second() const { return m_second; }

    // A day of the shown month chosen on the grid (ignored outside the month).
    void SetDay(int day);
    // Time boxes; each value is kept within its clock range.
    void SetTime(int hour, int minute, int second);

    void StepMonth(int delta); // "1개월전" -1, "1개월뒤" +1
    void StepYear(int delta); // "1년 전" -1, "1년 후" +1
    // The year and month boxes; false (nothing changes) for a year outside kFirstYear..kLastYear.
    bool SetYearMonth(int year, int month);
    void GoToday(); // "오늘"

    void Confirm(); // "확인" or a double click
    void Clear(); // "삭제": a confirmed empty date
    void Cancel(); // "취소"

    int Ok() const { return m_ok; }
    QString ResultMonth() const { return m_resultMonth; } // "yyyy-mm"
    QString ResultDate() const { return m_resultDate; } // "yyyy-mm-dd"
    QString ResultDateTime() const { return m_resultDateTime; } // "yyyy-mm-dd hh:nn:ss"

    // Six weeks from Sunday: the day of the shown month in each cell, 0 for none.
    std::array<int, 42> MonthGrid() const;
    // The cell of a day of the shown month in MonthGrid.
    int CellOfDay(int day) const;

private:
    void MoveTo(int year, int month);

    TClock m_clock;
    sunDate_ m_calendar;
    QString m_inputDateTime;
    QString m_inputDate;
    QString m_inputTime;
    int m_chosenYear = 0;
    int m_chosenMonth = 0;
    int m_chosenDay = 0;
    QDate m_shown;
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_ok = 0;
    QString m_resultMonth;
    QString m_resultDate;
    QString m_resultDateTime;
};
