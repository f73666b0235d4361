/*
 * Moves the telephony settings between records and two ini files by way of key tables, where an
 * entry ties a section and key name to a record field, a default and a width. A default is either
 * a literal or a small function, called during the load, that can look at the settings context and
 * at the record as filled so far. LoadCtiInfo first reads the exchange defaults into a local
 * record and publishes it through g_defaults, so that these functions can reach it while the main
 * table loads. Saving walks the same tables, opens the file anew and reports the result of the
 * final updateFile.
 */
#include "unCtiInfo.h"

#include "unSettingsTable.h"

#include <QFileInfo>

namespace
{

using R = TCtiInfo;
using D = TCtiDefaultInfo;
// Section names. CTI_INFO is used in both files: it holds the main keys of cti.ini and also the
// keys of the defaults file, so changing this constant moves both.
constexpr char kCti[] = "CTI_INFO";
constexpr char kLg[] = "LG_INFO";
constexpr char kMoim[] = "MOIMSTONE_INFO";
constexpr char kTransfer[] = "TRANSFER_INFO";

// The defaults file of the load in progress (main thread only).
const D *g_defaults = nullptr;
// Falls back to an empty record when no load is in progress, so a default function does not
// dereference null. That record still has its member initialisers: cti_is_rec_ftp_downpath is 1
// there, while the texts are empty.
const D &defaults()
{
    // Static because a reference to it is returned and must outlive the call.
    static const D none;
    return g_defaults ? *g_defaults : none;
}

// Converts a port kept as text in the defaults record to the int that TCtiInfo holds. Outer blanks
// are dropped, so " 5038 " gives 5038; an empty text, letters or a number too large for int give
// 0.
int portNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Default functions share one signature because the tables hold pointers to them. The paths are
// functions and not literals because they depend on the program folder, which is known only from
// the context of the load.
QString bellFile(const TSettingsContext &ctx, const R &) { return ctx.programPath(QStringLiteral("System/cti_bell_00.wav")); }
QString unknownBellFile(const TSettingsContext &ctx, const R &) { return ctx.programPath(QStringLiteral("System/cti_bell_03.wav")); }
QString readyBellFile(const TSettingsContext &ctx, const R &) { return ctx.programPath(QStringLiteral("System/cti_dingdong_00.wav")); }
QString recordingFolder(const TSettingsContext &ctx, const R &) { return ctx.programPath(QStringLiteral("Data_Voice")); }
// The name is appended directly to programFolder, without a separator, so the folder text has to
// end in one to give a usable path.
QString recordPlayer(const TSettingsContext &ctx, const R &) { return ctx.programFolder + QStringLiteral("Hearbox.exe"); }
// A file that holds only intel_tail keeps its value.
QString intelTail(const TSettingsContext &, const R &r) { return r.intel_tail; }
// Recording defaults to off (0) when the check file exists and to on (1) when it does not. This
// only decides the default: a cti_use_record stored in cti.ini takes precedence.
int useRecord(const TSettingsContext &ctx, const R &)
{
    return QFileInfo::exists(ctx.programPath(QStringLiteral("System/CTI_RECORDABLE_CHECK"))) ? 0 : 1;
}
// Hands back what the field already holds, so it depends on LoadCtiInfo putting the main window's
// top edge there before the table is read. A new caller of LoadSettings with kKeys has to seed
// both position fields as well.
int windowTop(const TSettingsContext &, const R &r) { return r.cti_view_form_position_x; }
int windowLeft(const TSettingsContext &, const R &r) { return r.cti_view_form_position_y; }

// From here on the defaults come from the defaults file through defaults(). They are meaningful
// only while g_defaults is set, that is, during the kKeys load in LoadCtiInfo.
int defIsFtpDown(const TSettingsContext &, const R &) { return defaults().cti_is_rec_ftp_downpath; }
QString defFtpDown(const TSettingsContext &, const R &) { return defaults().cti_rec_ftp_downpath; }
int defIsDirDown(const TSettingsContext &, const R &) { return defaults().cti_is_rec_dir_downpath; }
QString defDirDown(const TSettingsContext &, const R &) { return defaults().cti_rec_dir_downpath; }
QString defVolansPwd(const TSettingsContext &, const R &) { return defaults().volans_password; }
QString defVolansFtpPwd(const TSettingsContext &, const R &) { return defaults().volans_ftp_password; }
QString defPbxId(const TSettingsContext &, const R &) { return defaults().mypbx_id; }
QString defPbxPwd(const TSettingsContext &, const R &) { return defaults().mypbx_password; }
// The defaults record keeps ports as text and TCtiInfo as int, so both IP-PBX ports pass through
// portNumber: the table fallback "5038" becomes 5038.
int defPbxPort(const TSettingsContext &, const R &) { return portNumber(defaults().mypbx_port); }
int defPbxFtpPort(const TSettingsContext &, const R &) { return portNumber(defaults().mypbx_ftp_port); }
QString defPbxFtpId(const TSettingsContext &, const R &) { return defaults().mypbx_ftp_id; }
QString defPbxFtpPwd(const TSettingsContext &, const R &) { return defaults().mypbx_ftp_password; }
// The upload mode does come from the defaults file, as its key is in kDefaultLoadKeys.
int defUploadMode(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_mode; }
// This and the four upload texts below yield empty text during LoadCtiInfo, because
// kDefaultLoadKeys does not fill those fields and the defaults record there is a fresh local one.
QString defUploadDomain(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_domain; }
QString defUploadPort(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_port; }
QString defUploadId(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_id; }
QString defUploadPwd(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_password; }
QString defUploadUrl(const TSettingsContext &, const R &) { return defaults().voip_ftp_upload_url; }
QString defMoimPwd(const TSettingsContext &, const R &) { return defaults().moimstone_password; }

// Short names keep the table rows on one line. S marks the password keys, LO keys are read but not
// written back, and SO keys are written but not read. The values are bit flags and can be
// combined, as in LO | S for cti_mypbx_ftp_pwd.
constexpr unsigned S = kSettingSecret;
constexpr unsigned LO = kSettingLoadOnly;
constexpr unsigned SO = kSettingSaveOnly;

// The order the loader reads them in.
const TSettingKey<R> kKeys[] = {
    // CTI_INFO, first group
    IntKey<R>(kCti, "recording_room_free_mbyte", &R::recording_room_free_mbyte, 300),
    IntKey<R>(kCti, "cti_is_rec_ftp_downpath", &R::cti_is_rec_ftp_downpath, &defIsFtpDown),
    TextKey<R>(kCti, "cti_rec_ftp_downpath", &R::cti_rec_ftp_downpath, &defFtpDown, 84),
    IntKey<R>(kCti, "cti_is_rec_dir_downpath", &R::cti_is_rec_dir_downpath, &defIsDirDown),
    TextKey<R>(kCti, "cti_rec_dir_downpath", &R::cti_rec_dir_downpath, &defDirDown, 84),
    IntKey<R>(kCti, "cti_view_form_position_x", &R::cti_view_form_position_x, &windowTop),
    IntKey<R>(kCti, "cti_view_form_position_y", &R::cti_view_form_position_y, &windowLeft),
    IntKey<R>(kCti, "is_open", &R::is_open, 0, SO),
    IntKey<R>(kCti, "autorun", &R::autorun, 0),
    IntKey<R>(kCti, "is_open_out", &R::is_open_out, 0, SO),
    IntKey<R>(kCti, "autorun_out", &R::autorun_out, 0),
    IntKey<R>(kCti, "auto_recording", &R::auto_recording, 0),
    IntKey<R>(kCti, "cti_phone_view", &R::cti_phone_view, 1),
    IntKey<R>(kCti, "cti_use_record", &R::cti_use_record, &useRecord),
    IntKey<R>(kCti, "cti_info_position", &R::cti_info_position, 1),
    IntKey<R>(kCti, "cti_popup_mode", &R::cti_popup_mode, 1),
    IntKey<R>(kCti, "cti_popup_mykeyno", &R::cti_popup_mykeyno, 0),
    IntKey<R>(kCti, "cti_recall_popup", &R::cti_recall_popup, 1),
    IntKey<R>(kCti, "cti_download_delete", &R::cti_download_delete, 1),
    IntKey<R>(kCti, "cti_is_in2in_skip", &R::cti_is_in2in_skip, 1),
    IntKey<R>(kCti, "is_info_save", &R::is_info_save, 0),
    IntKey<R>(kCti, "mm_volum", &R::mm_volum, -1, SO),
    IntKey<R>(kCti, "cti_is_memory", &R::cti_is_memory, 0),
    IntKey<R>(kCti, "top_show", &R::top_show, 1),
    IntKey<R>(kCti, "device_offset", &R::device_offset, 0),
    IntKey<R>(kCti, "device_offset_out", &R::device_offset_out, 0),
    TextKey<R>(kCti, "com_port", &R::com_port, u"", 256),
    TextKey<R>(kCti, "com_speed", &R::com_speed, u"19200", 21),
    TextKey<R>(kCti, "cti_device_in_model", &R::cti_device_in_model, u"NO", 40),
    TextKey<R>(kCti, "com_port_out", &R::com_port_out, u"", 256),
    TextKey<R>(kCti, "com_speed_out", &R::com_speed_out, u"19200", 21),
    TextKey<R>(kCti, "cti_device_out_model", &R::cti_device_out_model, u"NO", 40),
    TextKey<R>(kCti, "pabx_mode", &R::pabx_mode, u"A", 21),
    TextKey<R>(kCti, "intel_head", &R::intel_head, u"", 12),
    TextKey<R>(kCti, "intel_tail", &R::intel_tail, u"", 12),
    TextKey<R>(kCti, "cti_ddd", &R::cti_ddd, u"02", 6),
    TextKey<R>(kCti, "cti_keyphoneno", &R::cti_keyphoneno, u"", 22),
    TextKey<R>(kCti, "cti_intel_middle", &R::cti_intel_middle, u"", 21),
    TextKey<R>(kCti, "cti_intel_tail", &R::intel_tail, &intelTail, 12),
    TextKey<R>(kCti, "cti_prenum", &R::cti_prenum, u"", 8),
    TextKey<R>(kCti, "cti_mode", &R::cti_mode, u"A", 8),
    TextKey<R>(kCti, "cti_callme", &R::cti_callme, u"**", 6),
    TextKey<R>(kCti, "cti_codec", &R::cti_codec, u"ul", 20),
    TextKey<R>(kCti, "cti_sox_effect", &R::cti_sox_effect, u"gain -n", 40),
    IntKey<R>(kCti, "redial_num", &R::redial_num, 1),
    IntKey<R>(kCti, "redial_waittime", &R::redial_waittime, 30),
    IntKey<R>(kCti, "dtmf_gain", &R::dtmf_gain, 99),
    IntKey<R>(kCti, "reflash_time", &R::reflash_time, 5),
    IntKey<R>(kCti, "view_time", &R::view_time, 12),
    IntKey<R>(kCti, "dial_ontime", &R::dial_ontime, 99),
    IntKey<R>(kCti, "dial_offtime", &R::dial_offtime, 99),
    IntKey<R>(kCti, "redial_num_out", &R::redial_num_out, 1),
    IntKey<R>(kCti, "redial_waittime_out", &R::redial_waittime_out, 30),
    IntKey<R>(kCti, "dtmf_gain_out", &R::dtmf_gain_out, 99),
    IntKey<R>(kCti, "reflash_time_out", &R::reflash_time_out, 5),
    IntKey<R>(kCti, "dial_ontime_out", &R::dial_ontime_out, 99),
    IntKey<R>(kCti, "dial_offtime_out", &R::dial_offtime_out, 99),
    IntKey<R>(kCti, "maninfo_mode", &R::maninfo_mode, 0),
    IntKey<R>(kCti, "cti_keyphone_cid_mode", &R::cti_keyphone_cid_mode, 1),
    TextKey<R>(kCti, "cti_connect_sound_file", &R::cti_connect_sound_file, &bellFile, 255),
    TextKey<R>(kCti, "cti_connect_sound_file2", &R::cti_connect_sound_file2, &unknownBellFile, 255),
    IntKey<R>(kCti, "cti_connect_sound", &R::cti_connect_sound, 0),
    TextKey<R>(kCti, "cti_connect_sound2_file", &R::cti_connect_sound2_file, &readyBellFile, 255),
    IntKey<R>(kCti, "cti_connect_sound2", &R::cti_connect_sound2, 0),
    TextKey<R>(kCti, "rec_path", &R::rec_path, &recordingFolder, 255),
    TextKey<R>(kCti, "cti_rec_player", &R::cti_rec_player, &recordPlayer, 256),
    IntKey<R>(kCti, "is_sound_zip", &R::is_sound_zip, 1),
    IntKey<R>(kCti, "limit_sound", &R::limit_sound, 10),
    IntKey<R>(kCti, "limit_stop_record", &R::limit_stop_record, 30),
    IntKey<R>(kCti, "is_public", &R::is_public, 0),
    IntKey<R>(kCti, "is_autoip", &R::is_autoip, 0),
    TextKey<R>(kCti, "main_ip", &R::main_ip, u"127.0.0.1", 42),
    IntKey<R>(kCti, "main_port", &R::main_port, 3060),
    TextKey<R>(kCti, "android_password", &R::android_password, u"", 22, S),
    TextKey<R>(kCti, "android_telno", &R::android_telno, u"", 16),
    TextKey<R>(kCti, "android_ip", &R::android_ip, u"", 42),
    IntKey<R>(kCti, "android_port", &R::android_port, 3080),
    IntKey<R>(kCti, "android_sms_send", &R::android_sms_send, 0),
    IntKey<R>(kCti, "android_sms_read", &R::android_sms_read, 0),
    IntKey<R>(kCti, "android_outgoing_noanswer_sec", &R::android_outgoing_noanswer_sec, 40),
    // LG_INFO
    TextKey<R>(kLg, "cti_lg_ip", &R::cti_lg_ip, u"", 42),
    TextKey<R>(kLg, "cti_lg_id", &R::cti_lg_id, u"", 42),
    TextKey<R>(kLg, "cti_lg_070id", &R::cti_lg_070id, u"", 42),
    TextKey<R>(kLg, "cti_lg_pwd", &R::cti_lg_pwd, u"", 42, S),
    TextKey<R>(kLg, "lg_uplus_admin_url", &R::lg_uplus_admin_url, u"https://www.uplus.co.kr/", 256),
    // CTI_INFO, second group
    TextKey<R>(kCti, "cti_volans_ip", &R::cti_volans_ip, u"127.0.0.1", 42),
    TextKey<R>(kCti, "cti_volans_id", &R::cti_volans_id, u"admin", 22),
    TextKey<R>(kCti, "cti_volans_pwd", &R::cti_volans_pwd, &defVolansPwd, 22, S),
    IntKey<R>(kCti, "cti_volans_port", &R::cti_volans_port, 9000),
    TextKey<R>(kCti, "cti_volans_ftp_ip", &R::cti_volans_ftp_ip, u"127.0.0.1", 42),
    TextKey<R>(kCti, "cti_volans_ftp_id", &R::cti_volans_ftp_id, u"admin", 22),
    TextKey<R>(kCti, "cti_volans_ftp_pwd", &R::cti_volans_ftp_pwd, &defVolansFtpPwd, 22, S),
    IntKey<R>(kCti, "cti_volans_ftp_port", &R::cti_volans_ftp_port, 21),
    IntKey<R>(kCti, "cti_volans_calllist_view", &R::cti_volans_calllist_view, 0, LO),
    TextKey<R>(kCti, "cti_mypbx_ip", &R::cti_mypbx_ip, u"127.0.0.1", 42),
    TextKey<R>(kCti, "cti_mypbx_id", &R::cti_mypbx_id, &defPbxId, 22),
    TextKey<R>(kCti, "cti_mypbx_pwd", &R::cti_mypbx_pwd, &defPbxPwd, 22, S),
    IntKey<R>(kCti, "cti_mypbx_port", &R::cti_mypbx_port, &defPbxPort),
    IntKey<R>(kCti, "cti_mypbx_ftp_port", &R::cti_mypbx_ftp_port, &defPbxFtpPort, LO),
    TextKey<R>(kCti, "cti_mypbx_ftp_id", &R::cti_mypbx_ftp_id, &defPbxFtpId, 22, LO),
    TextKey<R>(kCti, "cti_mypbx_ftp_pwd", &R::cti_mypbx_ftp_pwd, &defPbxFtpPwd, 22, LO | S),
    IntKey<R>(kCti, "voip_ftp_upload_mode", &R::voip_ftp_upload_mode, &defUploadMode),
    TextKey<R>(kCti, "voip_ftp_upload_domain", &R::voip_ftp_upload_domain, &defUploadDomain, 41),
    TextKey<R>(kCti, "voip_ftp_upload_port", &R::voip_ftp_upload_port, &defUploadPort, 6),
    TextKey<R>(kCti, "voip_ftp_upload_id", &R::voip_ftp_upload_id, &defUploadId, 22),
    TextKey<R>(kCti, "voip_ftp_upload_password", &R::voip_ftp_upload_password, &defUploadPwd, 22, S),
    TextKey<R>(kCti, "voip_ftp_upload_url", &R::voip_ftp_upload_url, &defUploadUrl, 84),
    IntKey<R>(kCti, "voip_auto_viewdata", &R::voip_auto_viewdata, 0),
    // MOIMSTONE_INFO
    IntKey<R>(kMoim, "voip_moimstone_type", &R::voip_moimstone_type, 0),
    IntKey<R>(kMoim, "voip_moimstone_model", &R::voip_moimstone_model, 1),
    TextKey<R>(kMoim, "voip_moimstone_phone_version", &R::voip_moimstone_phone_version, u"", 25),
    TextKey<R>(kMoim, "voip_moimstone_macaddress", &R::voip_moimstone_macaddress, u"", 20),
    TextKey<R>(kMoim, "voip_moimstone_ip", &R::voip_moimstone_ip, u"", 32),
    TextKey<R>(kMoim, "voip_moimstone_sm", &R::voip_moimstone_sm, u"", 20),
    TextKey<R>(kMoim, "voip_moimstone_gw", &R::voip_moimstone_gw, u"", 20),
    TextKey<R>(kMoim, "voip_moimstone_port", &R::voip_moimstone_port, u"7531", 12),
    TextKey<R>(kMoim, "voip_moimstone_id", &R::voip_moimstone_id, u"", 22),
    TextKey<R>(kMoim, "voip_moimstone_password", &R::voip_moimstone_password, &defMoimPwd, 22, S),
    TextKey<R>(kMoim, "voip_moimstone_telno", &R::voip_moimstone_telno, u"", 20),
    TextKey<R>(kMoim, "voip_moimstone_url", &R::voip_moimstone_url, u"", 256),
    TextKey<R>(kMoim, "voip_moimstone_cfa_number", &R::voip_moimstone_cfa_number, u"", 20),
    TextKey<R>(kMoim, "voip_moimstone_earpiece_mode", &R::voip_moimstone_earpiece_mode, u"A", 2),
    TextKey<R>(kMoim, "voip_moimstone_auto_recording_skiptime", &R::voip_moimstone_auto_recording_skiptime, u"2.0", 5),
    IntKey<R>(kMoim, "voip_moimstone_vol_rington", &R::voip_moimstone_vol_rington, 8),
    IntKey<R>(kMoim, "voip_moimstone_vol_handset", &R::voip_moimstone_vol_handset, 8),
    IntKey<R>(kMoim, "voip_moimstone_vol_headset", &R::voip_moimstone_vol_headset, 8),
    IntKey<R>(kMoim, "voip_moimstone_vol_speaker", &R::voip_moimstone_vol_speaker, 8),
    IntKey<R>(kMoim, "voip_moimstone_mic_handset", &R::voip_moimstone_mic_handset, 8),
    IntKey<R>(kMoim, "voip_moimstone_mic_headset", &R::voip_moimstone_mic_headset, 8),
    IntKey<R>(kMoim, "voip_moimstone_mic_speaker", &R::voip_moimstone_mic_speaker, 8),
    IntKey<R>(kMoim, "cti_remotecall_firstring", &R::cti_remotecall_firstring, 0),
    // CTI_INFO, caller window
    TextKey<R>(kCti, "mm_input_format", &R::mm_input_format, u"", 80),
    TextKey<R>(kCti, "view_main_fontname", &R::view_main_fontname, u"새굴림", 30),
    IntKey<R>(kCti, "view_main_fontsize", &R::view_main_fontsize, 22),
    IntKey<R>(kCti, "view_main_fontbold", &R::view_main_fontbold, 1),
    TextKey<R>(kCti, "view_sub_fontname", &R::view_sub_fontname, u"새굴림", 30),
    IntKey<R>(kCti, "view_sub_fontsize", &R::view_sub_fontsize, 9),
    IntKey<R>(kCti, "view_sub_fontbold", &R::view_sub_fontbold, 0),
};

// Kept apart from kKeys so that response_innum is handled after the channel sections, in both
// LoadCtiInfo and SaveCtiInfo.
const TSettingKey<R> kLastKeys[] = {
    IntKey<R>(kCti, "response_innum", &R::response_innum, 0),
};

using T = TTransferInfo;
// Separate from kKeys because its entries point into TTransferInfo, and because LoadTransferInfo
// and SaveTransferInfo use it alone to handle the forwarding order without the rest of cti.ini.
const TSettingKey<T> kTransferKeys[] = {
    IntKey<T>(kTransfer, "transfer_mode", &T::transfer_mode, 0),
    TextKey<T>(kTransfer, "transfer_telno", &T::transfer_telno, u"", 20),
    TextKey<T>(kTransfer, "transfer_start", &T::transfer_start, u"", 12),
    TextKey<T>(kTransfer, "transfer_end", &T::transfer_end, u"", 12),
    TextKey<T>(kTransfer, "transfer_start_time", &T::transfer_start_time, u"", 3),
    TextKey<T>(kTransfer, "transfer_end_time", &T::transfer_end_time, u"", 3),
};

// The loader reads voip_ftp_upload_mode last and never the other five upload
// keys; the saver writes all of them (kDefaultSaveKeys).
const TSettingKey<D> kDefaultLoadKeys[] = {
    TextKey<D>(kCti, "volans_port", &D::volans_port, u"9000", 6),
    TextKey<D>(kCti, "volans_id", &D::volans_id, u"", 22),
    TextKey<D>(kCti, "volans_password", &D::volans_password, u"", 22, S),
    TextKey<D>(kCti, "volans_ftp_port", &D::volans_ftp_port, u"", 6),
    TextKey<D>(kCti, "volans_ftp_id", &D::volans_ftp_id, u"", 22),
    TextKey<D>(kCti, "volans_ftp_password", &D::volans_ftp_password, u"", 22, S),
    TextKey<D>(kCti, "mypbx_port", &D::mypbx_port, u"5038", 6),
    TextKey<D>(kCti, "mypbx_id", &D::mypbx_id, u"admin", 22),
    TextKey<D>(kCti, "mypbx_password", &D::mypbx_password, u"", 22, S),
    TextKey<D>(kCti, "mypbx_ftp_port", &D::mypbx_ftp_port, u"21", 6),
    TextKey<D>(kCti, "mypbx_ftp_id", &D::mypbx_ftp_id, u"root", 22),
    TextKey<D>(kCti, "mypbx_ftp_password", &D::mypbx_ftp_password, u"", 22, S),
    IntKey<D>(kCti, "cti_is_rec_ftp_downpath", &D::cti_is_rec_ftp_downpath, 1),
    TextKey<D>(kCti, "cti_rec_ftp_downpath", &D::cti_rec_ftp_downpath, u"/var/lib/asterisk/sounds/monitor", 84),
    IntKey<D>(kCti, "cti_is_rec_dir_downpath", &D::cti_is_rec_dir_downpath, 0),
    TextKey<D>(kCti, "cti_rec_dir_downpath", &D::cti_rec_dir_downpath, u"C:\\", 84),
    TextKey<D>(kCti, "moimstone_password", &D::moimstone_password, u"", 22, S),
    IntKey<D>(kCti, "voip_ftp_upload_mode", &D::voip_ftp_upload_mode, 0),
};

// Reuses the load entries by position, so inserting or moving a row in kDefaultLoadKeys shifts the
// meaning of these indices. The order differs from loading: the directory pair (14, 15) comes
// before the FTP pair (12, 13), and the telephone password (16) goes last. All 18 load entries
// appear once, and with the five upload texts that makes 23 keys. A key added to the load table
// has to be added here too, or it will not be saved.
const TSettingKey<D> kDefaultSaveKeys[] = {
    kDefaultLoadKeys[0], kDefaultLoadKeys[1], kDefaultLoadKeys[2], kDefaultLoadKeys[3],
    kDefaultLoadKeys[4], kDefaultLoadKeys[5], kDefaultLoadKeys[6], kDefaultLoadKeys[7],
    kDefaultLoadKeys[8], kDefaultLoadKeys[9], kDefaultLoadKeys[10], kDefaultLoadKeys[11],
    kDefaultLoadKeys[14], kDefaultLoadKeys[15], kDefaultLoadKeys[12], kDefaultLoadKeys[13],
    kDefaultLoadKeys[17],
    TextKey<D>(kCti, "voip_ftp_upload_domain", &D::voip_ftp_upload_domain, u"", 41),
    TextKey<D>(kCti, "voip_ftp_upload_port", &D::voip_ftp_upload_port, u"", 6),
    TextKey<D>(kCti, "voip_ftp_upload_id", &D::voip_ftp_upload_id, u"", 22),
    TextKey<D>(kCti, "voip_ftp_upload_password", &D::voip_ftp_upload_password, u"", 22, S),
    TextKey<D>(kCti, "voip_ftp_upload_url", &D::voip_ftp_upload_url, u"", 84),
    kDefaultLoadKeys[16],
};

// Load and save both build their names through these two helpers, so the names cannot drift apart.
// Device 2, channel 3 gives section CTI_DEVICE_2 and key channel_3.
QString channelSection(int device) { return QStringLiteral("CTI_DEVICE_%1").arg(device); }
QString channelKey(int channel) { return QStringLiteral("channel_%1").arg(channel); }

} // namespace

