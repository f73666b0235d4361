// The customer page's small commands: the call and recording buttons, the
// message, fax, web-mail, home-page and map buttons beside the fields, the
// category, honorific and group pickers, and the customer photo and folder
// buttons. Every command that changes the row needs WRITEOK.
#include "dbRowSetBinder.h"
#include "unEditdata.h"

#include "unCustomerActions.h"
#include "unCustomerList.h"
#include "unListdata.h"
#include "unDialService.h"
#include "unFormHelpers.h"
#include "unMapPages.h"
#include "unMessageService.h"
#include "unListSettings.h"
#include "unPaths.h"
#include "unSubfunction.h"
#include "unCodepage.h"
#include "unItems.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Reads the text as Latin-1, which is enough for column and object names in plain ASCII. Korean
// text must not go through here; it uses QStringLiteral or a UTF-16 literal.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// The button is made without a parent; adding it to the layout of a widget gives it an owner.
// Without a hint the tip repeats the button's text.
QToolButton *Tool(const char *name, const QString &text, const QString &hint = {})
{
    auto *b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    return b;
}

// Beside a field boxed in its own row.
void PutBeside(QWidget *field, QWidget *button)
{
    // Adding to the layout of the field's box also makes the box the button's parent. A null
    // field, for a column the form does not show, is passed over.
    if (field && field->parentWidget() && field->parentWidget()->layout()) {
        field->parentWidget()->layout()->addWidget(button);
    }
}
} // namespace

// ---- the call and recording buttons --------------------------------------------

QWidget *TfrmEditdata::buildCallPanel()
{
    // The three buttons go into m_buttons under their object names. ShowCallButtons uses pnCti and
    // these entries without a null check, so this has to run before it.
    pnCti = new QWidget;
    pnCti->setObjectName(S("pnCti"));
    auto *h = new QHBoxLayout(pnCti);
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, text] : { std::pair { "sbHangup", u"전화걸기" }, std::pair { "sbRecord", u"녹취" },
             std::pair { "sbStop", u"멈춤" } }) {
        auto *b = new QPushButton(QString::fromUtf16(text));
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default by default, so Enter in a field could
        // otherwise dial or start a recording.
        b->setAutoDefault(false);
        m_buttons[QLatin1String(name)] = b;
        h->addWidget(b);
    }
    connect(m_buttons[S("sbHangup")], &QPushButton::clicked, this, &TfrmEditdata::sbHangupClick);
    connect(m_buttons[S("sbRecord")], &QPushButton::clicked, this, &TfrmEditdata::sbRecordClick);
    connect(m_buttons[S("sbStop")], &QPushButton::clicked, this, &TfrmEditdata::sbStopClick);
    return pnCti;
}

// CallButtonsFor decides what is shown from the two device settings, the service's model and its
// record flag; without a service these last two count as 0 and false. What is enabled comes from
// the service itself, through CanDial and CanRecord.
void TfrmEditdata::ShowCallButtons()
{
    IDialService *service = DialService();
    const TCallButtons b = CallButtonsFor(m_env.ctiAutorun, m_env.deviceKind, service ? service->ServerModel() : 0,
        service && service->RecordButtonsShown());
    QPushButton *call = m_buttons[S("sbHangup")];
    const QString picture = QDir(m_env.systemFolder).filePath(b.picture);
    // A missing picture file sets an empty icon, so a picture from an earlier call does not stay
    // on the button.
    call->setIcon(QFileInfo::exists(picture) ? QIcon(picture) : QIcon());
    pnCti->setVisible(b.panel);
    if (!b.panel) {
        return;
    }
    call->setVisible(b.call);
    call->setEnabled(service && service->CanDial());
    // The calls page has its own dial button, looked up by object name; when none is found this
    // step is skipped.
    if (auto *onCallsTab = tabControl<QPushButton>(S("sbHangup_log"))) {
        onCallsTab->setVisible(b.callOnCallsTab);
    }
    if (b.tallPanel) {
        pnWdateinfo->setMinimumHeight(55);
    }
    // Visible and enabled are separate here: the buttons can be shown for a device that cannot
    // record, and then the tip gives the reason.
    const bool canRecord = service && service->CanRecord();
    for (const char *name : { "sbRecord", "sbStop" }) {
        QPushButton *button = m_buttons[QLatin1String(name)];
        button->setVisible(b.record);
        button->setEnabled(canRecord);
        button->setToolTip(canRecord ? button->text() : QStringLiteral("이 장치로는 녹취할 수 없습니다."));
    }
}

