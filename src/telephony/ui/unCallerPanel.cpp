/*
 * Shows one call in two blocks: the caller details in m_info and a dark summary with the button
 * that opens the customer. ShowCall empties the panel and copies the prepared texts and colours of
 * a view into the widgets. The button keeps no state of its own: its hint carries the customer key
 * and labCti_tel the number, and a click reads both back. Changing what those two widgets display
 * therefore changes what the button does.
 */
#include "unCallerPanel.h"

#include "unCustomerListLink.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QString css(const TRgb &c)
{
    // Red 32, green 40 and blue 48 give "rgb(32, 40, 48)", ready to be put into a style sheet.
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b);
}

} // namespace

TfrmCallerPanel::TfrmCallerPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnCallerPanel"));
    // Labels start as children of the panel itself and move into their block further down. The
    // object name equals the member name, so a label can be found by it.
    auto make = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    labTel = make(QStringLiteral("labTel"));
    labTel->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold;"));
    labName = make(QStringLiteral("labName"));
    labName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    labOffice = make(QStringLiteral("labOffice"));
    labDamdang = make(QStringLiteral("labDamdang"));
    labTrunktitle = make(QStringLiteral("labTrunktitle"));
    labDoc = make(QStringLiteral("labDoc"));
    labMode = make(QStringLiteral("labMode"));
    labName2 = make(QStringLiteral("labName2"));
    labOffice2 = make(QStringLiteral("labOffice2"));
    labConcern1 = make(QStringLiteral("labConcern1"));
    labConcern2 = make(QStringLiteral("labConcern2"));
    cbTellist = new QComboBox(this);
    cbTellist->setObjectName(QStringLiteral("cbTellist"));
    // Editable, so the text shown need not be one of the listed numbers.
    cbTellist->setEditable(true);
    pnCti_inout = make(QStringLiteral("pnCti_inout"));
    pnCti_inout->setAlignment(Qt::AlignCenter);
    pnCti_inout->setMinimumWidth(90);
    labCti_time = make(QStringLiteral("labCti_time"));
    labCti_tel = make(QStringLiteral("labCti_tel"));
    labCti_name = make(QStringLiteral("labCti_name"));
    labCti_office = make(QStringLiteral("labCti_office"));
    labCti_doc = make(QStringLiteral("labCti_doc"));
    sbCti_view = new QPushButton(this);
    sbCti_view->setObjectName(QStringLiteral("sbCti_view"));

    auto *info = new QGridLayout;
    info->addWidget(cbTellist, 0, 0, 1, 2);
    info->addWidget(labTel, 1, 0);
    info->addWidget(labMode, 1, 1);
    info->addWidget(labName, 2, 0);
    info->addWidget(labOffice, 2, 1);
    info->addWidget(labDamdang, 3, 0);
    info->addWidget(labTrunktitle, 3, 1);
    info->addWidget(labName2, 4, 0);
    info->addWidget(labOffice2, 4, 1);
    info->addWidget(labConcern1, 5, 0);
    info->addWidget(labConcern2, 5, 1);
    info->addWidget(labDoc, 6, 0, 1, 2);

    auto *summary = new QWidget(this);
    summary->setObjectName(QStringLiteral("pnCti_summary"));
    // Makes the widget paint the background given by its style sheet.
    summary->setAttribute(Qt::WA_StyledBackground);
    summary->setStyleSheet(
        QStringLiteral("#pnCti_summary { background: #202830; } QLabel { color: white; }"));
    // The white text colour is a rule for labels below the summary, so these must become its
    // children to get it. On the panel they would keep the default colour.
    for (QLabel *l : { labCti_time, labCti_tel, labCti_name, labCti_office, labCti_doc }) {
        l->setParent(summary);
    }
    auto *sum = new QVBoxLayout(summary);
    auto *head = new QHBoxLayout;
    pnCti_inout->setParent(summary);
    head->addWidget(pnCti_inout);
    head->addWidget(labCti_time, 1);
    sum->addLayout(head);
    sum->addWidget(labCti_tel);
    sum->addWidget(labCti_name);
    sum->addWidget(labCti_office);
    sum->addWidget(labCti_doc);
    sbCti_view->setParent(summary);
    sum->addWidget(sbCti_view);

    m_info = new QWidget(this);
    m_info->setObjectName(QStringLiteral("pnCallerinfo"));
    // All twelve detail widgets go below m_info, so that setBarMode can hide them with a single
    // call.
    for (QWidget *w : { static_cast<QWidget *>(cbTellist), static_cast<QWidget *>(labTel), static_cast<QWidget *>(labMode),
             static_cast<QWidget *>(labName), static_cast<QWidget *>(labOffice), static_cast<QWidget *>(labDamdang),
             static_cast<QWidget *>(labTrunktitle), static_cast<QWidget *>(labName2),
             static_cast<QWidget *>(labOffice2), static_cast<QWidget *>(labConcern1),
             static_cast<QWidget *>(labConcern2), static_cast<QWidget *>(labDoc) }) {
        w->setParent(m_info);
    }
    info->setContentsMargins(0, 0, 0, 0);
    m_info->setLayout(info);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addWidget(m_info);
    root->addWidget(summary);
    // The stretch takes the spare height and keeps both blocks at the top.
    root->addStretch(1);

    connect(sbCti_view, &QPushButton::clicked, this, &TfrmCallerPanel::sbCti_viewClick);
    // Must come after all widgets exist, as it touches nearly every one. It leaves the button
    // disabled until the first ShowCall.
    clear();
}

