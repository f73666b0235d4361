#pragma once
// The call and consultation log TfrmCtiLog ("통화 내역조회"), work form 12:
// the search panel, the grid over the log's row set, the consultation panel
// below it and the row actions. What it searches, writes and deletes lives in
// the call log library; the form binds it to widgets.

#include "unCallLogEnv.h"
#include "unCtiLogQuery.h"
#include "unCtiLogStore.h"
#include "unListSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;
class QAction;

class TfrmCtiLog : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCtiLog(TCallLogEnv env, QWidget *parent = nullptr);
    ~TfrmCtiLog() override;

    TCtiLogRows &rows() { return *m_rows; }
    QTableView *grid() const { return rdgLog; }
    const SqlCondition &logConditions() const { return m_conditions; }

    // ---- commands ------------------------------------------------------------------
    void bcmdSeekClick();
    void bcmdClearClick();
    void RunLogQuery(const SqlCondition &conditions);
    void ResetLogSearch();
    void bcmdCtiappendClick();
    bool bcmdCtisaveClick();
    void bcmdCtideleteClick();
    void rdgLogDblClick();
    void nnPlayClick();
    void nnRenameClick();
    void nnCtime_fixClick();
    void bcmdPrintClick();
    void sbHangupClick();
    void bcmdExcelClick();
    void nnSmsClick();

    // The search panel's inputs as they stand.
    TCtiLogSearch searchInput() const;
    void setSearchText(const QString &control, const QString &text);
    // The panel's period text of the print header.
    QString periodText() const;

    // Message boxes and the delete-scope dialog; tests replace them.
    std::function<void(const QString &text)> inform;
    std::function<bool(const QString &text)> ask;
    std::function<int()> chooseDeleteScope;
    std::function<QString(const QString &suggested)> chooseSavePath;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchPanel();
    void buildCommandBar();
    void buildGrid();
    void buildEditPanel();
    void buildMenu();
    void fillLists();
    void setupColumns();
    void loadPanel();
    void onPanelEdited(const QString &field, const QVariant &value);
    void onStateChanged();
    void updateRowButtons();
    void saveLayout();
    void restoreLayout();
    QString columnFilePath() const;
    QString placementPath() const;
    QString currentRecording() const;
    QStringList markedKeys() const;
    bool postPending();
    void pickVisitDate(const QString &field);
    void editItemKind(int kind);

    TCallLogEnv m_env;
    std::unique_ptr<TCtiLogRows> m_rows;
    SqlCondition m_conditions;
    TListLayout m_layout;
    bool m_loading = false;
    bool m_shown = false;
    bool m_columnMoved = false;

    QWidget *pnSeek = nullptr, *pnCommand = nullptr;
    // search panel
    QDateTimeEdit *dtpStart = nullptr, *dtpEnd = nullptr;
    QButtonGroup *rgSubal = nullptr;
    QComboBox *cblConcern1 = nullptr, *cblConcern2 = nullptr, *cblState = nullptr, *cblDamdang = nullptr;
    QComboBox *cblAsddname = nullptr, *cblAsstate = nullptr, *cblAsdoc = nullptr;
    QLineEdit *edName = nullptr, *edTel = nullptr;
    QPushButton *bcmdSeek = nullptr, *bcmdClear = nullptr, *bcmdPrint = nullptr, *bcmdExcel = nullptr;
    QCheckBox *cbCtisort = nullptr;
    QLabel *labConcern1 = nullptr, *labConcern2 = nullptr;
    // command bar
    QToolButton *sbHangup = nullptr, *sbPlay = nullptr;
    QPushButton *bcmdCtidelete = nullptr, *bcmdCtiappend = nullptr, *bcmdCtisave = nullptr;
    // grid and panel
    QTableView *rdgLog = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *pnCtibottom = nullptr;
    QLabel *labCstime = nullptr, *labMisoo = nullptr;
    QComboBox *dbclDamdang = nullptr, *dbclState = nullptr, *dbclAsdoc = nullptr, *dbclAsstate = nullptr,
              *dbcbAsddname = nullptr;
    QLineEdit *edAspdatetime = nullptr, *edAsdatetime = nullptr, *edAsmoney = nullptr, *edAsinmoney = nullptr;
    QPlainTextEdit *dbmMemo1 = nullptr, *dbmMemo2 = nullptr;
    QMenu *pmLog = nullptr;
    QAction *nnDelete = nullptr, *nnSms = nullptr, *nnHangup = nullptr, *nnExcel = nullptr;
};
