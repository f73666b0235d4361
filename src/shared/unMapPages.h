#pragma once
// The three HTML files of the map search, written into the temp folder and
// shown by the page viewer: a title bar with the address, the map page of the
// web server and a table of the customer's fields. Every value is
// HTML-escaped, and the address goes into the map query percent-encoded.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Text of a field of the current row, by field name.
using TFieldText = std::function<QString(const QString &fieldName)>;

// The address cut after its house number: after "번지", or after the digits,
// '-' and blanks that follow the first of "길 ", "리 ", "읍 ", "면 ", "동 ".
QString ShortenAddress(const QString &address);

// The next name of a '+'-joined field list (leading '+' skipped) into `name`;
// answers the rest of the list, or nothing when no name is left.
std::optional<QString> NextFieldName(const QString &list, QString &name);

// The values of the fields of `fieldList`, joined by a blank.
QString FieldValuesText(const TFieldText &row, const QString &fieldList);

struct TMapPageOptions {
    // Host of the map page ("maps.example.com"; a leading "http://" or
    // "https://" is kept).
    QString host;
    // Where the files go; empty: temp/ under the writable root.
    QString folder;
};

inline constexpr char kMapTitleFile[] = "map_title.htm";
inline constexpr char kMapListFile[] = "map_dblist.htm";
inline constexpr char kMapFrameFile[] = "map_frame.htm";

// The folder the files go to, ending with '/'.
QString MapPageFolder(const TMapPageOptions &options);

bool WriteMapTitle(const TMapPageOptions &options, const QString &address);
// One table row per label, up to the first empty label; the matching field
// list gives the row's value.
bool WriteMapList(const TMapPageOptions &options, const TFieldText &row, const QStringList &fieldLists,
                  const QStringList &labels);
bool WriteMapFrame(const TMapPageOptions &options, const QString &address);

// Title, list and frame, each only when the one before was written.
bool WriteMapPages(const TMapPageOptions &options, const QString &address, const TFieldText &row,
                   const QStringList &fieldLists, const QStringList &labels);