// Dials the current customer, in spite of its name; it does not end a call. CanDial is asked again
// because the device may have changed since ShowCallButtons enabled the button. DialCustomer gets
// either a number or an OID, with the other left empty.
void TfrmEditdata::sbHangupClick()
{
    IDialService *service = DialService();
    db::RowSet &rows = m_session->rows();
    if (!service || !service->CanDial() || rows.isEmpty()) {
        return;
    }
    // A row not yet stored has no key the dial pad could read: its number goes instead.
    if (rows.state() == db::RowSet::State::Insert) {
        service->DialCustomer(rows.fieldText(S("HPHONE")).trimmed(), QString());
    } else {
        // A stored row that is being edited also comes here: its OID is passed, not the number now
        // in the form.
        service->DialCustomer(QString(), rows.fieldText(S("OID")).trimmed());
    }
}

void TfrmEditdata::sbRecordClick()
{
    if (IDialService *service = DialService(); service && service->CanRecord()) {
        service->StartRecording();
    }
}

void TfrmEditdata::sbStopClick()
{
    IDialService *service = DialService();
    if (!service || !service->CanRecord()) {
        return;
    }
    // Stops first and reloads afterwards, so that the list is read when the recording has ended.
    // With another page in front nothing is reloaded here.
    service->StopRecording();
    // The finished recording shows in the calls.
    if (currentPage() == TEditPage::Cti) {
        loadCalls();
    }
}

// ---- messages and web links ----------------------------------------------------

void TfrmEditdata::sbSmsClick()
{
    // The last argument of MessageTo tells the two kinds apart: false for a text message here,
    // true for a fax in sbFaxClick.
    db::RowSet &rows = m_session->rows();
    if (IMessageService *messages = MessageService()) {
        messages->MessageTo(this, rows.fieldText(S("NAME")).trimmed(), rows.fieldText(S("HPHONE")).trimmed(), false);
    }
}

void TfrmEditdata::sbFaxClick()
{
    db::RowSet &rows = m_session->rows();
    IMessageService *messages = MessageService();
    if (!messages) {
        return;
    }
    const QString office = rows.fieldText(S("OFFICE")).trimmed();
    // A fax is addressed to the company; the person's name stands in when OFFICE is blank or only
    // spaces.
    messages->MessageTo(this, office.isEmpty() ? rows.fieldText(S("NAME")).trimmed() : office,
        rows.fieldText(S("FAX2")).trimmed(), true);
}

void TfrmEditdata::sbEmailClick()
{
    // The web-mail page of the settings; the customer's address is not handed over.
    if (m_session->rows().fieldText(S("EMAIL")).trimmed().size() >= 6) {
        OpenWebMail(m_env.mailBrowser, m_env.emailUrl);
    }
}

void TfrmEditdata::sbHomepageClick()
{
    const QString page = m_session->rows().fieldText(S("HPAGE")).trimmed();
    if (page.size() < 11) {
        return;
    }
    // One http or https address, handed to the browser as its only argument.
    const QString address = WebAddress(page);
    if (address.isEmpty()) {
        say(QStringLiteral("홈페이지 주소가 올바르지 않습니다: %1").arg(page));
        return;
    }
    OpenWebPage(m_env.homePageBrowser, address);
}

void TfrmEditdata::sbMapClick()
{
    db::RowSet &rows = m_session->rows();
    if (m_env.mapHost.trimmed().isEmpty() || rows.isEmpty()) {
        return;
    }
    // The search uses the home address only; the office address appears just as one of the details
    // listed below.
    const QString address = MapSearchAddress(rows.fieldText(S("ADD11")), rows.fieldText(S("ADD12")));
    // These entries pair by position with the labels below, so a change to one list needs the same
    // change in the other. The third entry of each is HPHONE and "휴대폰". An entry with plus signs
    // puts several columns under one label, as TEL2+TEL3 under "직장전화".
    const QStringList fields { S("NAME"), S("OFFICE+BRANCH+DUTY"), S("HPHONE"), S("TEL1"), S("TEL2+TEL3"),
        S("ADD11+ADD12"), S("ADD21+ADD22"), QString() };
    const QStringList labels { QStringLiteral("이름"), QStringLiteral("회사"), QStringLiteral("휴대폰"),
        QStringLiteral("자택전화"), QStringLiteral("직장전화"), QStringLiteral("자택주소"), QStringLiteral("직장주소"),
        QString() };
    const TMapPageOptions options { m_env.mapHost, {} };
    const TFieldText row = [&rows](const QString &field) { return rows.fieldText(field).trimmed(); };
    if (!WriteMapPages(options, address, row, fields, labels)) {
        say(QStringLiteral("지도 파일을 만들 수 없습니다: %1").arg(MapPageFolder(options)));
        return;
    }
    // The two parts are joined without a separator, so one of them has to bring it.
    const QString frame = MapPageFolder(options) + QLatin1String(kMapFrameFile);
    // The page viewer when it is installed, else the desktop's browser on the file.
    if (!OpenInViewer(QUrl::fromLocalFile(frame).toString(), 1000)
        && !QDesktopServices::openUrl(QUrl::fromLocalFile(frame))) {
        say(QStringLiteral("연결된 프로그램이 없습니다."));
    }
}

