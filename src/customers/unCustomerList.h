#pragma once
// The customer list without its window: the list's row set over ADDR, the
// one query every listing passes through, quick search, index tabs, title
// sorting, marks and block selection, the new-record and posting rules of
// the list's rows, the detail queries and the calls into the list from the
// telephony link. TfrmListdata binds it to widgets; tests drive it alone.

#include "dbBackground.h"
#include "dbRowSet.h"
#include "unCustomerListLink.h"
#include "unDbFunctions.h"
#include "unGridLayout.h"
#include "unListMarks.h"
#include "unListQuery.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

// The record editor, as the list reaches it (it comes with its own issue).
// It edits the list's current row in the list's row set.
class ICustomerEditor
{
public:
    enum class Page { Main, Memo, Cash, Calls };
    virtual ~ICustomerEditor() = default;
    virtual bool isOpen() const = 0; // Dm.EditForm is set
    virtual void bringToFront() = 0;
    // Shown modally on the list's current row; `callOid` picks a call row of
    // the calls page.
    virtual void editCurrentRow(Page page, const QString &callOid) = 0;
};

// A customer's home page as one address for the browser: "http://" put in
// front when it names no scheme; empty for any scheme but http and https,
// for a leading '-' and for text that is no address.
QString WebAddress(const QString &stored);

// The list's settings (the user settings and rights of the logged-in user).
struct TCustomerListSettings {
    TListQueryOptions query; // list_sort_mode, is_sort_add_oid (maxListTab is set by the list)
    TSearchOptions search; // seek_uppercase_alphabet, is_tel_autoform
    bool askRecordCount = true; // ask_recordcount
    bool newRowsAtEnd = false; // newdata_point is not 0
    bool ddnameAutoadd = true; // is_ddname_autoadd
    bool hiddenShow = false; // HIDDENSHOW: resident numbers unmasked
    QString maxListCaption = QString::fromUtf16(kAllRowsCaption); // list_starting_maxlist
    QString userDdid; // the logged-in user's id for DDID
};

// The list's row set: ADDR with the calculated column JUMINMASK (selected as
// a second, unwritable copy of JUMINNO and shown masked), and the field
// names under kFieldNameRole.
class TListRowSet : public db::RowSet
{
    Q_OBJECT
public:
    using db::RowSet::RowSet;
    void setHiddenShow(bool on) { m_hiddenShow = on; }
    static QString maskColumnName() { return QStringLiteral("JUMINMASK"); }
    bool isMaskColumn(int column) const { return column >= 0 && column == columnIndex(maskColumnName()); }
    // The select list of the listing.
    static QString selectList() { return QStringLiteral("ADDR.*, ADDR.JUMINNO AS JUMINMASK"); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Column titles (the sort mark) by the display role.
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool m_hiddenShow = false;
};

class TCustomerList : public QObject
{
    Q_OBJECT
public:
    TCustomerList(
        TDbContext ctx, TCustomerListSettings settings, TNewCustomerCarry &carry, QObject *parent = nullptr);
    ~TCustomerList() override;

