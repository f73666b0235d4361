#pragma once
// The row of web-mail labels under a mail box: each click puts its service's
// page into the box.

#include "unWebMailPages.h"

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QWidget;

// Buttons named `namePrefix` followed by 1, 2, ... in the order given.
QHBoxLayout *WebMailPageButtons(QWidget *parent, std::span<const TWebMailPage> pages, QLineEdit *box,
    const QString &namePrefix);
