#pragma once
// A grid's view of a row set that names its columns by their fields, so a
// stored placement or an export survives a change of the column titles.

#include "dbRowSet.h"
#include "unFieldTitle.h"

#include <QIdentityProxyModel>

class TRowSetGridModel : public QIdentityProxyModel
{
public:
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == kFieldNameRole && orientation == Qt::Horizontal && sourceModel()) {
            return static_cast<db::RowSet *>(sourceModel())->columnName(section);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};
