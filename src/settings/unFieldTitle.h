#pragma once
// The titles an office gives to customer fields (rows of ADDRINFO): the
// in-memory table that every form asks for a field's caption, and the
// re-captioning of grid columns. LoadFieldTitles (src/core/unFieldTitleStore.h)
// fills the table from the database.

#include <QAbstractItemModel>
#include <QString>
#include <QStringView>

#include <array>

struct TFieldTitle {
    QString name; // ADDR column name, at most 15 bytes
    QString title; // at most 29 bytes
    friend bool operator==(const TFieldTitle &, const TFieldTitle &) = default;
};

inline constexpr int kFieldTitleSlots = 18;
inline constexpr int kFieldTitlesUsed = 17; // only the first 17 slots are ever filled or searched
inline constexpr int kFieldTitleNameBytes = 15;
inline constexpr int kFieldTitleTextBytes = 29;

using TFieldTitles = std::array<TFieldTitle, kFieldTitleSlots>;

// The header-data role under which a grid model gives a column's field name
// (horizontal headers). Qt::DisplayRole holds the caption. The one definition
// for every grid: the settings library sits below the grids that use it.
inline constexpr int kFieldNameRole = Qt::UserRole + 100;

// The user fields: two dates and five texts whose captions come only from
// their titles.
bool IsUserField(QStringView fieldName);

// The caption of the field: the title of the first entry named exactly so,
// or the fallback when there is none or it is empty; then the suffix. When
// `destination` is given it receives the title found (without fallback and
// suffix), or is emptied.
QString FieldTitle(const TFieldTitles &titles, QStringView fieldName, QString *destination = nullptr,
    QStringView suffix = {}, QStringView fallback = {});

// Puts the title into the first entry named so; nothing when none is.
void SetFieldTitle(TFieldTitles &titles, QStringView fieldName, const QString &title);

// Re-captions the model's columns (horizontal header, DisplayRole through
// setHeaderData, field names from `fieldNameRole`). Columns with an empty
// caption stay as they are. A titled field gets its title, except the field
// to leave alone; a user field gets its title even when that is empty.
void ApplyFieldTitles(QAbstractItemModel &model, const TFieldTitles &titles, QStringView leaveAlone = {},
    int fieldNameRole = kFieldNameRole);
