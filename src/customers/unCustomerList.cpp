/*
 * Runs the customer list: it turns searches, index tabs and sort orders into statements over ADDR,
 * fills m_rows and applies the rules for new, posted and deleted rows. runListing() reads a
 * listing in place; a search that scans the table may go to a worker through startSearch() and
 * arrive in showSearchResult(). m_query remembers what is listed and m_tab under which tab;
 * marking, deleting, counting and sorting build on them, so they must change together with the
 * rows. Edits of single rows pass the hooks from installHooks(), whereas the bulk commands write
 * by SQL and list again.
 */
#include "unCustomerList.h"

#include "unCustomerRow.h"

#include "unSubfunction.h"

#include <QUrl>

namespace
{

const QString kTable = QStringLiteral("ADDR");

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

} // namespace

// Returns an address for the browser, or an empty text. A bare host name gets the http scheme in
// front; an ftp address keeps its own and is refused below, as is one without a host.
QString WebAddress(const QString &stored)
{
    QString address = stored.trimmed();
    // A leading '-' would reach the browser as an option.
    if (address.isEmpty() || address.startsWith(QLatin1Char('-'))) {
        return {};
    }
    if (!address.contains(QLatin1String("://"))) {
        address.prepend(QLatin1String("http://"));
    }
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return url.toString(QUrl::FullyEncoded);
}

// ---- TListRowSet ---------------------------------------------------------------

QVariant TListRowSet::data(const QModelIndex &index, int role) const
{
    // The mask column's text is worked out from JUMINNO on each call. The edit role gets the
    // masked form too, so asking for it shows no more than the display does.
    if (isMaskColumn(index.column())) {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            return {};
        }
        return MaskResidentNumber(text(index.row(), columnIndex(QStringLiteral("JUMINNO"))), m_hiddenShow);
    }
    return db::RowSet::data(index, role);
}

QVariant TListRowSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == kFieldNameRole) {
            return columnName(section);
        }
        if (isMaskColumn(section)) {
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("주민No")) : QVariant();
        }
    }
    return db::RowSet::headerData(section, orientation, role);
}

Qt::ItemFlags TListRowSet::flags(const QModelIndex &index) const
{
    if (isMaskColumn(index.column())) {
        // ItemIsEditable is left out, and setData() refuses the column too: a masked text can't be
        // written back as a number.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return db::RowSet::flags(index);
}

bool TListRowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return isMaskColumn(index.column()) ? false : db::RowSet::setData(index, value, role);
}

bool TListRowSet::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole)
        || isMaskColumn(section) || section < 0 || section >= columnCount()) {
        return false;
    }
    setColumnTitle(columnName(section), value.toString());
    return true;
}

// ---- TCustomerList -----------------------------------------------------------------

TCustomerList::TCustomerList(
    TDbContext ctx, TCustomerListSettings settings, TNewCustomerCarry &carry, QObject *parent)
    : QObject(parent)
    , m_ctx(std::move(ctx))
    , m_settings(std::move(settings))
    , m_carry(carry)
    , m_rows(std::make_unique<TListRowSet>())
{
    m_rows->setTable(kTable);
    setSettings(m_settings);
    installHooks();
}

TCustomerList::~TCustomerList() = default;

void TCustomerList::setSettings(const TCustomerListSettings &settings)
{
    m_settings = settings;
    m_rows->setHiddenShow(settings.hiddenShow);
    m_rows->setUpdateKinds(CustomerUpdateKinds(m_ctx.user));
}

// The hooks capture this, which works because the list owns m_rows. A record editor on the shared
// row set changes them for a while and puts them back when it ends.
void TCustomerList::installHooks()
{
    db::RowSetHooks &h = m_rows->hooks();
    h.newRecord = [this](db::RowSet &rows) { onNewRecord(rows); };
    h.beforePost = [this](db::RowSet &rows) { return onBeforePost(rows); };
    h.afterPost = [this](db::RowSet &rows) {
        if (m_linkCalls) {
            m_linkCalls(rows.fieldText(QStringLiteral("OID")), rows.fieldText(QStringLiteral("NAME")),
                rows.fieldText(QStringLiteral("OFFICE")), rows.fieldText(QStringLiteral("CONCERN1")),
                rows.fieldText(QStringLiteral("CONCERN2")),
                { rows.fieldText(QStringLiteral("HPHONE")), rows.fieldText(QStringLiteral("TEL1")),
                    rows.fieldText(QStringLiteral("TEL2")), rows.fieldText(QStringLiteral("TEL3")),
                    QString() });
        }
        afterWrite();
    };
    h.afterDelete = [this](db::RowSet &) { afterWrite(); };
}