// The position in the array is the transfer_mode value, so the order must not change: index 2, for
// example, is forwarding when there is no answer. There are only five texts, and a mode read from
// the file is not range-checked here, so check it before indexing.
const std::array<QString, 5> &TransferModeTexts()
{
    // Built on the first call and kept for the life of the program, which makes the returned
    // reference valid to hold.
    static const std::array<QString, 5> texts {
        QStringLiteral("착신전환 하지 않음"),
        QStringLiteral("무조건 착신 전환"),
        QStringLiteral("무응답시 착신 전환"),
        QStringLiteral("통화중일 때만 착신 전환"),
        QStringLiteral("동시링 울릴때 착신 전환"),
    };
    return texts;
}

// The whole-record functions and the forwarding functions all take the path from here, so they
// work on the same file.
QString CtiIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("cti.ini"));
}

QString CtiDefaultIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("cti_defaultinfo.ini"));
}

// Sets only the fields that have a row in kDefaultLoadKeys. The five upload texts keep whatever
// the caller's record held, so a caller who means to save the record afterwards has to fill them
// first, as SaveExchangeDefaults does.
void LoadCtiDefaultInfo(TCtiDefaultInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(CtiDefaultIniPath(ctx));
    LoadSettings<D>(ini, kDefaultLoadKeys, info, ctx);
}

