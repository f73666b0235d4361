#pragma once
// The customer list TfrmListdata ("주소록"), work form 0 of the main window:
// the quick-search bar, the grid over the list's row set, the index tabs and
// the detail area. The logic lives in TCustomerList; the form binds it to
// widgets, and implements the list link the telephony link calls.

#include "unCustomerList.h"
#include "unCustomerListLink.h"
#include "unGridLayout.h"
#include "unListSettings.h"
#include "unSeekdata.h"
#include "unSettingsContext.h"
#include "unUserInfo.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolButton;
class TListGridDelegate;
class TFrozenColumns;
namespace db
{
class CursorTableModel;
}

// A web page in `browser` (a quick-launch program) with the address as its
// only argument; without one, or when it does not start, in the desktop's browser.
void OpenWebPage(const QString &browser, const QString &address);

// What the list needs from the program: the connection and the user, the
// settings records and the neighbours it hands over to.
struct TListFormEnv {
    TDbContext ctx;
    TUserInfo userInfo;
    bool hiddenShow = false; // HIDDENSHOW of the logged-in user
    bool canExport = false; // CanDownloadExcel
    bool isAdmin = false;
    int clientserverMode = 0; // clientserver_mode of the database location
    TSettingsContext settings; // where system/ lies
    TGridLook look;
    QString photoFolder; // photo_path of the database location
    QString noPhotoFile; // the no-picture image (pic_no_photo in the System folder)
    // The carry of the data module; the form keeps its own when none is given.
    TNewCustomerCarry *carry = nullptr;
    ICustomerEditor *editor = nullptr;
    // Ties a saved customer's earlier calls to him (the telephony link's writer).
    TCustomerList::CallLinker callLinker;
    // The number-not-registered prompt of the telephony link (shown without waiting).
    std::function<void(const QString &number)> offerNewRecord;
    // The main window's result counter; by default the main window itself.
    std::function<void(QAbstractItemModel *model, const QString &title, int count)> showRecordCount;
    int screenWidth = 0;
};

// The fields of the list grid's own column list, in the form's order.
QStringList GridColumnFields();

// The list settings of the user settings and rights.
TCustomerListSettings ListSettingsFrom(const TListFormEnv &env, const TListLayout &layout);

class TfrmListdata : public QWidget, public ICustomerListLink
{
    Q_OBJECT
public:
    explicit TfrmListdata(TListFormEnv env, QWidget *parent = nullptr);
    ~TfrmListdata() override;

    TCustomerList &list() { return *m_list; }
    QTableView *grid() const { return m_grid; }
    QTabBar *indexTabs() const { return m_tabs; }
    TListLayout &listLayout() { return m_layout; }

    // ---- operations other forms call -------------------------------------------
    bool RunQuery(const std::optional<SqlCondition> &condition = std::nullopt,
        const std::optional<QString> &order = std::nullopt, int limit = 0, bool applyFilter = true);
    void ClearQuickSearch();
    void SelectMaxListTab();
    void RunQuickSearch();
    void ShowSortMark();
    void ApplyFieldCaptions();
    // The user settings changed (settings dialog, user fields): the grid's
    // titles, the captions and the detailed search take them.
    void ApplyUserInfo(const TUserInfo &info);
    // What the detailed search opens with.
    TSeekEnv seekEnv() const;
    void pcSubmenuChange();
    void ShowPhoto();
    // The photo clicked twice: the picture viewer on the customer's photo file.
    void ShowPhotoView();
    // The detailed search (F4).
    void RunDetailedSearch();
    void ShowFieldInfo();
    // The frozen left columns (0 to 3) and "리스트 왼쪽 고정 컬럼 설정".
    int fixedColumns() const;
    void setFixedColumns(int count);
    void ChooseFixedColumnsCommand();
    void EditCurrent();
    void DeleteCommand();
    // The list's commands (unListdataCommands.cpp).
    void NewCommand();
    void CopyCommand();
    void PrintCommand();
    void DialCommand();
    // The listing to a spreadsheet file (CanDownloadExcel).
    void ExportCommand();
    // The buttons beside the home page and the e-mail address.
    void OpenHomePage();
    void OpenMailPage();
    // Greys what cannot run now (printing, dialling).
    void updateCommands();
    QAction *commandAction(const QString &name) const { return findChild<QAction *>(name); }