// Fills the defaults of a row just created. With ddnameAutoadd, DDID, DDNAME and SOSOCK are taken
// from the settings and the user; otherwise they are emptied. If no key could be made, OID stays
// empty until TakeKeyAtPost() runs.
void TCustomerList::onNewRecord(db::RowSet &rows)
{
    QString oid;
    try {
        oid = NewOid(m_ctx.db, now());
    } catch (const db::Error &) {
        // The connection is down: the key is taken when the row is posted.
    }
    rows.setField(QStringLiteral("OID"), oid);
    const bool own = m_settings.ddnameAutoadd;
    rows.setField(QStringLiteral("DDID"), own ? m_settings.userDdid : QString());
    rows.setField(QStringLiteral("DDNAME"), own ? m_ctx.user.name : QString());
    rows.setField(QStringLiteral("SOSOCK"), own ? m_ctx.user.team : QString());
    for (const char *column :
        { "PICTURE", "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5", "EXT1", "EXT2" }) {
        rows.setField(QLatin1String(column), QString());
    }
    rows.setField(QStringLiteral("EXT1M"), 0);
    rows.setField(QStringLiteral("EXT2M"), 0);
}

// Checks and completes a row on its way to the database; false stops the post, with the reason in
// m_lastError. OFFICEID and USERID are set on each accepted post, so a changed row passes to the
// user who saved it last.
bool TCustomerList::onBeforePost(db::RowSet &rows)
{
    // No post of the list's rows stores a customer without name and company,
    // whichever way the edit came.
    if (rows.fieldText(QStringLiteral("NAME")).trimmed().isEmpty()
        && rows.fieldText(QStringLiteral("OFFICE")).trimmed().isEmpty()) {
        m_lastError = QString::fromUtf16(kMsgNameOrOffice);
        return false;
    }
    rows.setField(QStringLiteral("OFFICEID"), m_ctx.user.officeId);
    rows.setField(QStringLiteral("USERID"), m_ctx.user.userId);
    rows.setField(QStringLiteral("USERLV"), QStringLiteral("5"));
    const bool home = !rows.fieldText(QStringLiteral("ADD11")).trimmed().isEmpty();
    const bool work = !rows.fieldText(QStringLiteral("ADD21")).trimmed().isEmpty();
    const QString mailTo = rows.fieldText(QStringLiteral("PRN_ADR")).trimmed();
    // PRN_ADR must not name an empty address. With only ADD21 filled "집" becomes "직장", with only
    // ADD11 filled "직장" becomes "집", and with neither it is "No". With both filled the choice
    // stands.
    if (!home && !work) {
        rows.setField(QStringLiteral("PRN_ADR"), QStringLiteral("No"));
    } else if (!home && mailTo == QStringLiteral("집")) {
        rows.setField(QStringLiteral("PRN_ADR"), QStringLiteral("직장"));
    } else if (!work && mailTo == QStringLiteral("직장")) {
        rows.setField(QStringLiteral("PRN_ADR"), QStringLiteral("집"));
    }
    TakeKeyAtPost(rows, m_ctx.db, now());
    return true;
}

// Posts and deletes both end here. The call link belongs to one record, so it must not stay for
// the next.
void TCustomerList::afterWrite()
{
    m_carry.clearCallLink();
    if (showCount) {
        showCount(text(kFetchCountTitle), m_rows->rowCount());
    }
}

bool TCustomerList::RunQuery(const std::optional<SqlCondition> &condition,
    const std::optional<QString> &order, int limit, bool applyFilter)
{
    return runListing(condition, order, limit, applyFilter, Plan::Default);
}

// The max-list caption goes in only while m_tab is kTabMaxList, so m_tab has to be right before
// this is called.
TListQueryOptions TCustomerList::listOptions() const
{
    TListQueryOptions options = m_settings.query;
    options.selectList = TListRowSet::selectList();
    options.maxListTab = m_tab == kTabMaxList ? m_settings.maxListCaption : QString();
    return options;
}

