#pragma once
// Pieces the call log's forms share: the direction choice, the lists filled
// from the database (a list that cannot be read stays empty), the second
// relation list that follows the first.

#include "unDbFunctions.h"

#include <QStringList>

#include <functional>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QObject;

// "전체", "수신", "걸기", "일반", "기타", the first chosen.
QButtonGroup *AddSubalChoice(QBoxLayout *layout, QObject *owner);
// The items the reader gives, or one empty item when the database fails.
QStringList ReadItems(const std::function<void(QStringList &)> &reader);
// The after-sales staff: USERINFO names whose ISAS is 'T', behind an empty entry.
QStringList AfterSalesStaff(TDbContext &ctx);
// The second relation groups, limited to the first group when one is given.
QStringList SecondRelations(TDbContext &ctx, const QString &first);