    // ---- ICustomerListLink ------------------------------------------------------
    void SeekByPhone(const QString &number) override;
    void ShowCaller(const TListCaller &caller) override;
    void ShowCustomerByOid(const QString &oid) override;
    void NewCustomerFromCallInfo(const QString &callNumber, const TListCaller &caller) override;
    void NewCustomerFromCall(const QString &callNumber) override;

    // The message boxes of the form; tests replace them.
    std::function<void(const QString &text)> inform;
    QTimer &editTimer() { return m_editTimer; }
    QString columnFilePath() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // unListdataCommands.cpp
    void buildCommands();
    // unListdata.cpp
    void buildSeekBar();
    void buildToolbar();
    void buildGrid();
    void buildDetail();
    void buildMenu();
    void connectSeekInputs();
    void onSeekInputEntered(QWidget *input);
    void onSeekInputDone(QWidget *input);
    TQuickSearchInput quickSearchInput() const;
    void showCount(const QString &title, int count);
    void afterListing();
    void showSearching(bool on);
    // unListdataGrid.cpp
    void setupColumns();
    void onTitleClicked(int section);
    void onCellPressed(const QModelIndex &index);
    void toggleMarkCommand();
    void markAllCommand(bool mark);
    void saveGridPlacement();
    void restoreGridPlacement();
    QString secondColumnField() const;
    void onIndexTabChanged(int tab);
    // unListdataDetail.cpp
    void onCurrentRowChanged();
    void showCompanyPanel();
    void loadCashTab();
    void loadCallTab();
    // A detail read that failed: logged, and told once until a read succeeds
    // again (a lost connection is only logged: the status line shows it).
    void reportDetailError(const QString &what, const db::Error &error);
    bool detailAreaUsable() const;
    QString photoPath() const;

    TListFormEnv m_env;
    TNewCustomerCarry m_ownCarry;
    TListLayout m_layout;
    std::unique_ptr<TCustomerList> m_list;
    std::unique_ptr<db::CursorTableModel> m_cash;
    std::unique_ptr<db::CursorTableModel> m_calls;

    QLineEdit *edName = nullptr, *edNamecode = nullptr, *edTel = nullptr, *edSeekstr = nullptr;
    QComboBox *cbUser = nullptr, *cbSosock = nullptr, *cbConcern1 = nullptr, *cbConcern2 = nullptr;
    QCheckBox *cbAlone = nullptr;
    QPushButton *btnSeekrun = nullptr;
    QPushButton *btnSeekCancel = nullptr;
    QToolButton *sbConcerns = nullptr;
    QLabel *labNamecode = nullptr, *labGroupname = nullptr, *labDdname = nullptr, *labSeekstr = nullptr;
    QTableView *m_grid = nullptr;
    TListGridDelegate *m_delegate = nullptr;
    TFrozenColumns *m_fixed = nullptr;
    QTabBar *m_tabs = nullptr;
    QSplitter *m_vsplit = nullptr;
    QSplitter *m_photoSplit = nullptr;
    QWidget *pnManinfo = nullptr;
    QList<QLineEdit *> m_companyFields;
    QList<QLabel *> m_companyLabels;
    QTabWidget *pcSubmenu = nullptr;
    QPlainTextEdit *dbmMemo = nullptr, *dbmConcerns = nullptr;
    QTableView *rdgCash = nullptr, *rdgCti = nullptr;
    QLabel *imgPhoto = nullptr;
    QMenu *pmMain = nullptr;
    QAction *acAppend = nullptr, *acCopy = nullptr, *acEdit = nullptr, *acDelete = nullptr, *acSeek = nullptr,
            *acPrint = nullptr, *acSms = nullptr, *acFax = nullptr, *acExport = nullptr, *acDial = nullptr;
    QTimer m_editTimer;
    bool m_shown = false;
    bool m_detailErrorTold = false;
    bool m_columnsMoved = false;
    bool m_blockTabSignal = false;
    bool m_markTitleOn = false;
    bool m_widthsSet = false;
    bool m_searching = false;
};

// Registers the list as work form 0 of the main window; `env` is asked each
// time the list opens.
void RegisterCustomerListForm(std::function<TListFormEnv()> env);

class TDm;
// The list's environment from the data module: connection and user, the
// settings records, the grid look of address.ini, the photo folders.
TListFormEnv ListFormEnvFromDm(TDm &dm);