void TfrmCallerPanel::setBarMode(bool bar)
{
    // Only the details are hidden; ShowCall goes on filling them, so they are current when the
    // whole panel returns.
    m_info->setVisible(!bar);
}

void TfrmCallerPanel::clear()
{
    for (QLabel *l : { labTel, labName, labOffice, labDamdang, labTrunktitle, labDoc, labMode, labName2,
             labOffice2, labConcern1, labConcern2, pnCti_inout, labCti_time, labCti_tel, labCti_name,
             labCti_office, labCti_doc }) {
        l->clear();
    }
    // An empty style sheet removes the direction colour, which would otherwise stay behind as a
    // coloured box without text.
    pnCti_inout->setStyleSheet({});
    sbCti_view->setText({});
    // The hint is the key that a click opens, so it has to go together with the caller's texts.
    sbCti_view->setToolTip({});
    sbCti_view->setEnabled(false);
}

void TfrmCallerPanel::ShowCall(const TCallerPanelView &v)
{
    // Starting from the empty state keeps nothing of the previous caller, whatever the new view
    // leaves blank.
    clear();
    labTel->setText(v.labTel);
    labName->setText(v.labName);
    labOffice->setText(v.labOffice);
    labDamdang->setText(v.labDamdang);
    labTrunktitle->setText(v.labTrunktitle);
    labDoc->setText(v.labDoc);
    labMode->setText(v.labMode);
    labName2->setText(v.labName2);
    labOffice2->setText(v.labOffice2);
    labConcern1->setText(v.labConcern1);
    labConcern2->setText(v.labConcern2);
    // The newest call goes to the top and is selected. Earlier entries move down one place, and a
    // number that calls twice is listed twice, since insertItem does not look for duplicates.
    cbTellist->insertItem(0, v.telItem);
    cbTellist->setCurrentIndex(0);
    labCti_time->setText(v.labCti_time);
    labCti_tel->setText(v.labCti_tel);
    labCti_name->setText(v.labCti_name);
    // The name colour is set on each call, which is why clear() can leave it alone.
    labCti_name->setStyleSheet(QStringLiteral("color: %1;").arg(css(v.nameColor)));
    labCti_office->setText(v.labCti_office);
    labCti_doc->setText(v.labCti_doc);
    pnCti_inout->setText(v.inoutText);
    pnCti_inout->setStyleSheet(
        QStringLiteral("background: %1; color: white; font-weight: bold; padding: 3px;")
            .arg(css(v.inoutColor)));
    sbCti_view->setText(v.viewCaption);
    // For sbCti_viewClick this text is the customer key; an empty one marks a caller without a
    // record.
    sbCti_view->setToolTip(v.viewHint);
    sbCti_view->setEnabled(true);
}

void TfrmCallerPanel::sbCti_viewClick()
{
    ICustomerListLink *list = CustomerListLink();
    if (!list) {
        return;
    }
    const QString oid = sbCti_view->toolTip();
    // The key has priority over the number. With a key the existing customer opens; without one,
    // the number shown starts a new record; with both empty nothing happens.
    if (!oid.isEmpty()) {
        list->ShowCustomerByOid(oid);
    } else if (!labCti_tel->text().isEmpty()) {
        list->NewCustomerFromCall(labCti_tel->text());
    }
}

TfrmCallerPanel *InstallCallerPanel(QWidget *area)
{
    // Without an area no panel is made, so the caller must be ready for null.
    if (!area) {
        return nullptr;
    }
    auto *panel = new TfrmCallerPanel(area);
    // A layout already in the area is kept and the panel is appended to it. Only an area without
    // one gets a new layout, with no margins so that the panel fills it.
    QLayout *layout = area->layout();
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(panel);
    return panel;
}
