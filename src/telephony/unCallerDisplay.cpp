/*
 * Prepares what the caller pop-up shows and where it stands, without drawing anything itself.
 * LoadCtiPopupSettings joins settings already loaded with fonts and a sound read from the ini
 * file, and CallerPanelView turns a call record into texts and colours. CallMiniStart places a
 * small panel, and repeated calls of CallMiniTick then move that place until it has left the work
 * area. The rest picks a photo, a closing time and a ring-cancel command, and tells which windows
 * are open.
 */
#include "unCallerDisplay.h"

#include "unDm.h"
#include "unIniFile.h"

#include <QFileInfo>

namespace
{

const QString kSection = QStringLiteral("CTI_INFO");

// Repairs stored values: a blank family or a size below 1 falls back to the default, and only
// exactly 1 means bold.
TPopupFont makeFont(const QString &family, int size, int bold, int defaultSize)
{
    return TPopupFont { family.trimmed().isEmpty() ? QStringLiteral("새굴림") : family.trimmed(),
        size >= 1 ? size : defaultSize, bold == 1 };
}

// A stored relative path is taken from the program folder.
QString programFile(const QString &stored, const TSettingsContext &ctx)
{
    QString path = stored.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty stays empty instead of becoming the program folder, so the caller can tell that
    // nothing was set and choose its default.
    if (path.isEmpty()) {
        return {};
    }
    return QFileInfo(path).isAbsolute() ? path : ctx.programPath(path);
}

} // namespace

TPopupFont TCtiPopupSettings::mainFont() const
{
    return makeFont(view_main_fontname, view_main_fontsize, view_main_fontbold, 22);
}

TPopupFont TCtiPopupSettings::subFont() const
{
    return makeFont(view_sub_fontname, view_sub_fontsize, view_sub_fontbold, 9);
}

TCtiPopupSettings LoadCtiPopupSettings(const TCtiInfo &cti, const TSettingsContext &ctx)
{
    TCtiPopupSettings s;
    s.top_show = cti.top_show;
    s.view_time = cti.view_time;
    s.cti_connect_sound = cti.cti_connect_sound;
    s.device_offset = cti.device_offset;
    s.device_offset_out = cti.device_offset_out;

    const TIniFile ini(CtiIniPath(ctx));
    // Each read passes the field's present value as the default, so a missing key leaves the
    // struct's own initial value in place.
    s.view_main_fontname
        = ini.readString(kSection, QStringLiteral("view_main_fontname"), s.view_main_fontname);
    s.view_main_fontsize
        = ini.readInteger(kSection, QStringLiteral("view_main_fontsize"), s.view_main_fontsize);
    s.view_main_fontbold
        = ini.readInteger(kSection, QStringLiteral("view_main_fontbold"), s.view_main_fontbold);
    s.view_sub_fontname = ini.readString(kSection, QStringLiteral("view_sub_fontname"), s.view_sub_fontname);
    s.view_sub_fontsize = ini.readInteger(kSection, QStringLiteral("view_sub_fontsize"), s.view_sub_fontsize);
    s.view_sub_fontbold = ini.readInteger(kSection, QStringLiteral("view_sub_fontbold"), s.view_sub_fontbold);
    const QString sound
        = programFile(ini.readString(kSection, QStringLiteral("cti_connect_sound2_file")), ctx);
    s.cti_connect_sound2_file
        = sound.isEmpty() ? ctx.programPath(QStringLiteral("System/cti_dingdong_00.wav")) : sound;
    return s;
}

int PopupCloseInterval(int viewTimeSeconds)
{
    // A day at most: the product of a mistyped value must not overflow.
    constexpr int kMaxSeconds = 24 * 60 * 60;
    if (viewTimeSeconds <= 0) {
        return 0;
    }
    // 30 seconds give 30000. The cap gives 86,400,000, which fits a 32-bit int.
    return qMin(viewTimeSeconds, kMaxSeconds) * 1000;
}

QString FurtherCustomersText(const QStringList &further)
{
    // The list holds only the customers beyond the one shown, so its size is the number to print:
    // three entries give "(외 3명)".
    return further.isEmpty() ? QString() : QStringLiteral("(외 %1명)").arg(further.size());
}