// Reads a listing at once, on the list's own connection. A given condition, even an empty one,
// makes it a search listing; without one the tab stays. After a failure the rows are emptied and
// listingChanged() is sent all the same, so views can drop the old rows.
bool TCustomerList::runListing(const std::optional<SqlCondition> &condition,
    const std::optional<QString> &order, int limit, bool applyFilter, Plan plan)
{
    // A newer listing wins over a search still running.
    cancelSearch();
    m_count.cancel();
    if (condition) {
        m_tab = kTabSearch;
    }
    TListQueryOptions options = listOptions();
    options.byKey = plan == Plan::ByKey;
    options.sortMatches = plan == Plan::SortMatches;
    m_lastStatement = m_query.build(condition, order, limit, applyFilter, m_ctx.user, options);
    // Selected keys belong to the old listing; DeleteSelected() must not find them after a new
    // one.
    m_selection.clear();
    m_selection.resetAnchor();
    m_lastError.clear();
    try {
        m_rows->setQuery(m_ctx.db, m_lastStatement.sql, m_lastStatement.params);
    } catch (const db::Error &e) {
        m_lastError = e.message();
        m_rows->clear();
        Q_EMIT listingChanged();
        return false;
    }
    if (m_rows->rowCount() > 0) {
        m_rows->setCurrentRow(0);
    }
    // With askRecordCount on, the row set may hold only part of the listing, so no count is shown
    // here; recordCount() or requestRecordCount() gives it.
    if (showCount && !m_settings.askRecordCount) {
        showCount(text(kResultCountTitle), m_rows->rowCount());
    }
    Q_EMIT listingChanged();
    return true;
}

// Starts a search on a connection of its own. True means it was started; the outcome comes by
// searchFinished(), and until then the old listing stays in use.
bool TCustomerList::startSearch(const SqlCondition &condition)
{
    cancelSearch();
    m_count.cancel();
    // The listing's state changes only when the result shows.
    TListQuery next = m_query;
    const int tab = m_tab;
    // m_tab is switched just long enough for listOptions() to leave out the max-list caption.
    m_tab = kTabSearch;
    TListQueryOptions options = listOptions();
    m_tab = tab;
    options.naturalScan = true;
    const TListStatement statement = next.build(condition, std::nullopt, 0, true, m_ctx.user, options);
    const int block = m_rows->blockSize();
    // The worker function uses its captured copies and touches no member of the list; the function
    // it returns does that later, when the result is shown.
    m_search.start(
        m_ctx.db.params(),
        [this, statement, next, block](db::Database &own) -> std::function<void()> {
            // The scan and the sort happen here, on the worker's attachment.
            auto cursor = std::make_shared<db::Cursor>(own.select(statement.sql, statement.params));
            // A std::function has to be copyable, so the cursor and the block travel in shared
            // pointers and are moved out when the result is shown.
            auto rows = std::make_shared<QByteArray>();
            const int got = cursor->fetchBlock(*rows, block);
            return [this, statement, next, cursor, rows, got] {
                showSearchResult(statement, next, std::move(*cursor), std::move(*rows), got);
            };
        },
        [this](const db::Error &e) {
            m_lastError = e.message();
            Q_EMIT searchFinished(false);
        });
    Q_EMIT searchStarted();
    return true;
}

void TCustomerList::showSearchResult(const TListStatement &statement, const TListQuery &query,
    db::Cursor cursor, QByteArray rows, int rowCount)
{
    // An edit in progress is posted first, as moving to another row would.
    if (m_rows->isEditing() && !m_rows->post()) {
        m_lastError = m_rows->lastFailure();
        Q_EMIT searchFinished(false);
        return;
    }
    // From here on the search is the current listing: the query copy that built the statement
    // replaces m_query together with the rows.
    m_query = query;
    m_tab = kTabSearch;
    m_lastStatement = statement;
    m_selection.clear();
    m_selection.resetAnchor();
    m_lastError.clear();
    m_rows->setOpenCursor(m_ctx.db, statement.sql, statement.params, std::move(cursor), std::move(rows), rowCount);
    if (m_rows->rowCount() > 0) {
        m_rows->setCurrentRow(0);
    }
    if (showCount && !m_settings.askRecordCount) {
        showCount(text(kResultCountTitle), m_rows->rowCount());
    }
    Q_EMIT listingChanged();
    Q_EMIT searchFinished(true);
}

