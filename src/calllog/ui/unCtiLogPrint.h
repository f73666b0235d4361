#pragma once
// The call list print for rows a grid holds (the record form's calls tab):
// the call log's report under the period searched.

#include "unPrintSetup.h"

#include <QString>

class QWidget;
namespace db
{
class RowSet;
}

// `general`: the general print setup whose margins the pages take.
void PrintCallRows(QWidget *owner, db::RowSet &rows, const QString &period, const TPrintSetupRecord &general);