// ---- pickers -------------------------------------------------------------------

void TfrmEditdata::sbConcernsClick()
{
    // The picker runs before the row is put into edit state, so a cancelled or unchanged choice
    // leaves no open edit behind. The new groups are only set in the row here; storing them is
    // left to the save.
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite() || rows.isEmpty()) {
        return;
    }
    const QString stored = rows.fieldText(S("CONCERNS"));
    QString names;
    // An empty result counts as no choice, just like a cancel, and the stored groups stay.
    if (!PickConcerns({ S("CONCERNS"), stored }, nullptr, &names) || names.isEmpty() || names == stored) {
        return;
    }
    // A row already being edited or inserted is used as it is. If edit() fails, the reason is
    // shown and the field is not touched.
    if (!rows.isEditing() && !rows.edit()) {
        say(rows.lastFailure());
        return;
    }
    rows.setField(S("CONCERNS"), names);
    ShowCustomerHeader();
}

// The header declares the parameter as int, so the value is cast back to TCustomerTool here. It
// must be one of that enum's values, as the caption actions in buildCustomerActions pass.
void TfrmEditdata::openCustomerTool(int tool)
{
    if (!m_env.isAdmin) {
        return; // the captions do nothing for other users
    }
    OpenCustomerTool(TCustomerTool(tool), this);
    fillLists(); // the relation or honorific list again, whatever the editor did
}

// ---- the customer photo --------------------------------------------------------

