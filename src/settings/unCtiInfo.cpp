#include "unCtiInfo.h"

#include "unSettingsTable.h"

namespace
{

using R = TCtiInfo;
constexpr char kCti[] = "CTI_INFO";

QString bellFile(const TSettingsContext &ctx, const R &)
{
    return ctx.programPath(QStringLiteral("System/cti_bell_00.wav"));
}

QString unknownBellFile(const TSettingsContext &ctx, const R &)
{
    return ctx.programPath(QStringLiteral("System/cti_bell_03.wav"));
}

QString recordingFolder(const TSettingsContext &ctx, const R &)
{
    return ctx.programPath(QStringLiteral("Data_Voice"));
}

// In the order the keys stand in the file.
const TSettingKey<R> kKeys[] = {
    IntKey<R>(kCti, "autorun", &R::autorun, 0),
    IntKey<R>(kCti, "auto_recording", &R::auto_recording, 0),
    IntKey<R>(kCti, "cti_popup_mode", &R::cti_popup_mode, 1),
    IntKey<R>(kCti, "cti_is_in2in_skip", &R::cti_is_in2in_skip, 1),
    IntKey<R>(kCti, "is_info_save", &R::is_info_save, 0),
    IntKey<R>(kCti, "cti_is_memory", &R::cti_is_memory, 0),
    IntKey<R>(kCti, "top_show", &R::top_show, 1),
    IntKey<R>(kCti, "device_offset", &R::device_offset, 0),
    IntKey<R>(kCti, "device_offset_out", &R::device_offset_out, 0),
    TextKey<R>(kCti, "com_port", &R::com_port, u"", 256),
    TextKey<R>(kCti, "cti_device_in_model", &R::cti_device_in_model, u"NO", 40),
    TextKey<R>(kCti, "com_port_out", &R::com_port_out, u"", 256),
    TextKey<R>(kCti, "cti_device_out_model", &R::cti_device_out_model, u"NO", 40),
    TextKey<R>(kCti, "cti_keyphoneno", &R::cti_keyphoneno, u"", 22),
    TextKey<R>(kCti, "cti_prenum", &R::cti_prenum, u"", 8),
    IntKey<R>(kCti, "dtmf_gain", &R::dtmf_gain, 99),
    IntKey<R>(kCti, "reflash_time", &R::reflash_time, 5),
    IntKey<R>(kCti, "view_time", &R::view_time, 12),
    IntKey<R>(kCti, "dial_ontime", &R::dial_ontime, 99),
    IntKey<R>(kCti, "dial_offtime", &R::dial_offtime, 99),
    IntKey<R>(kCti, "reflash_time_out", &R::reflash_time_out, 5),
    IntKey<R>(kCti, "dial_ontime_out", &R::dial_ontime_out, 99),
    IntKey<R>(kCti, "dial_offtime_out", &R::dial_offtime_out, 99),
    IntKey<R>(kCti, "maninfo_mode", &R::maninfo_mode, 0),
    IntKey<R>(kCti, "cti_keyphone_cid_mode", &R::cti_keyphone_cid_mode, 1),
    TextKey<R>(kCti, "cti_connect_sound_file", &R::cti_connect_sound_file, &bellFile, 255),
    TextKey<R>(kCti, "cti_connect_sound_file2", &R::cti_connect_sound_file2, &unknownBellFile, 255),
    IntKey<R>(kCti, "cti_connect_sound", &R::cti_connect_sound, 0),
    TextKey<R>(kCti, "rec_path", &R::rec_path, &recordingFolder, 255),
    IntKey<R>(kCti, "is_autoip", &R::is_autoip, 0),
    IntKey<R>(kCti, "android_outgoing_noanswer_sec", &R::android_outgoing_noanswer_sec, 40),
};

} // namespace

QString CtiIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("cti.ini"));
}

void LoadCtiInfo(TCtiInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(CtiIniPath(ctx));
    LoadSettings<R>(ini, kKeys, info, ctx);
}

bool SaveCtiInfo(const TCtiInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(CtiIniPath(ctx));
    SaveSettings<R>(ini, kKeys, info);
    return ini.updateFile();
}