// Writes every field in kDefaultSaveKeys, including the five upload texts that the loader leaves
// alone. Saving a record that was merely loaded would therefore write those five as empty.
bool SaveCtiDefaultInfo(const TCtiDefaultInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(CtiDefaultIniPath(ctx));
    SaveSettings<D>(ini, kDefaultSaveKeys, info);
    return ini.updateFile();
}

// Read, change and write back: the record is first completed from the file, then the six IP-PBX
// values are laid over it, then the whole is saved. Keys that were missing from the file come back
// with their table fallback, so a file without volans_port gets 9000 after this call.
bool SaveExchangeDefaults(const TExchangeDefaults &values, const TSettingsContext &ctx)
{
    TCtiDefaultInfo info;
    LoadCtiDefaultInfo(info, ctx);
    // The five upload texts are never read: keep what the file holds.
    {
        // The inner block ends the life of this reading object before SaveCtiDefaultInfo opens the
        // same file for writing.
        const TIniFile ini(CtiDefaultIniPath(ctx));
        const QString s = QString::fromLatin1(kCti);
        info.voip_ftp_upload_domain = ini.readString(s, QStringLiteral("voip_ftp_upload_domain"));
        info.voip_ftp_upload_port = ini.readString(s, QStringLiteral("voip_ftp_upload_port"));
        info.voip_ftp_upload_id = ini.readString(s, QStringLiteral("voip_ftp_upload_id"));
        // Read through the secret helper and not readString, because the matching save entry
        // carries the S flag and the two sides have to agree on the stored form.
        info.voip_ftp_upload_password
            = ReadSecretSetting(ini, s, QStringLiteral("voip_ftp_upload_password"), {});
        info.voip_ftp_upload_url = ini.readString(s, QStringLiteral("voip_ftp_upload_url"));
    }
    // These assignments must follow the load, which would otherwise replace the new values with
    // the old ones from the file.
    info.mypbx_port = values.mypbx_port;
    info.mypbx_id = values.mypbx_id;
    info.mypbx_password = values.mypbx_password;
    info.mypbx_ftp_port = values.mypbx_ftp_port;
    info.mypbx_ftp_id = values.mypbx_ftp_id;
    info.mypbx_ftp_password = values.mypbx_ftp_password;
    return SaveCtiDefaultInfo(info, ctx);
}

