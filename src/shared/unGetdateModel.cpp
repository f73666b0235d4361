/*
 * Keeps the state of a date picker apart from its widgets. SetInputs() comes before Start(), which
 * derives the starting date and time; stepping then moves m_shown alone. Confirm() copies m_shown
 * into the chosen date and formats the results, while Clear() empties the results and still
 * reports success through m_ok.
 */
#include "unGetdateModel.h"

#include <algorithm>

namespace
{

// "hh:nn:ss" as numbers, or false when it is no time of day.
bool readTime(const QString &text, int &hour, int &minute, int &second)
{
    if (text.size() != 8) {
        return false;
    }
    bool okHour = false;
    bool okMinute = false;
    bool okSecond = false;
    const int h = text.mid(0, 2).toInt(&okHour);
    const int m = text.mid(3, 2).toInt(&okMinute);
    const int s = text.mid(6, 2).toInt(&okSecond);
    if (!okHour || !okMinute || !okSecond || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
        return false;
    }
    // Written only after all checks pass, so a refused text leaves the caller's values alone.
    hour = h;
    minute = m;
    second = s;
    return true;
}

} // namespace

// An empty clock falls back to SystemClock(). The later initialisers read m_clock, so it must be
// declared before m_calendar and m_shown.
TGetdateModel::TGetdateModel(TClock clock)
    : m_clock(clock ? std::move(clock) : SystemClock())
    , m_calendar(m_clock)
    , m_shown(m_clock().date())
{
}

void TGetdateModel::SetInputs(const QString &dateTime, const QString &date, const QString &time)
{
    m_inputDateTime = dateTime;
    m_inputDate = date;
    m_inputTime = time;
}

void TGetdateModel::Start()
{
    m_resultMonth.clear();
    m_resultDate.clear();
    m_resultDateTime.clear();
    const QDateTime now = m_clock();

    // A date and time input overrides the separate date and time; one that is not 19 characters
    // long becomes Today() at midnight.
    if (!m_inputDateTime.isEmpty()) {
        if (m_inputDateTime.size() == 19) {
            m_inputDate = m_inputDateTime.left(10);
            m_inputTime = m_inputDateTime.mid(11, 8);
        } else {
            m_inputDate = m_calendar.Today();
            m_inputTime = QStringLiteral("00:00:00");
        }
    }

    QDate start = now.date();
    QString date = m_inputDate;
    if (!date.isEmpty() && m_calendar.IsValidDate(date)) {
        const TDateRec split = m_calendar.SplitDate(date);
        if (QDate::isValid(split.year, split.month, split.day)) {
            start = QDate(split.year, split.month, split.day);
        }
    }

    m_hour = m_minute = m_second = 0;
    // An empty time stays 00:00:00, but an unreadable one such as "25:00:00" becomes the current
    // time.
    if (!m_inputTime.isEmpty() && !readTime(m_inputTime, m_hour, m_minute, m_second)) {
        m_hour = now.time().hour();
        m_minute = now.time().minute();
        m_second = now.time().second();
    }

    // Year 0 means nothing is chosen yet. After a Confirm() a further Start() reopens on the
    // confirmed date, not on the inputs.
    if (m_chosenYear == 0) {
        m_chosenYear = start.year();
        m_chosenMonth = start.month();
        m_chosenDay = start.day();
    }
    m_shown = QDate(m_chosenYear, m_chosenMonth, m_chosenDay);
}

void TGetdateModel::SetDay(int day)
{
    // Also ignores the 0 that MonthGrid() puts in blank cells.
    if (day >= 1 && day <= m_shown.daysInMonth()) {
        m_shown.setDate(m_shown.year(), m_shown.month(), day);
    }
}

void TGetdateModel::SetTime(int hour, int minute, int second)
{
    m_hour = std::clamp(hour, 0, 23);
    m_minute = std::clamp(minute, 0, 59);
    m_second = std::clamp(second, 0, 59);
}

void TGetdateModel::MoveTo(int year, int month)
{
    // The shown day stays within what the picker offers.
    if (year < kFirstYear || year > kLastYear) {
        return;
    }
    // Keeps the date valid when the target month is shorter: from 31 January 2024 to February
    // gives day 29. `month` must already be 1 to 12, which the callers ensure.
    const int day = std::min(m_shown.day(), sunDate_::DaysInMonth(year, month));
    m_shown = QDate(year, month, day);
}

void TGetdateModel::StepMonth(int delta)
{
    int year = m_shown.year();
    int month = m_shown.month() + delta;
    // One month back from January 2024 gives month 0, which becomes 12 of 2023; the loops also
    // handle steps beyond a year.
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
    MoveTo(year, month);
}

void TGetdateModel::StepYear(int delta)
{
    MoveTo(m_shown.year() + delta, m_shown.month());
}

bool TGetdateModel::SetYearMonth(int year, int month)
{
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) {
        return false;
    }
    MoveTo(year, month);
    return true;
}

void TGetdateModel::GoToday()
{
    m_shown = m_clock().date();
}

void TGetdateModel::Confirm()
{
    // The separator is narrowed to one char for %c, so it has to be an ASCII character.
    const char sep = char(m_calendar.Separator().unicode());
    m_chosenYear = m_shown.year();
    m_chosenMonth = m_shown.month();
    m_chosenDay = m_shown.day();
    m_resultMonth = QString::asprintf("%04d%c%02d", m_chosenYear, sep, m_chosenMonth);
    m_resultDate = m_calendar.FormatDate(m_chosenYear, m_chosenMonth, m_chosenDay);
    m_resultDateTime = m_resultDate + QString::asprintf(" %02d:%02d:%02d", m_hour, m_minute, m_second);
    m_ok = 1;
}

void TGetdateModel::Clear()
{
    m_resultMonth.clear();
    m_resultDate.clear();
    m_resultDateTime.clear();
    // Success with empty results is what distinguishes clearing the date from Cancel(), which sets
    // 0.
    m_ok = 1;
}

void TGetdateModel::Cancel()
{
    m_ok = 0;
}

std::array<int, 42> TGetdateModel::MonthGrid() const
{
    // Six weeks of seven days suffice: a 31-day month starting on Saturday ends at index 36. Cells
    // left at 0 are blank.
    std::array<int, 42> cells {};
    for (int day = 1; day <= m_shown.daysInMonth(); ++day) {
        cells[CellOfDay(day)] = day;
    }
    return cells;
}

int TGetdateModel::CellOfDay(int day) const
{
    const QDate first(m_shown.year(), m_shown.month(), 1);
    // The remainder makes Sunday column 0. 1 March 2024 is a Friday, so day 1 is cell 5 and day 5
    // is cell 9, a Tuesday in the second week.
    return first.dayOfWeek() % 7 + day - 1; // Qt counts Monday 1 .. Sunday 7
}
