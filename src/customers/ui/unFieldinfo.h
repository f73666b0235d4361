#pragma once
// The column chooser of a data grid ("필드 Show/Hide"): the grid's columns
// with their titles, a tick for each shown one; applying writes the grid's
// column file, which the caller then loads into the grid.

#include "unGridLayout.h"

#include <QDialog>

class QTableView;
class QTableWidget;

// The entries of the column file for a grid: its columns with a field name,
// in display order (position = the column's model index), title, field and
// whether it is shown.
QList<TGridColumnEntry> GridColumnEntries(const QTableView *grid);

class TfrmFieldinfo : public QDialog
{
    Q_OBJECT
public:
    TfrmFieldinfo(QTableView *grid, const QString &columnFilePath, QWidget *parent = nullptr);
    bool FieldinfoOk = false;
    QTableWidget *rdgFinfo = nullptr;
    // Writes the file from the ticks; false when it could not be written.
    bool apply();

private:
    QList<TGridColumnEntry> m_entries;
    QString m_path;
};

// Opens the chooser modally; true when a new column file was written.
bool ShowFieldInfo(QTableView *grid, const QString &columnFilePath, QWidget *parent = nullptr);
