/*
 * Looks up and changes the office's own captions for customer fields, and puts them on grid
 * headers. Lookups match the field name exactly and cut the text to its byte limit in code page
 * 949. Header captioning uses the same lookup but takes the bare title, so it can tell a titled
 * field from an untitled one.
 */
#include "unFieldTitle.h"

#include "unCodepage.h"

namespace
{

// The result points into the caller's table and is valid only as long as that table is. An empty
// name would match the first unused slot.
const TFieldTitle *findEntry(const TFieldTitles &titles, QStringView fieldName)
{
    for (int i = 0; i < kFieldTitlesUsed; ++i) {
        if (titles[i].name == fieldName) {
            return &titles[i];
        }
    }
    return nullptr;
}

} // namespace

bool IsUserField(QStringView fieldName)
{
    for (const char *name : { "EXT1", "EXT2", "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5" }) {
        if (fieldName == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

QString FieldTitle(const TFieldTitles &titles, QStringView fieldName, QString *destination,
    QStringView suffix, QStringView fallback)
{
    const TFieldTitle *entry = findEntry(titles, fieldName);
    // The suffix is added after this cut, so the full caption can exceed 29 bytes.
    const QString found = entry ? cp949::cutText(entry->title, kFieldTitleTextBytes) : QString();
    if (destination) {
        *destination = found;
    }
    const QString caption = found.isEmpty() ? cp949::cutText(fallback, kFieldTitleTextBytes) : found;
    return caption + suffix;
}

void SetFieldTitle(TFieldTitles &titles, QStringView fieldName, const QString &title)
{
    // Stops at the first match, as findEntry does, so with duplicate names the entry changed is
    // the one lookups return.
    for (int i = 0; i < kFieldTitlesUsed; ++i) {
        if (titles[i].name == fieldName) {
            titles[i].title = cp949::cutText(title, kFieldTitleTextBytes);
            return;
        }
    }
}

void ApplyFieldTitles(
    QAbstractItemModel &model, const TFieldTitles &titles, QStringView leaveAlone, int fieldNameRole)
{
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString caption = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString field = model.headerData(c, Qt::Horizontal, fieldNameRole).toString();
        // A column whose caption an earlier call emptied is also passed over, until the model
        // gives it a caption again.
        if (caption.isEmpty() || field.isEmpty()) {
            continue;
        }
        QString title;
        // Naming a user field such as "EXT1" in leaveAlone has no effect.
        if (!leaveAlone.isEmpty() && field == leaveAlone && !IsUserField(field)) {
            continue;
        }
        FieldTitle(titles, field, &title);
        // A user field without a title in use shows an empty caption.
        if (!title.isEmpty() || IsUserField(field)) {
            model.setHeaderData(c, Qt::Horizontal, title, Qt::DisplayRole);
        }
    }
}