QWidget *TfrmEditdata::buildPhotoButtons()
{
    // labPhoto must exist before this runs, since its tip and click action are set at the end.
    auto *box = new QWidget;
    box->setObjectName(S("pnPhoto"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    QToolButton *pick = Tool("sbImg", QStringLiteral("사진"));
    QToolButton *camera = Tool("sbCam", QStringLiteral("캠"), QStringLiteral("캠촬영"));
    QToolButton *clear = Tool("sbPicdel", QStringLiteral("삭제"));
    QToolButton *zoom = Tool("sbPhotozoom", QStringLiteral("확대"), QStringLiteral("확대\r\n출력\r\n편집"));
    QToolButton *folder
        = Tool("sbPhoto_path", QStringLiteral("폴더"), QStringLiteral("고객 \r\n폴더(자료실)\r\n열기"));
    QToolButton *folderOption
        = Tool("sbPhoto_path_option", QStringLiteral("지정"), QStringLiteral("고객\r\n폴더\r\n지정"));
    folderOption->setVisible(bool(m_env.chooseCustomerFolder));
    connect(folderOption, &QToolButton::clicked, this, &TfrmEditdata::sbPhoto_path_optionClick);
    int at = 0;
    for (QToolButton *b : { pick, camera, clear, zoom, folder, folderOption }) {
        b->setAutoRaise(true);
        // Fills three rows column by column: the first three buttons (0 to 2) form the left
        // column, and button 3, the zoom, starts the right one at row 0, column 1.
        grid->addWidget(b, at % 3, at / 3);
        ++at;
    }
    // No camera capture in this version.
    camera->setEnabled(false);
    camera->setToolTip(QStringLiteral("이 버전에서는 카메라 촬영을 지원하지 않습니다."));
    m_pickers[S("PICTURE")] = pick;
    // The map holds one widget per key, so the delete button gets a second key of its own.
    // "PICTURE-" is not a column name.
    m_pickers[S("PICTURE-")] = clear;
    // clicked carries a bool where sbImgClick takes a file name, so the lambda calls it with the
    // empty default, which opens the file dialog.
    connect(pick, &QToolButton::clicked, this, [this] { sbImgClick(); });
    connect(clear, &QToolButton::clicked, this, &TfrmEditdata::sbPicdelClick);
    connect(zoom, &QToolButton::clicked, this, &TfrmEditdata::sbPhotozoomClick);
    connect(folder, &QToolButton::clicked, this, &TfrmEditdata::sbPhoto_pathClick);
    labPhoto->setToolTip(QStringLiteral("확대=클릭"));
    // A QLabel has no clicked signal; the event filter and the entry in m_clickActions take its
    // place.
    labPhoto->installEventFilter(this);
    m_clickActions[labPhoto] = [this] { sbPhotozoomClick(); };
    return box;
}

// The photo is taken in first, because the row stores the stem AddFromFile returns and not a path;
// PhotoFile turns the stem back into a file. If that fails, the row is unchanged. The customer's
// name is required since AddFromFile is given it.
void TfrmEditdata::sbImgClick(const QString &file)
{
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite()) {
        return;
    }
    const QString name = rows.fieldText(S("NAME")).trimmed();
    if (name.isEmpty()) {
        say(QStringLiteral("이름을 먼져 입력하셔야 합니다."));
        return;
    }
    QString picked = file;
    if (picked.isEmpty()) {
        // The empty test is needed beside exists(): a QDir with an empty path means the current
        // directory, which does exist.
        const QString start = QDir(m_env.lastPhotoFolder).exists() && !m_env.lastPhotoFolder.isEmpty()
            ? m_env.lastPhotoFolder
            : DefaultPickFolder();
        picked = QFileDialog::getOpenFileName(
            this, QStringLiteral("사진 선택( *.JPG )"), start, QStringLiteral("JPEG Image File (*.jpg *.jpeg *.JPG)"));
        if (picked.isEmpty()) {
            return;
        }
    }
    const std::optional<QString> stem = m_photo->AddFromFile(picked, name);
    if (!stem) {
        say(m_photo->lastError());
        return;
    }
    if (!rows.isEditing() && !(rows.isEmpty() ? rows.append() : rows.edit())) {
        say(rows.lastFailure());
        return;
    }
    // The old small copy goes only once the row is stored with the new photo.
    const QString old = rows.fieldText(S("PICTURE")).trimmed();
    // Only the first replaced stem is kept. With a stored, choosing b and then c leaves a here,
    // the photo the row goes back to on cancel.
    if (m_replacedPhoto.isEmpty()) {
        m_replacedPhoto = old;
    }
    rows.setField(S("PICTURE"), *stem);
    ShowCustomerHeader();
    m_env.lastPhotoFolder = QFileInfo(picked).absolutePath();
    if (m_env.saveLastPhotoFolder) {
        m_env.saveLastPhotoFolder(m_env.lastPhotoFolder);
    }
    const QString oid = rows.fieldText(S("OID")).trimmed();
    // A new customer may have no OID yet, and then no photo row is added, as there is no key to
    // add it under.
    if (!oid.isEmpty()) {
        m_photo->AddPhotoRow(oid, m_photo->PhotoFile(*stem));
    }
}

// Only empties the field and notes the old stem; no file is removed here. photoRowSettled does
// that after the save, so a cancel brings the photo back whole.
void TfrmEditdata::sbPicdelClick()
{
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite() || rows.isEmpty() || rows.fieldText(S("PICTURE")).trimmed().isEmpty()) {
        return;
    }
    if (!ask(QStringLiteral("등록된 사진 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구 할 수 없습니다."))) {
        return;
    }
    if (!rows.isEditing() && !rows.edit()) {
        say(rows.lastFailure());
        return;
    }
    if (m_replacedPhoto.isEmpty()) {
        m_replacedPhoto = rows.fieldText(S("PICTURE")).trimmed();
    }
    rows.setField(S("PICTURE"), QString());
    ShowCustomerHeader();
}

// Meant for the moment after a save or cancel; while the row is still being edited it does
// nothing. The field tells the two apart: with a replaced by b, a save leaves b in PICTURE and the
// small copy of a is dropped, while a cancel restores a and nothing is dropped.
void TfrmEditdata::photoRowSettled()
{
    db::RowSet &rows = m_session->rows();
    if (m_replacedPhoto.isEmpty() || rows.isEditing()) {
        return;
    }
    // Stored without the old photo: its small copy goes. Cancelled: it stays.
    const QString replaced = m_replacedPhoto;
    // Cleared on both paths, hence the local copy above, so that the next edit notes its own old
    // photo.
    m_replacedPhoto.clear();
    if (rows.fieldText(S("PICTURE")).trimmed() != replaced) {
        m_photo->DropSmallCopy(replaced);
    }
    ShowCustomerHeader();
}

