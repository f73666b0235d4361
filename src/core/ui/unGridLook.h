#pragma once
// One look for every grid of the program (QTableView over a model): row
// height, lines, font, striped rows and the colours of the selected cell, all
// from the grid settings; column visibility from the column files; the sort
// mark in the column titles.

#include "unGridLayout.h"

#include <QColor>
#include <QStyledItemDelegate>

class QTableView;

inline QColor ToQColor(TColor c)
{
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

// Paints the cells: chosen rows of a multiple selection black on
// kMultiSelectColor, other rows striped, the current cell in the selected
// colours; row and column lines as the settings say.
class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Mode {
        Normal,  // DrawGridCell: stripes white / GRID_BCOLOR_ROWLINE
        Colored, // DrawGridCellWith: the current cell in the given colours
        Striped, // DrawStripedCell: the given colour, odd rows lightened
    };

    explicit TGridCellDelegate(const TGridLook &look, QObject *parent = nullptr);

    void setLook(const TGridLook &look) { m_look = look; }
    const TGridLook &look() const { return m_look; }
    void setMode(Mode mode, TColor text = kColorBlack, TColor back = kColorWhite);
    void setLines(bool rowLines, bool colLines);
    // Colours of a multiple-selection row (the code-list editor uses its own).
    void setMultiSelectColor(TColor color) { m_multiSelect = color; }
    void setCurrentCellColors(TColor text, TColor back);

    // The colours a cell is painted in (what paint() uses).
    struct Colors {
        TColor text;
        TColor back;
    };
    Colors cellColors(int row, bool rowChosen, bool current) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TGridLook m_look;
    Mode m_mode = Mode::Normal;
    TColor m_text = kColorBlack;
    TColor m_back = kColorWhite;
    TColor m_multiSelect = kMultiSelectColor;
    std::optional<Colors> m_current;
    bool m_rowLines = true;
    bool m_colLines = true;
};

// Row height 20, the lines (when applyLines) and the font; installs the
// delegate when the grid has none of this kind yet. Returns the delegate.
TGridCellDelegate *SetupGrid(QTableView *grid, const TGridLook &look, bool applyLines = true);
void ApplyGridLines(QTableView *grid, const TGridLook &look);
// Grid and title font from FONT_NAME/FONT_SIZE/FONT_BOLD; the mark column
// "SELEC" (it shows "☞") in "굴림".
void ApplyGridFont(QTableView *grid, const TGridLook &look);

// The field name of a column: the model's kFieldNameRole, else its title
// without the sort mark.
QString GridFieldName(const QTableView *grid, int column);
int GridColumnOf(const QTableView *grid, const QString &fieldName, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The visual order and widths of the grid's columns by field name, as one
// settings value "FIELD:width,..."; applying it moves the named columns into
// that order and gives them those widths, skipping names the grid lacks.
QString GridPlacement(const QTableView *grid);
void ApplyGridPlacement(QTableView *grid, const QString &placement);
// The placement kept under a key of a settings file's section.
bool SaveGridPlacement(const QTableView *grid, const QString &file, const QString &section, const QString &key);
void RestoreGridPlacement(QTableView *grid, const QString &file, const QString &section, const QString &key);

// Hides and shows the grid's columns by the column file (false when missing).
bool LoadGridLayout(QTableView *grid, const QString &path);
// The column of that field (upper case) takes what the others leave of the
// grid's width, less 20 pixels.
void StretchColumn(QTableView *grid, const QString &fieldName);
// The sort clause of a click on a column title; marks the sort column.
QString SortClause(QTableView *grid, TSortState &state, const QString &clicked = {});
void MarkSortColumn(QTableView *grid, const QString &column, bool descending);
