#pragma once
// The batch field change: one customer field set to a new value over many rows.

#include <QString>

// The caption of a changeable field: its description, or, with a user title,
// the description's number and ')' with the blanks after it, then the title.
// A description without ')' shows the title alone.
QString UserFieldName(const QString &fdoc, const QString &ftitle);