// Sends searchFinished(false) for a running search, so a view that reacted to searchStarted()
// learns that it is over; without a search it does nothing.
void TCustomerList::cancelSearch()
{
    if (m_search.isRunning()) {
        m_search.cancel();
        Q_EMIT searchFinished(false);
    }
}

// A complete row set is counted as it stands; otherwise the database counts by the listing's
// condition. 1,200 matches under a limit of 500 give 500. If the count fails, the number of rows
// loaded so far is returned.
int TCustomerList::recordCount()
{
    if (!m_settings.askRecordCount || m_rows->isComplete()) {
        return m_rows->rowCount();
    }
    try {
        const SqlCondition &where = m_query.listedCondition();
        qint64 n = m_ctx.db
                       .selectValue(
                           QStringLiteral("SELECT COUNT(*) FROM ADDR") + where.whereClause(), where.params)
                       .toLongLong();
        if (m_query.effectiveLimit() > 0) {
            n = std::min<qint64>(n, m_query.effectiveLimit());
        }
        return int(n);
    } catch (const db::Error &) {
        return m_rows->rowCount();
    }
}

// Delivers the count through recordCountReady(), either before this returns or from a worker.
// Condition and limit are copied, since m_query may change while the worker counts. An earlier
// count is dropped because it may belong to another listing.
void TCustomerList::requestRecordCount()
{
    m_count.cancel();
    if (!m_settings.askRecordCount || m_rows->isComplete()) {
        Q_EMIT recordCountReady(m_rows->rowCount());
        return;
    }
    const SqlCondition where = m_query.listedCondition();
    const int limit = m_query.effectiveLimit();
    m_count.start(m_ctx.db.params(), [this, where, limit](db::Database &own) -> std::function<void()> {
        qint64 n = own.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR") + where.whereClause(), where.params)
                       .toLongLong();
        if (limit > 0) {
            n = std::min<qint64>(n, limit);
        }
        return [this, n] { Q_EMIT recordCountReady(int(n)); };
    });
}

void TCustomerList::ClearQuickSearch()
{
    m_query.setCondition({});
}

// A search that has to scan the table goes to the worker if that is switched on; its true says
// only that it started. Other searches run in place, a whole telephone number with SortMatches.
bool TCustomerList::RunQuickSearch(const TQuickSearchInput &input)
{
    const SqlCondition condition = QuickSearchCondition(input, m_settings.search);
    if (m_backgroundSearch && QuickSearchScansTable(input)) {
        return startSearch(condition);
    }
    return runListing(condition, std::nullopt, 0, true,
        IsWholePhoneNumber(input.tel) ? Plan::SortMatches : Plan::Default);
}

// Lists the customers of an index tab. The search tab and numbers outside the range list nothing
// and return true.
bool TCustomerList::SelectIndexTab(int tab, const QString &secondColumnField)
{
    if (tab == kTabSearch || tab < 0 || tab >= kIndexTabCount) {
        return true;
    }
    ClearQuickSearch();
    bool ok = true;
    if (tab == kTabAll) {
        ok = RunQuery(SqlCondition {}, std::nullopt, 0, true);
    } else if (tab == kTabMaxList) {
        // Set before the query, which gets no condition: with one, runListing() would switch to
        // kTabSearch and listOptions() would lose the caption.
        m_tab = kTabMaxList;
        ok = RunQuery(std::nullopt, std::nullopt, 0, true);
    } else {
        ok = RunQuery(IndexTabCondition(tab, secondColumnField), std::nullopt, 0, true);
    }
    // The tab's own listing keeps the tab selected.
    m_tab = tab;
    return ok;
}

bool TCustomerList::SortByColumn(const QString &field)
{
    if (field.size() <= 2 || field == TListRowSet::maskColumnName()) {
        return false;
    }
    const QString order = SortClause(m_sort, field);
    if (order.isEmpty()) {
        return false;
    }
    return RunQuery(std::nullopt, order, 0, true);
}

QString TCustomerList::currentOid() const
{
    return m_rows->currentRow() < 0 ? QString() : m_rows->fieldText(QStringLiteral("OID"));
}