QString CallerPhotoFile(const QString &photoFolder, const QString &picture, const TSettingsContext &ctx)
{
    QString name = picture.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the last part of the stored path counts, so "a\b\77" is looked up as "77" in
    // photoFolder. A bare ".." survives this step, hence the test below.
    name = QFileInfo(name).fileName();
    if (!name.isEmpty() && name != QLatin1String("..") && !photoFolder.trimmed().isEmpty()) {
        QString folder = photoFolder.trimmed();
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder.append(QLatin1Char('/'));
        }
        // The extension is appended, so the picture must be stored without one. Both spellings are
        // tried because some file systems tell upper case from lower.
        for (const QLatin1String ext : { QLatin1String(".JPG"), QLatin1String(".jpg") }) {
            const QString file = folder + name + ext;
            if (QFileInfo(file).isFile()) {
                return file;
            }
        }
    }
    const QString fallback = ctx.programPath(QStringLiteral("System/NoPicture.JPG"));
    // An empty result means that not even the substitute picture exists.
    return QFileInfo(fallback).isFile() ? fallback : QString();
}

TCallerPanelView CallerPanelView(const QString &direction, const TCallRecord &r, const QDateTime &now)
{
    TCallerPanelView v;
    v.labTel = r.TELNO;
    v.labName = r.NAME;
    v.labOffice = r.OFFICE;
    v.labDamdang = r.DDNAME;
    v.labTrunktitle = r.TrunkTitle;
    v.labDoc = r.TrunkTitle;
    v.labMode = r.SUBAL;
    v.labName2 = r.NAME;
    v.labOffice2 = r.OFFICE;
    v.labConcern1 = r.CONCERN1;
    v.labConcern2 = r.CONCERN2;
    v.telItem = r.TELNO;
    v.labCti_time = now.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    v.labCti_tel = r.TELNO;
    v.labCti_name = r.NAME;
    v.labCti_office = r.OFFICE;
    // A call belongs to a known customer exactly when its record carries a customer key; a name
    // alone is not enough, as unknown callers get one too.
    v.registered = !r.ADDROID.trimmed().isEmpty();
    // Only an outgoing call shows its own word. Any other direction is shown as received.
    const bool outgoing = direction == QString::fromUtf16(kDirOutgoing);
    if (v.registered) {
        v.inoutText = outgoing ? direction : QStringLiteral("수신");
        v.inoutColor = kRegisteredColor;
        v.nameColor = kAqua;
        v.labCti_doc = QStringLiteral("%1 / %2").arg(r.CONCERN1, r.CONCERN2);
        v.viewCaption = QStringLiteral("고객 정보 확인");
    } else {
        v.inoutText = outgoing ? direction : QStringLiteral("수신(미확인)");
        v.inoutColor = kUnregisteredColor;
        v.nameColor = kWhite;
        v.labCti_doc = QStringLiteral("미등록 고객입니다.");
        v.viewCaption = QStringLiteral("신규 고객 등록");
    }
    // Carries the customer key, which is empty for an unregistered caller.
    v.viewHint = r.ADDROID.trimmed();
    return v;
}

// A count below 1 is taken as 1. In a work area of 1920 x 1040 at 0,0, a 300 x 100 panel with two
// open gets left 1620, top 840 and slide 740.
TCallMiniPlace CallMiniStart(const QRect &workArea, QSize panel, int openCount)
{
    TCallMiniPlace p;
    p.left = workArea.x() + workArea.width() - panel.width();
    // Stacked from the bottom of the work area, so the task bar never hides one.
    p.top = workArea.y() + workArea.height() - qMax(1, openCount) * panel.height();
    p.slide = p.top - panel.height();
    return p;
}

bool CallMiniTick(TCallMiniPlace &place, const QRect &workArea)
{
    if (workArea.y() + workArea.height() < place.top) {
        return false;
    }
    // slide starts one panel height above top, which makes the panel wait before it sinks. From
    // slide 740 and top 840, fifty ticks only bring slide level; the 51st moves top to 842. False
    // comes once top lies below the work area.
    place.slide += 2;
    if (place.slide > place.top) {
        place.top = place.slide;
    }
    return true;
}

std::optional<TRingCancelCommand> RingCancelCommand(int deviceOffset, int deviceOffsetOut)
{
    // Tested first, so device kind 7 gets this command whatever the outgoing device is.
    if (deviceOffset == 7) {
        return TRingCancelCommand { false, ' ', 'F' };
    }
    // The box adapter sends only while the device kind is a serial box.
    if (deviceOffsetOut == 1 && deviceOffset == 3) {
        return TRingCancelCommand { true, '1', 'F' };
    }
    return std::nullopt;
}

bool TDmWindowState::IsInTray() const
{
    // Without a callback the window counts as not in the tray.
    return m_inTray ? m_inTray() : false;
}

bool TDmWindowState::IsListOpen() const
{
    // Dm is tested first because it can be null; the list then counts as closed.
    return Dm && !Dm->ListForm.isNull();
}

bool TDmWindowState::IsEditorOpen() const
{
    return Dm && !Dm->EditForm.isNull();
}

bool TDmWindowState::IsNewCallerFormOpen() const
{
    return Dm && !Dm->CtiNewForm.isNull();
}
