#pragma once
// The batch field change TfrmConvitems ("특정 항목 일괄 수정"). The change
// runs on a connection of its own off the interface thread, with a progress
// bar and a stop button; TBatchChangeRequest and RunBatchChange do the work.

#include "unConvitems.h"
#include "dbBackground.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TfrmListdata;

struct TConvitemsEnv {
    TDbContext ctx;
    int clientserverMode = 0; // the mark option is offered on a local database only
    // The open customer list, or none.
    QPointer<TfrmListdata> list;
};

class TfrmConvitems : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConvitems(TConvitemsEnv env, QWidget *parent = nullptr);
    ~TfrmConvitems() override;

    QComboBox *rdbluItems = nullptr;
    QComboBox *clbOlddata = nullptr;
    QComboBox *clbNewdata = nullptr;
    QCheckBox *cbAll = nullptr;
    QRadioButton *rbAll = nullptr;
    QRadioButton *rbSelect = nullptr;
    QCheckBox *cbMask = nullptr;
    QPushButton *bcmdSave = nullptr;
    QPushButton *bcmdClose = nullptr;
    QProgressBar *pbProgress = nullptr;

    // The message boxes; tests replace them.
    std::function<void(const QString &)> inform;
    std::function<bool(const QString &caption, const QString &text)> ask;

    // The request the inputs make now.
    TBatchChangeRequest request();
    // "변환": refusals, the question, then the change in the background.
    void bcmdSaveClick();
    bool isRunning() const { return m_jobs.isRunning(); }
    const std::optional<TBatchChangeOutcome> &lastOutcome() const { return m_outcome; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rdbluItemsChange(int index);
    void finish(const TBatchChangeOutcome &outcome);
    void setRunning(bool on);

    TConvitemsEnv m_env;
    QList<TChangeableField> m_fields;
    bool m_fieldsRead = false;
    std::shared_ptr<TBatchChangeProgress> m_progress;
    std::optional<TBatchChangeOutcome> m_outcome;
    QTimer m_poll;
    db::BackgroundJobs m_jobs { this };
};

// Opens the dialog modally over the main window.
void ShowConvitems(QWidget *owner, TConvitemsEnv env);