// Refreshes only info.TransferInfo; the other fields of the record keep their present values,
// including changes not yet saved.
void LoadTransferInfo(TCtiInfo &info, const TSettingsContext &ctx)
{
    const TIniFile ini(CtiIniPath(ctx));
    LoadSettings<T>(ini, kTransferKeys, info.TransferInfo, ctx);
}

// Writes only the TRANSFER_INFO keys. Other changes in the record do not reach the file until
// SaveCtiInfo runs.
bool SaveTransferInfo(const TCtiInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(CtiIniPath(ctx));
    SaveSettings<T>(ini, kTransferKeys, info.TransferInfo);
    return ini.updateFile();
}

// The order matters: the defaults file, then the seeded window position, then the main table, then
// the corrections to loaded values, then the channels and the last two tables. Fields without a
// key, such as DeviceLinkUp, are left alone, so a record in use can be loaded again.
void LoadCtiInfo(TCtiInfo &info, const TSettingsContext &ctx, QPoint windowPos)
{
    const TIniFile ini(CtiIniPath(ctx));
    TCtiDefaultInfo defaultInfo;
    LoadCtiDefaultInfo(defaultInfo, ctx);
    // Points at a local variable, so it must be cleared before this function returns. LoadCtiInfo
    // is not reentrant for the same reason.
    g_defaults = &defaultInfo;
    // Seeds for windowTop and windowLeft, which return these fields as defaults. With the main
    // window at x 100, y 40, a file without the two keys gives position_x 40 and position_y 100;
    // stored keys replace the seeds.
    info.cti_view_form_position_x = windowPos.y();
    info.cti_view_form_position_y = windowPos.x();
    LoadSettings<R>(ini, kKeys, info, ctx);
    // Can be cleared this early because the tables read further down use literal defaults only.
    g_defaults = nullptr;
    // No table has a key for this field, so when a record is loaded again the old dialling state
    // would stay without this reset.
    info.DialState = 0;
    // Overrides whatever cti_codec the table just read, so it has to come after the load. The key
    // is not load-only, so the next save of this record writes "ul" to the file.
    info.cti_codec = QStringLiteral("ul");
    // A size above the limit goes back to the default and is not cut to the limit: 25 stays 25,
    // but 26 becomes 22.
    if (info.view_main_fontsize > 25) {
        info.view_main_fontsize = 22;
    }
    // The same rule for the second font: 10 is kept, 11 becomes 9.
    if (info.view_sub_fontsize > 10) {
        info.view_sub_fontsize = 9;
    }
    for (int device = 0; device < 10; ++device) {
        for (int channel = 0; channel < 4; ++channel) {
            // The flat index is device * 4 + channel: device 2, channel 3 lands in slot 11, and
            // the last one, device 9, channel 3, in slot 39, which just fills kCtiChannelCount. A
            // missing key counts as 1, although a record that was not loaded holds 0 in every
            // slot.
            info.channels[device * 4 + channel] = ini.readInteger(channelSection(device), channelKey(channel), 1);
        }
    }
    LoadSettings<R>(ini, kLastKeys, info, ctx);
    LoadSettings<T>(ini, kTransferKeys, info.TransferInfo, ctx);
}

// Runs through the same tables and channel loop as LoadCtiInfo, in the same order. A setting added
// as a table row is thus loaded and saved without further code, while one handled outside the
// tables, like the channels, needs a change in both functions.
bool SaveCtiInfo(const TCtiInfo &info, const TSettingsContext &ctx)
{
    TIniFile ini(CtiIniPath(ctx));
    SaveSettings<R>(ini, kKeys, info);
    for (int device = 0; device < 10; ++device) {
        for (int channel = 0; channel < 4; ++channel) {
            // Must use the same index formula as the load; otherwise a load followed by a save
            // would move channels between devices.
            ini.writeInteger(channelSection(device), channelKey(channel), info.channels[device * 4 + channel]);
        }
    }
    SaveSettings<R>(ini, kLastKeys, info);
    SaveSettings<T>(ini, kTransferKeys, info.TransferInfo);
    // The values set above reach the disk only with this call, so its result stands for the whole
    // save and callers should not ignore it.
    return ini.updateFile();
}
