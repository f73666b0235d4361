/*
 * Checks the same grid rules on a real QTableView with a small in-memory model. The model keeps a
 * title and a field name for each column, and layout, stretching and sorting find a column by its
 * field name. The steps of the view test build on each other: the layout hides all columns but
 * one, which makes the stretched width easy to predict.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unGridLook.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The parent owns the model, so a test must not delete it.
QStandardItemModel *customerModel(QObject *parent)
{
    auto *m = new QStandardItemModel(4, 4, parent);
    const QStringList titles{"", "이름", "휴대폰", "메모"};
    const QStringList fields{"SELEC", "NAME", "HPHONE", "MEMO"};
    for (int c = 0; c < 4; ++c) {
        m->setHeaderData(c, Qt::Horizontal, titles.at(c));
        // The field name sits under its own role, so a sort mark can change the visible title
        // without breaking the look-up.
        m->setHeaderData(c, Qt::Horizontal, fields.at(c), kFieldNameRole);
    }
    return m;
}

TEST(GridDelegate, StripesSelectionAndTheCurrentCell)
{
    TGridLook look;
    look.rowlineBColor = 16710389;
    TGridCellDelegate d(look);
    // The delegate gets rows counted from 0, so row 0 is the white first row.
    EXPECT_EQ(d.cellColors(0, false, false).back, kColorWhite);
    EXPECT_EQ(d.cellColors(1, false, false).back, 16710389u);
    EXPECT_EQ(d.cellColors(1, true, false).back, kMultiSelectColor);
    EXPECT_EQ(d.cellColors(1, true, false).text, kColorBlack);
    // The current cell wins over the selection colour of its row.
    EXPECT_EQ(d.cellColors(1, true, true).back, look.selectBColor);
    EXPECT_EQ(d.cellColors(1, true, true).text, look.selectFColor);
    d.setMode(TGridCellDelegate::Mode::Colored, RgbColor(1, 2, 3), RgbColor(4, 5, 6));
    // In Colored mode the given colours win even over the current cell.
    EXPECT_EQ(d.cellColors(0, false, true).back, RgbColor(4, 5, 6));
    d.setMode(TGridCellDelegate::Mode::Striped, kColorBlack, RgbColor(250, 250, 250));
    // With 250 as the base, 250 + 7 passes 255 and the row turns white.
    EXPECT_EQ(d.cellColors(0, false, false).back, kColorWhite);
    EXPECT_EQ(d.cellColors(1, false, false).back, RgbColor(250, 250, 250));
}

TEST(GridView, SetupLayoutStretchAndSortMarks)
{
    ScratchRoot root;
    QTableView view;
    view.setModel(customerModel(&view));
    view.resize(600, 300);
    TGridLook look;
    look.fontName = "NanumGothic";
    look.fontBold = true;
    ASSERT_NE(SetupGrid(&view, look), nullptr);
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 20);
    EXPECT_TRUE(view.font().bold());
    EXPECT_EQ(SetupGrid(&view, look), view.itemDelegate()) << "set up twice keeps one delegate";

    root.write("System/griddata.fini", "field_count: 2\n0|이름|NAME|T\n1|휴대폰|HPHONE|F\n");
    ASSERT_TRUE(LoadGridLayout(&view, root.file("System/griddata.fini")));
    EXPECT_TRUE(view.isColumnHidden(0));
    EXPECT_FALSE(view.isColumnHidden(1));
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_FALSE(LoadGridLayout(&view, root.file("System/none.fini")));

    view.show();
    view.setColumnWidth(1, 100);
    // The other columns are hidden and take no width, so only the 20 held back is missing from the
    // viewport width.
    StretchColumn(&view, "name");
    EXPECT_EQ(view.columnWidth(1), view.viewport()->width() - 20);
    StretchColumn(&view, "NOSUCH");

    TSortState sort{"NAME", false};
    EXPECT_EQ(SortClause(&view, sort, "NAME"), QStringLiteral("ORDER BY NAME DESC"));
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("이름 [▼]"));
    // A new column takes over the direction of the last one, here DESC, and the mark leaves the
    // old title. HPHONE can be sorted by although it is hidden.
    EXPECT_EQ(SortClause(&view, sort, "HPHONE"), QStringLiteral("ORDER BY HPHONE DESC"));
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("이름"));
    EXPECT_EQ(view.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("휴대폰 [▼]"));
}

} // namespace
