/*
 * Builds the direction buttons and reads the lists that come from the database. Both list
 * functions run their query through ReadItems, so a db::Error does not reach the form.
 */
#include "unCallLogWidgets.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

QButtonGroup *AddSubalChoice(QBoxLayout *layout, QObject *owner)
{
    auto *group = new QButtonGroup(owner);
    int id = 0;
    for (const char16_t *t : { u"전체", u"수신", u"걸기", u"일반", u"기타" }) {
        auto *r = new QRadioButton(QString::fromUtf16(t));
        // The ids follow the caption order, 0 for 전체 to 4 for 기타; the form resets the choice
        // through button(0).
        group->addButton(r, id++);
        layout->addWidget(r);
    }
    group->button(0)->setChecked(true);
    return group;
}

QStringList ReadItems(const std::function<void(QStringList &)> &reader)
{
    QStringList items;
    try {
        reader(items);
    } catch (const db::Error &) {
        // Overwrites what the reader had already added, so a failure halfway leaves no partial
        // list.
        items = QStringList { QString() };
    }
    return items;
}

QStringList AfterSalesStaff(TDbContext &ctx)
{
    return ReadItems([&](QStringList &items) {
        FillListFromQuery(ctx, QStringLiteral("SELECT NAME FROM USERINFO WHERE ISAS = 'T'"), {}, QStringLiteral(" ORDER BY NAME"),
            false, QString(), items, QStringLiteral("NAME"));
    });
}

QStringList SecondRelations(TDbContext &ctx, const QString &first)
{
    const QString f = first.trimmed();
    return ReadItems([&](QStringList &items) {
        FillListFromQuery(ctx, QStringLiteral("SELECT DISTINCT CONCERN2 FROM CONCERN2"),
            f.isEmpty() ? SqlCondition {} : SqlCondition { QStringLiteral("CONCERN1 = ?"), { f } },
            QStringLiteral(" ORDER BY CONCERN2"), false, QString(), items, QStringLiteral("CONCERN2"));
    });
}
