#pragma once
// The lunar table behind sunDate_: constant data, shared by both conversions.

namespace lunartable
{

constexpr int kFirstYear = 1881;
constexpr int kLastYear = 2050;
constexpr int kYearCount = kLastYear - kFirstYear + 1;

// Row of lunar year Y: Y - kFirstYear; 13 month codes (see sunDate_table.cpp).
extern const unsigned char kRows[kYearCount][13];

} // namespace lunartable