    TListRowSet &rows() { return *m_rows; }
    TListQuery &query() { return m_query; }
    TDbContext &context() { return m_ctx; }
    const TCustomerListSettings &settings() const { return m_settings; }
    void setSettings(const TCustomerListSettings &settings);
    TBlockSelection &selection() { return m_selection; }
    TNewCustomerCarry &carry() { return m_carry; }
    void setEditor(ICustomerEditor *editor) { m_editor = editor; }
    ICustomerEditor *editor() const { return m_editor; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Ties unlinked calls of the saved customer's numbers to it (telephony).
    using CallLinker = std::function<void(const QString &oid, const QString &name, const QString &office,
        const QString &concern1, const QString &concern2, const QStringList &numbers)>;
    void setCallLinker(CallLinker linker) { m_linkCalls = std::move(linker); }

    // ---- listings --------------------------------------------------------------
    // RunQuery: false when the statement failed (lastError says why; the
    // listing is then closed).
    bool RunQuery(const std::optional<SqlCondition> &condition = std::nullopt,
        const std::optional<QString> &order = std::nullopt, int limit = 0, bool applyFilter = true);
    const QString &lastError() const { return m_lastError; }
    const TListStatement &lastStatement() const { return m_lastStatement; }
    // Every listing afterwards lists all rows the user may see.
    void ClearQuickSearch();
    // A search that no index serves (a number fragment) runs off the
    // interface thread when background searches are on (the window turns
    // them on): it answers true at once, searchStarted() follows, and
    // searchFinished() when the listing shows or the search failed or was
    // cancelled. Until then the previous listing stays, usable.
    bool RunQuickSearch(const TQuickSearchInput &input);
    void setBackgroundSearch(bool on) { m_backgroundSearch = on; }
    bool isSearching() const { return m_search.isRunning(); }
    // The running search stops; the listing, its condition and tab stay as they were.
    void cancelSearch();

    int indexTab() const { return m_tab; }
    // Selects a tab without listing (the blank search tab, the second tab).
    void setIndexTab(int tab) { m_tab = tab; }
    // A tab change; `secondColumnField` names the field of the grid's second
    // column, which the consonant and letter tabs filter.
    bool SelectIndexTab(int tab, const QString &secondColumnField);

    // Sort column and direction (SORT_FILED_NAME); a title click.
    TSortState &sort() { return m_sort; }
    bool SortByColumn(const QString &field);

    // The result counter: title and count after an opening, a fetch, a post.
    std::function<void(const QString &title, int count)> showCount;
    // The row count the counter shows after an opening.
    int recordCount();
    // The same off the interface thread: recordCountReady() brings it (at
    // once when the listing is complete or the server is not asked).
    void requestRecordCount();

    // ---- record commands ---------------------------------------------------------
    // New: a row at the end of the listing (newdata_point not 0) or before
    // the current row; false when it could not be started.
    bool NewRow();
    // Copy as new: a row before the current one with the company-side
    // columns of the current row (an empty listing: an empty new row).
    bool CopyAsNew();
    // The current row's home page as the address to open; empty when it has
    // fewer than 6 characters or is no http/https address.
    QString HomePageAddress() const;
    // The current row has a mail address (at least 6 characters).
    bool HasMailAddress() const;

    // ---- marks -----------------------------------------------------------------
    TDbWriteResult ToggleMark();
    // Marks or unmarks every row of the listing: the whole condition, or only
    // the listed rows when a row limit cuts the listing.
    TDbWriteResult MarkAll(bool mark);
    // Keys of the listed rows (fetches the rest of a limited listing).
    QStringList listedKeys();
    bool isListingLimited() const { return m_query.effectiveLimit() > 0; }

    // ---- deletes ---------------------------------------------------------------
    bool DeleteCurrent();
    TDbWriteResult DeleteSelected();
    // Every listed row; refused (Denied with the message) while the second tab
    // shows only the first rows.
    TDbWriteResult DeleteAllListed();

    // ---- the detail area -------------------------------------------------------
    static TListStatement CashStatement(const QString &oid);
    static TListStatement CallStatement(const QString &oid);
    QString currentOid() const;

    // ---- calls from the telephony link -----------------------------------------
    enum class CallAction {
        None, // nothing more to do
        EditorIsOpen, // refused: the record editor is open (message shown by the form)
        EditNow, // the Edit command at once
        EditLater, // the edit timer
        OfferNewRecord // the number-not-registered prompt
    };
    CallAction SeekByPhone(const QString &number);
    CallAction ShowCustomerByOid(const QString &oid);
    CallAction NewCustomerFromCallInfo(const QString &callNumber, const TListCaller &caller);
    CallAction NewCustomerFromCall(const QString &callNumber);
    int newCallerCounter() const { return m_newCallers; }

Q_SIGNALS:
    void listingChanged();
    void searchStarted();
    void searchFinished(bool listed);
    void recordCountReady(int count);

private:
    enum class Plan { Default, ByKey, SortMatches };
    bool runListing(const std::optional<SqlCondition> &condition, const std::optional<QString> &order, int limit,
        bool applyFilter, Plan plan);
    TListQueryOptions listOptions() const;
    bool startSearch(const SqlCondition &condition);
    void showSearchResult(const TListStatement &statement, const TListQuery &query, db::Cursor cursor,
        QByteArray rows, int rowCount);
    void installHooks();
    void onNewRecord(db::RowSet &rows);
    bool onBeforePost(db::RowSet &rows);
    void afterWrite();
    bool appendNewRow();
    QString nextUnknownName();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    TDbContext m_ctx;
    TCustomerListSettings m_settings;
    TNewCustomerCarry &m_carry;
    std::unique_ptr<TListRowSet> m_rows;
    TListQuery m_query;
    TListStatement m_lastStatement;
    QString m_lastError;
    TBlockSelection m_selection;
    TSortState m_sort { QStringLiteral("NAME"), false };
    int m_tab = kTabAll;
    int m_newCallers = 0;
    ICustomerEditor *m_editor = nullptr;
    CallLinker m_linkCalls;
    std::function<QDateTime()> m_clock;
    bool m_backgroundSearch = false;
    // Last: their threads end before the rest of the list goes.
    db::BackgroundJobs m_search { this };
    db::BackgroundJobs m_count { this };
};

inline constexpr char16_t kMsgEditorOpen[]
    = u"현재 고객의 상세정보가 열려 있습니다. \n상세 화면을 종료 하신 후 다시 사용해 주세요 ! ";
inline constexpr char16_t kMsgPartialListDelete[]
    = u" 검색된 자료가 전체 자료 중 일부만 표시된 경우\n ( 즉 검색 탭에서 보여주기 자료 갯수가 선택된 "
      u"경우)\n 일괄 삭제 메뉴를 "
      u"사용 할 수 없습니다.\n\n [전체자료]를 선택 후 다시 사용해 주세요.";
