/*
 * Shows one text field of a row set in a large editor and writes changes back through a binder
 * tied to that row. Save posts the row. Closing by button, Escape or the title bar takes one path,
 * which posts first unless the record form owns the row. The row set is held by reference and must
 * outlive the dialog.
 */
#include "unMemoview.h"

#include "dbRowSetBinder.h"
#include "unEditdataDialogs.h"
#include "unPrintService.h"

#include <QFont>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMemoview::TfrmMemoview(
    db::RowSet &rows, const QString &field, bool editorOwned, bool mayWrite, QWidget *parent)
    : QDialog(parent)
    , m_rows(rows)
    , m_editorOwned(editorOwned)
    , m_binder(std::make_unique<db::RowSetBinder>(&rows))
{
    setObjectName(QStringLiteral("frmMemoview"));
    setWindowTitle(QStringLiteral("비고사항"));
    resize(editorOwned ? 800 : 700, 600);
    auto *v = new QVBoxLayout(this);
    dbMemo = new QPlainTextEdit;
    dbMemo->setObjectName(QStringLiteral("dbMemo"));
    dbMemo->setFont(QFont(QStringLiteral("NanumGothicCoding"), 10));
    m_binder->bind(dbMemo, field);
    m_binder->setReadOnly(!mayWrite);
    AddMemoMenu(dbMemo, [mayWrite] { return mayWrite; });
    v->addWidget(dbMemo, 1);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        h->addWidget(b);
        return b;
    };
    QPushButton *print = button("bcmdPrint", QStringLiteral("프린트"));
    bcmdSave = button("bcmdSave", QStringLiteral("저장"));
    QPushButton *close = button("bcmdClose", QStringLiteral("닫기"));
    v->addLayout(h);
    // Save is usable only while the row is being edited; the direct call below covers a row
    // already in edit mode when the window opens.
    auto state = [this] { bcmdSave->setEnabled(m_rows.isEditing()); };
    connect(&rows, &db::RowSet::stateChanged, this, state);
    state();
    connect(bcmdSave, &QPushButton::clicked, this, &TfrmMemoview::bcmdSaveClick);
    connect(close, &QPushButton::clicked, this, &TfrmMemoview::bcmdCloseClick);
    IPrintService *service = PrintService();
    print->setEnabled(service && service->Offers(IPrintService::Report::SingleMemo));
    connect(print, &QPushButton::clicked, this, [this] {
        // The service is asked for again at the click, and the editor's text is printed, so typing
        // not yet saved is included.
        if (IPrintService *s = PrintService(); s && s->Offers(IPrintService::Report::SingleMemo)) {
            s->PrintSingleMemo(this, m_rows.fieldText(QStringLiteral("NAME")).trimmed(),
                m_rows.fieldText(QStringLiteral("OFFICE")).trimmed(), dbMemo->toPlainText());
        }
    });
}

// Defined here because the header only forward-declares the binder that the unique_ptr deletes.
TfrmMemoview::~TfrmMemoview() = default;

void TfrmMemoview::bcmdSaveClick()
{
    m_error.clear();
    if (m_rows.isEditing() && !m_rows.post()) {
        m_error = m_rows.lastFailure();
        QMessageBox::warning(this, windowTitle(), m_error);
    }
}

void TfrmMemoview::bcmdCloseClick()
{
    // For a row owned by the record form the edit stays pending. Otherwise m_error, cleared at
    // each save, tells whether the post failed.
    if (!m_editorOwned && m_rows.isEditing()) {
        bcmdSaveClick();
        if (!m_error.isEmpty()) {
            return; // the window stays open with what was typed
        }
    }
    accept();
}

void TfrmMemoview::reject()
{
    bcmdCloseClick();
}
