#pragma once
// The customer record form "자료 편집": the customer page bound to the row of
// a TCustomerEditSession (the list's current row or the editor's own), the
// family, memo, cash, calls and photo pages (each an editor over its own row
// set of unCustomerTabs.h), the caption header, the record buttons by state,
// save / cancel / close and the user's rights. At most one exists: it sets
// Dm->EditForm while it lives.

#include "dbCursorTableModel.h"
#include "unCustomerEditor.h"
#include "unCustomerTabs.h"
#include "unPostalLookup.h"
#include "unPrintService.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TfrmViewManinfo;
class TDuplicateCheck;
class TCustomerPhoto;

namespace db
{
class RowSetBinder;
}

// What the form takes from the data module and the settings.
struct TEditdataEnv {
    TDbContext ctx;
    TCustomerRowSettings settings;
    TNewCustomerCarry *carry = nullptr;
    bool mayChangeManager = false; // CanChangeManager
    bool memoPadRight = true; // SHARE position 14
    bool topShow = false; // top_show of TCtiInfo
    int formEditPosition = 2; // form_edit_position
    QString photoFolder; // photo_path of TDbPathInfo
    QString systemFolder; // the program's System folder
    QString cashPlacementFile; // the cash grid's placement (system/gridcashedit.ini); none: not kept
    QString docFolder; // doc_path of TDbPathInfo
    TPostalApiSettings postal; // address.ini [POSTAL_API]
    QString recordingFolder; // rec_path of TCtiInfo
    // The full path of a recording stored as RECFILE (the telephony link's rule).
    std::function<QString(const QString &name)> recordingPath;
    bool localDatabase = true; // clientserver_mode 0: deletes take their recordings along
    // The call log's delete-scope dialog (0 current, 1 marked, 2 all found, -1 cancelled).
    std::function<int(QWidget *owner)> chooseDeleteScope;
    bool isAdmin = false;
    int memoSortIndex = 1; // listmemo_sort_index
    bool memoSortDesc = true; // memo_sort_desc
    bool ctiSortDesc = true; // cti_sort_desc
    // Stores the sort choices in address.ini at once (shared with the memo list).
    std::function<void(int memoSortIndex, bool memoSortDesc, bool ctiSortDesc)> saveSortChoices;
    // The user's title of an ADDR field ("" when none).
    std::function<QString(const QString &field)> fieldTitle;
    TCustomerRowRules::CallLinker linkCalls;
    // "찾아 가기" of the duplicate warning: the open list lists the matches.
    std::function<void(const SqlCondition &condition)> showInList;
    // The customer-folder dialog over the folder given: the folder applied,
    // or none when it was cancelled.
    std::function<std::optional<QString>(QWidget *owner, const QString &folder)> chooseCustomerFolder;
    // The user-field form (administrators): true when the field titles changed.
    std::function<bool(QWidget *owner)> editUserFields;
    QPointer<QWidget> mainWindow;
    // The telephone device: autorun and device_offset of cti.ini.
    int ctiAutorun = 0;
    int deviceKind = 0;
    // The home-page browser (quick-launch slot 2), the mail browser and the web-mail page.
    QString homePageBrowser;
    QString mailBrowser;
    QString emailUrl;
    // working_photo_path: the customer folder when the row names none.
    QString defaultCustomerFolder;
    // The folders last used for pictures (photo_path_man), stored at once.
    QString lastPhotoFolder;
    std::function<void(const QString &folder)> saveLastPhotoFolder;
    // Host of the map page; empty: no map search.
    QString mapHost;
};

class TfrmEditdata : public QDialog
{
    Q_OBJECT
public:
    // `listRows`: the open list's row set (list binding); null for the own binding.
    TfrmEditdata(const TEditdataEnv &env, db::RowSet *listRows, QWidget *parent = nullptr);
    ~TfrmEditdata() override;

    TCustomerEditSession &session() { return *m_session; }
    bool isListBinding() const { return !m_session->isOwnBinding(); }

    void showPage(TEditPage page);
    TEditPage currentPage() const;
    bool isPageVisible(TEditPage page) const;
    void setLocateCallOid(const QString &oid) { m_locateCallOid = oid; }
    void setLocateMemoOid(const QString &oid) { m_locateMemoOid = oid; }

    // Caption, groups label and photo of the current row.
    void ShowCustomerHeader();
    // Loads the page that is shown.
    void pcEditChange();
    bool SaveAll();
    void CancelAll();
    bool saved() const { return m_session->saved(); }

    // The save command: refuses (message) without name and company.
    void bcmdSaveClick();
    // "고객 폴더 지정": PICPATH from the customer-folder dialog, saved at once.
    void sbPhoto_path_optionClick();
    // "사용자 필드": the user-field form, then the lists and captions again.
    void sbUserfieldClick();
    void bcmdCloseClick();
    // The record commands (unEditdataCommands.cpp).
    void bcmdAppendClick();
    void bcmdCopyClick();
    void bcmdDeleteClick();
    void bcmdPrintClick();
    void pnUserprnClick();
    // The duplicate check of a field of a new customer, as leaving it runs it.
    void CheckDuplicate(const QString &column);
    // The delete question and the duplicate warning; tests replace them.
    std::function<bool()> confirmDelete;
    std::function<int(TfrmViewManinfo &)> askDuplicate;
    // The resident-number dialog (caption or masked text clicked).
    void labJuminnoClick();
    // The postal lookup for the home (false) or office (true) address; the
    // chosen code and address go into the row. `lookup` replaces the dialog in tests.
    void LookupAddress(bool office, const QString &word);
    std::function<bool(TZipChoice &)> lookup;
    // The customer page's small commands (unEditdataActions.cpp).
    void ShowCallButtons();
    void sbHangupClick();
    void sbRecordClick();
    void sbStopClick();
    void sbSmsClick();
    void sbFaxClick();
    void sbEmailClick();
    void sbHomepageClick();
    void sbMapClick();
    void sbConcernsClick();
    void openCustomerTool(int tool);
    // The customer photo: from a file (`file` empty: a file dialog asks),
    // cleared, viewed; the customer folder opened.
    void sbImgClick(const QString &file = {});
    void sbPicdelClick();
    void sbPhotozoomClick();
    void sbPhoto_pathClick();
    // The current call's recording copied to `target` (empty: a save dialog
    // asks, starting at "record.wav").
    bool SaveRecordingAs(const QString &target);