// New rows go to the end if the settings say so or the list is empty, otherwise before the current
// row. A closed row set is opened first, by appendNewRow().
bool TCustomerList::NewRow()
{
    if (!m_rows->isOpen()) {
        return appendNewRow();
    }
    return m_settings.newRowsAtEnd || m_rows->isEmpty() ? m_rows->append() : m_rows->insert();
}

// The current row is copied before insert() makes the new one current. If StoreCopyBuffer() had
// nothing to copy, the new row is still made, with its defaults alone.
bool TCustomerList::CopyAsNew()
{
    const bool copied = StoreCopyBuffer(*m_rows, m_carry);
    if (!(m_rows->isOpen() ? m_rows->insert() : appendNewRow())) {
        return false;
    }
    if (copied) {
        ApplyCopyBuffer(m_carry, *m_rows);
    }
    return true;
}

QString TCustomerList::HomePageAddress() const
{
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return {};
    }
    const QString page = m_rows->fieldText(QStringLiteral("HPAGE")).trimmed();
    return page.size() < 6 ? QString() : WebAddress(page);
}

bool TCustomerList::HasMailAddress() const
{
    return !m_rows->isEmpty() && m_rows->currentRow() >= 0
        && m_rows->fieldText(QStringLiteral("EMAIL")).trimmed().size() >= 6;
}

// Writes SELEC by SQL for this one key, so the post hooks stay out of it and the row keeps its
// USERID and OFFICEID. The listing is then read again to show the mark; an error there is returned
// in place of the update's result.
TDbWriteResult TCustomerList::ToggleMark()
{
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return {};
    }
    const QString value = ToggledMark(m_rows->fieldText(QStringLiteral("SELEC")));
    TDbWriteResult r = UpdateRows(m_ctx, kTable, { QStringLiteral("SET SELEC = ?"), { value } },
        { QStringLiteral("OID = ?"), { currentOid() } });
    if (r.ok()) {
        try {
            m_rows->requery();
        } catch (const db::Error &e) {
            return TDbWriteResult::failure(e);
        }
    }
    return r;
}

// The row set may have loaded only part of the listing, so the rest is fetched before the keys are
// taken.
QStringList TCustomerList::listedKeys()
{
    m_rows->fetchAll();
    QStringList keys;
    keys.reserve(m_rows->rowCount());
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        keys << m_rows->key(r);
    }
    return keys;
}

// A limited listing is marked by its keys, because the condition reaches further: with 500 of
// 1,200 matches listed, it would mark all 1,200. The result returned is that of the write, not of
// the listing read afterwards.
TDbWriteResult TCustomerList::MarkAll(bool mark)
{
    const QString value = mark ? text(kMarkText) : QString();
    const TDbWriteResult r = isListingLimited()
        ? SetMarkByKeys(m_ctx, listedKeys(), value)
        : UpdateFieldValue(m_ctx, kTable, m_query.condition(), value, QStringLiteral("SELEC"));
    RunQuery(std::nullopt, std::nullopt, m_query.rowLimit(), true);
    return r;
}

bool TCustomerList::DeleteCurrent()
{
    return !m_rows->isEmpty() && m_rows->remove();
}

// The list is read again even after a failed delete, which also empties the selection.
TDbWriteResult TCustomerList::DeleteSelected()
{
    if (m_selection.isEmpty()) {
        return {};
    }
    const TDbWriteResult r = DeleteByKeys(m_ctx, m_selection.keys());
    RunQuery(std::nullopt, std::nullopt, 0, true);
    return r;
}

// The max-list tab with a row count in its caption is refused before anything is deleted. Other
// limited listings are deleted by key, as in MarkAll(), so rows beyond the limit are kept.
TDbWriteResult TCustomerList::DeleteAllListed()
{
    if (m_tab == kTabMaxList && MaxListRowCount(m_settings.maxListCaption) > 0) {
        return TDbWriteResult::denied(text(kMsgPartialListDelete));
    }
    const TDbWriteResult r = isListingLimited() ? DeleteByKeys(m_ctx, listedKeys())
                                                : DeleteRows(m_ctx, kTable, m_query.condition());
    RunQuery(std::nullopt, std::nullopt, 0, true);
    return r;
}

TListStatement TCustomerList::CashStatement(const QString &oid)
{
    return { QStringLiteral("SELECT * FROM CASH WHERE ADDROID = ? ORDER BY INOUTDAY"), { oid } };
}