void TfrmEditdata::sbPhotozoomClick()
{
    const QString file = m_photo->PhotoFile(m_session->rows().fieldText(S("PICTURE")).trimmed());
    // No photo, a missing file and an unreadable one all end as a null image and give the same
    // message.
    const QImage picture = file.isEmpty() ? QImage() : QImage(file);
    if (picture.isNull()) {
        say(QStringLiteral("선택된 이미지 자료가 없습니다."));
        return;
    }
    OpenImageCopy(picture);
}

void TfrmEditdata::sbPhoto_pathClick()
{
    // Tries the customer's own folder, then the default customer folder, then DefaultPickFolder. A
    // PICPATH that no longer exists is treated like an empty one, and the row is not changed.
    const QString own = m_session->rows().fieldText(S("PICPATH")).trimmed();
    QString folder = own;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = m_env.defaultCustomerFolder.trimmed();
    }
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = DefaultPickFolder();
    }
    // The path is made absolute because a file URL built from a relative one would not point to
    // the folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(folder).absolutePath()))) {
        say(QStringLiteral("연결된 프로그램이 없습니다."));
    }
}

// ---- wiring --------------------------------------------------------------------

void TfrmEditdata::buildCustomerActions()
{
    // Needs the fields, captions and ADD11 picker built beforehand, because the new buttons are
    // placed beside them. Whether messaging is available is asked once here, for both the text and
    // fax buttons.
    const bool messaging = MessageService() != nullptr;
    QToolButton *sms = Tool("sbSms", QStringLiteral("문자"), QStringLiteral("휴대폰\r\n문자발송"));
    QToolButton *fax = Tool("sbFax", QStringLiteral("FAX"), QStringLiteral("FAX\r\n보내기"));
    QToolButton *mail = Tool("sbEmail", QStringLiteral(" 메일"));
    QToolButton *home = Tool("sbHomepage", QStringLiteral(" 홈피"));
    QToolButton *map = Tool("sbMap", QStringLiteral("지도"), QStringLiteral("지도 위치 검색"));
    sms->setEnabled(messaging);
    fax->setEnabled(messaging);
    map->setEnabled(!m_env.mapHost.trimmed().isEmpty());
    PutBeside(m_fields[S("HPHONE")], sms);
    PutBeside(m_fields[S("FAX2")], fax);
    PutBeside(m_fields[S("EMAIL")], mail);
    PutBeside(m_fields[S("HPAGE")], home);
    // find is used because operator[] would add a null entry to m_pickers when there is no such
    // picker.
    if (auto it = m_pickers.find(S("ADD11")); it != m_pickers.end()) {
        PutBeside(it->second, map);
    }
    connect(sms, &QToolButton::clicked, this, &TfrmEditdata::sbSmsClick);
    connect(fax, &QToolButton::clicked, this, &TfrmEditdata::sbFaxClick);
    connect(mail, &QToolButton::clicked, this, &TfrmEditdata::sbEmailClick);
    connect(home, &QToolButton::clicked, this, &TfrmEditdata::sbHomepageClick);
    connect(map, &QToolButton::clicked, this, &TfrmEditdata::sbMapClick);

    // The groups beside their label.
    QToolButton *groups = Tool("sbConcerns", QStringLiteral("복수 그룹"));
    if (auto *header = findChild<QHBoxLayout *>(S("pnHeader"))) {
        header->addWidget(groups);
    }
    m_pickers[S("CONCERNS")] = groups;
    connect(groups, &QToolButton::clicked, this, &TfrmEditdata::sbConcernsClick);

    // The relation and honorific captions open their editors.
    for (const auto &[column, tool] : { std::pair { "CONCERN1", TCustomerTool::Relations },
             std::pair { "CONCERN2", TCustomerTool::Relations }, std::pair { "JONCHING", TCustomerTool::Honorifics } }) {
        QLabel *caption = m_captions[QLatin1String(column)];
        caption->installEventFilter(this);
        // The hand cursor shows only where a click has an effect. The action is registered for
        // every user, and openCustomerTool itself turns away those who are not administrators.
        if (m_env.isAdmin && HasCustomerTool(tool)) {
            caption->setCursor(Qt::PointingHandCursor);
        }
        // The init-capture copies the value, since C++17 does not allow a structured binding to be
        // captured by name and the loop variable is gone when the click comes.
        m_clickActions[caption] = [this, tool = tool] { openCustomerTool(int(tool)); };
    }
    // Comes last so that the rights are applied with the groups button already in m_pickers.
    applyRights();
}