    // Seen by tests and the screenshot tool.
    QPushButton *button(const QString &name) const;
    QWidget *field(const QString &column) const;
    QString lastMessage() const { return m_lastMessage; }
    // Messages go to a box unless replaced (tests).
    std::function<void(const QString &)> showMessage;
    QTableView *pageGrid(TEditPage page) const;
    TFamilyTab &familyTab() { return *m_family; }
    TMemoTab &memoTab() { return *m_memo; }
    TCashTab &cashTab() { return *m_cash; }
    TCallTab &callTab() { return *m_calls; }
    TPicTab &picTab() { return *m_pics; }
    // A control of a tab by its object name.
    template <class T> T *tabControl(const QString &name) const { return findChild<T *>(name); }
    // Questions go to a box unless replaced (tests).
    std::function<bool(const QString &)> confirm;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveCashPlacement();
    void restoreCashPlacement();
    QWidget *buildDataPage();
    QWidget *buildGridPage(TEditPage page);
    void buildCommands();
    QWidget *buildCallPanel();
    QWidget *buildPhotoButtons();
    void buildCustomerActions();
    void photoRowSettled();
    void connectRecordCommands();
    void installDuplicateChecks();
    void updatePrintCommands(bool browsing);
    TDetailCaptions detailCaptions() const;
    void fillLists();
    void applyFieldTitles();
    void applyRights();
    void updateButtons();
    void marriedChanged();
    void pickDate(const QString &column, bool withTime);
    void fillConcern2();
    void loadGridPage(TEditPage page);
    QWidget *buildFamilyPage();
    QWidget *buildMemoPage();
    QWidget *buildCashPage();
    QWidget *buildCallPage();
    QWidget *buildPicPage();
    QTableView *addTabGrid(TEditPage page, db::RowSet &rows, const QStringList &columns, const QStringList &titles);
    db::RowSetBinder &tabBinder(TEditPage page, db::RowSet &rows);
    void tabButtons(TEditPage page);
    bool postCustomerFirst();
    TTabCustomer tabCustomer() const;
    void loadMemos();
    void loadCash();
    void loadCalls();
    void showCashSums();
    void showPicturePreview();
    void openAttachment();
    void deleteCalls();
    void editCash(bool append, bool expense);
    bool ask(const QString &text);
    TCustomerTab *tabOf(TEditPage page) const;
    db::RowSet *tabRows(TEditPage page) const;
    void onPageChanging(int newIndex);
    void say(const QString &text);
    void placeForm();
    QLineEdit *addEdit(const QString &column, int maxChars);
    QComboBox *addCombo(const QString &column, bool editable = true);

    TEditdataEnv m_env;
    TNewCustomerCarry m_ownCarry;
    std::unique_ptr<TCustomerEditSession> m_session;
    std::unique_ptr<db::RowSetBinder> m_binder;
    QTabWidget *pcEdit = nullptr;
    std::map<TEditPage, QWidget *> m_pages;
    std::map<TEditPage, QTableView *> m_grids;
    std::unique_ptr<TFamilyTab> m_family;
    std::unique_ptr<TMemoTab> m_memo;
    std::unique_ptr<TCashTab> m_cash;
    std::unique_ptr<TCallTab> m_calls;
    std::unique_ptr<TPicTab> m_pics;
    std::map<TEditPage, std::unique_ptr<db::RowSetBinder>> m_tabBinders;
    std::map<TEditPage, std::function<void()>> m_tabStates;
    QString m_locateMemoOid;
    QString m_memoOrder;
    QString m_lastAttachFolder;
    std::map<QObject *, std::function<void()>> m_clickActions; // clickable captions
    std::map<QString, QWidget *> m_fields;
    std::map<QString, QLabel *> m_captions;
    std::map<QString, QWidget *> m_pickers;
    std::map<QString, QPushButton *> m_buttons;
    QLabel *labConcerns = nullptr;
    QLabel *labPhoto = nullptr;
    QWidget *pnCti = nullptr;
    // The photo stem whose small copy goes once the row no longer names it.
    QString m_replacedPhoto;
    std::unique_ptr<TCustomerPhoto> m_photo;
    QLabel *labJuminno = nullptr;
    QLabel *dbtJuminmask = nullptr;
    QLabel *dbtEdate = nullptr;
    QLabel *dbtWdate = nullptr;
    QWidget *pnWdateinfo = nullptr;
    QCheckBox *dcbMarrychk = nullptr;
    QString m_locateCallOid;
    QString m_lastMessage;
    int m_lastPage = 0;
    bool m_switching = false;
    bool m_checkingDuplicate = false;
    bool m_placingColumns = false;
    std::unique_ptr<TDuplicateCheck> m_duplicates; // made at the first check
};