TListStatement TCustomerList::CallStatement(const QString &oid)
{
    return { QStringLiteral(
                 "SELECT OID, USERID, OFFICEID, SUBAL, NAME, GUBUN, STATE, OFFICE, DOC, TELNO, ADDROID, "
                 "CIDOID, CSTIME FROM CTI WHERE ADDROID = ? ORDER BY CSTIME"),
        { oid } };
}

// ---- calls -------------------------------------------------------------------------

TCustomerList::CallAction TCustomerList::SeekByPhone(const QString &number)
{
    // An open editor may be working on these same rows, so the listing is left alone.
    if (m_editor && m_editor->isOpen()) {
        return CallAction::EditorIsOpen;
    }
    ClearQuickSearch();
    TQuickSearchInput in;
    in.tel = FormatPhone(number, m_settings.search.telAutoform).trimmed();
    // The caller's answer depends on the listing: always in place.
    runListing(QuickSearchCondition(in, m_settings.search), std::nullopt, 0, true,
        IsWholePhoneNumber(in.tel) ? Plan::SortMatches : Plan::Default);
    return m_rows->isEmpty() ? CallAction::OfferNewRecord : CallAction::EditNow;
}

TCustomerList::CallAction TCustomerList::ShowCustomerByOid(const QString &oid)
{
    // The caller is shown whatever the user's access mode would list; one
    // row by its key needs no order.
    runListing(SqlCondition { QStringLiteral("OID = ?"), { oid } }, std::nullopt, 0, false, Plan::ByKey);
    return m_rows->isEmpty() ? CallAction::None : CallAction::EditLater;
}

bool TCustomerList::appendNewRow()
{
    // A closed set has no row set columns to fill. The query by a key meant to match nobody opens
    // it without listing customers; its condition also makes this a search listing.
    if (!m_rows->isOpen()) {
        RunQuery(
            SqlCondition { QStringLiteral("OID = ?"), { QStringLiteral("_NULL_") } }, std::nullopt, 0, true);
    }
    return m_rows->append();
}

// The number is padded to four digits, so a counter of 12 gives 미확인_0012; from 10000 on the name
// simply grows longer.
QString TCustomerList::nextUnknownName()
{
    ++m_newCallers;
    return QStringLiteral("미확인_%1").arg(m_newCallers, 4, 10, QLatin1Char('0'));
}

// A row needs a name or a company to pass onBeforePost(), so the name falls back from the HPHONE
// digits to those of TEL3 and then to a made-up one. The caller's TEL3 is stored in the row's
// TEL2.
TCustomerList::CallAction TCustomerList::NewCustomerFromCallInfo(
    const QString &callNumber, const TListCaller &caller)
{
    if (!appendNewRow()) {
        return CallAction::None;
    }
    QString name = PhoneDigits(caller.HPHONE);
    if (name.isEmpty()) {
        name = PhoneDigits(caller.TEL3);
    }
    if (name.isEmpty()) {
        name = nextUnknownName();
    }
    m_rows->setField(QStringLiteral("NAME"), name);
    m_rows->setField(QStringLiteral("HPHONE"), caller.HPHONE);
    m_rows->setField(QStringLiteral("TEL2"), caller.TEL3);
    // A number of 6 characters or fewer sets no call link. currentOid() is the key that
    // onNewRecord() gave the new row.
    if (callNumber.trimmed().size() > 6) {
        m_carry.setCallLink(callNumber, currentOid());
    }
    return CallAction::EditLater;
}

TCustomerList::CallAction TCustomerList::NewCustomerFromCall(const QString &callNumber)
{
    if (!appendNewRow()) {
        return CallAction::None;
    }
    QString name = PhoneDigits(callNumber);
    if (name.isEmpty()) {
        name = nextUnknownName();
    }
    m_rows->setField(QStringLiteral("NAME"), name);
    // The number is stored as it came. "01012345678" goes to HPHONE, "0212345678" to TEL2; a
    // single character fills no telephone column.
    if (callNumber.size() >= 2) {
        m_rows->setField(
            callNumber.startsWith(QLatin1String("01")) ? QStringLiteral("HPHONE") : QStringLiteral("TEL2"),
            callNumber);
    }
    if (callNumber.trimmed().size() > 6) {
        m_carry.setCallLink(callNumber, currentOid());
    }
    return CallAction::EditLater;
}
