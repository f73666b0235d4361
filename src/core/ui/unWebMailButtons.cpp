/*
 * Builds a row of flat, link-styled push buttons, one per page, whose click replaces the text of
 * the given box with that page's address.
 */
#include "unWebMailButtons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QHBoxLayout *WebMailPageButtons(QWidget *parent, std::span<const TWebMailPage> pages, QLineEdit *box,
    const QString &namePrefix)
{
    auto *row = new QHBoxLayout;
    int n = 0;
    for (const TWebMailPage &p : pages) {
        auto *label = new QPushButton(QString::fromUtf16(p.label), parent);
        label->setObjectName(namePrefix + QString::number(++n));
        // Looks and acts like a link; Enter never presses it.
        label->setFlat(true);
        label->setAutoDefault(false);
        label->setCursor(Qt::PointingHandCursor);
        label->setStyleSheet(QStringLiteral("color: #1a4fa0; text-decoration: underline;"));
        // The box is the connection's context object, so deleting the box drops the connection and
        // the captured pointer is not used afterwards.
        QObject::connect(label, &QPushButton::clicked, box, [box, url = QString::fromUtf16(p.url)] { box->setText(url); });
        row->addWidget(label);
    }
    row->addStretch(1);
    return row;
}
