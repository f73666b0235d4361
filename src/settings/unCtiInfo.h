#pragma once
// The telephony settings: system/cti.ini (TCtiInfo, with the call-forwarding
// order TTransferInfo in its section TRANSFER_INFO) and the installation's
// exchange defaults System/cti_defaultinfo.ini (TCtiDefaultInfo), which only
// supply defaults of cti.ini. Save writes the keys of the tables and leaves
// every other key of the file as it is. The user's LG U+ lines live in the
// database (code list 14 of ITEMS) and are loaded by the telephony link.
//
// Widths are bytes of code page 949 with the terminator, as in the record.

#include "unSettingsContext.h"

#include <QPoint>
#include <QString>

#include <array>

// TRANSFER_INFO of cti.ini.
struct TTransferInfo {
    int transfer_mode = 0; // 0 none, 1 always, 2 no answer, 3 busy, 4 simultaneous ring
    QString transfer_telno; // 20, stored phone form
    QString transfer_start; // 12, "yyyy-mm-dd"
    QString transfer_end; // 12
    QString transfer_start_time; // 3, two digits
    QString transfer_end_time; // 3

    friend bool operator==(const TTransferInfo &, const TTransferInfo &) = default;
};

// The captions of transfer_mode 0 to 4.
const std::array<QString, 5> &TransferModeTexts();

// CTI_INFO of System/cti_defaultinfo.ini.
struct TCtiDefaultInfo {
    QString volans_port; // 6
    QString volans_id; // 22
    QString volans_password; // 22
    QString volans_ftp_port; // 6
    QString volans_ftp_id; // 22
    QString volans_ftp_password; // 22
    QString mypbx_port; // 6
    QString mypbx_id; // 22
    QString mypbx_password; // 22
    QString mypbx_ftp_port; // 6
    QString mypbx_ftp_id; // 22
    QString mypbx_ftp_password; // 22
    int voip_ftp_upload_mode = 0;
    QString voip_ftp_upload_domain; // 41, never read
    QString voip_ftp_upload_port; // 6, never read
    QString voip_ftp_upload_id; // 22, never read
    QString voip_ftp_upload_password; // 22, never read
    QString voip_ftp_upload_url; // 84, never read
    int cti_is_rec_ftp_downpath = 1;
    QString cti_rec_ftp_downpath; // 84
    int cti_is_rec_dir_downpath = 0;
    QString cti_rec_dir_downpath; // 84
    // The IP telephone's factory login, kept here rather than in the code.
    QString moimstone_password; // 22

    friend bool operator==(const TCtiDefaultInfo &, const TCtiDefaultInfo &) = default;
};

QString CtiDefaultIniPath(const TSettingsContext &ctx);
void LoadCtiDefaultInfo(TCtiDefaultInfo &info, const TSettingsContext &ctx);
bool SaveCtiDefaultInfo(const TCtiDefaultInfo &info, const TSettingsContext &ctx);

// The IP-PBX values of the settings dialog's maintenance save.
struct TExchangeDefaults {
    QString mypbx_port, mypbx_id, mypbx_password, mypbx_ftp_port, mypbx_ftp_id, mypbx_ftp_password;
};
// Reads the defaults file whole, sets the six IP-PBX values and writes it
// back: the recording places and the upload mode survive.
bool SaveExchangeDefaults(const TExchangeDefaults &values, const TSettingsContext &ctx);

inline constexpr int kCtiChannelCount = 40; // ten devices of four channels

struct TCtiInfo {
    // Android telephone
    QString android_telno; // 16
    QString android_ip; // 42
    QString android_password; // 22
    int android_port = 3080;
    int android_sms_send = 0;
    int android_sms_read = 0;
    int android_outgoing_noanswer_sec = 40;
    // VoLANs exchange
    QString cti_volans_ip; // 42
    QString cti_volans_id; // 22
    QString cti_volans_pwd; // 22
    int cti_volans_port = 9000;
    QString cti_volans_ftp_ip; // 42
    QString cti_volans_ftp_id; // 22
    QString cti_volans_ftp_pwd; // 22
    int cti_volans_ftp_port = 21;
    int cti_keyphone_cid_mode = 1; // 0: only calls to cti_keyphoneno
    int cti_volans_calllist_view = 0;
    // LG U+
    QString cti_lg_ip; // 42
    QString cti_lg_id; // 42
    QString cti_lg_070id; // 42
    QString cti_lg_pwd; // 42
    // IP-PBX
    QString cti_mypbx_ip; // 42
    QString cti_mypbx_id; // 22
    QString cti_mypbx_pwd; // 22
    QString cti_mypbx_ftp_id; // 22, read only
    QString cti_mypbx_ftp_pwd; // 22, read only
    int cti_mypbx_port = 5038;
    int cti_mypbx_ftp_port = 21; // read only
    int cti_remotecall_firstring = 0; // 1: the called party rings first
    // Numbers and serial devices
    QString cti_ddd; // 6
    QString cti_prenum; // 8
    QString cti_keyphoneno; // 22
    QString cti_callme; // 6
    QString cti_mode; // 8
    QString cti_codec; // 20, always "ul" after a load
    QString cti_sox_effect; // 40
    QString cti_device_in_model; // 40
    QString cti_connect_sound_file; // 255
    QString cti_connect_sound_file2; // 255
    QString main_ip; // 42
    QString cti_intel_middle; // 21
    QString com_port; // 256: a device path here ("/dev/ttyUSB0"), not "COM1"
    QString com_speed; // 21
    QString cti_device_out_model; // 40
    QString pabx_mode; // 21: "A" or "D", the dial command letter of a dialling box
    QString cti_connect_sound2_file; // 255
    QString intel_head; // 12
    QString intel_tail; // 12, also the field of the key cti_intel_tail
    QString com_port_out; // 256
    QString com_speed_out; // 21
    QString rec_path; // 255
    QString cti_rec_player; // 256
    // Switches and counters
    int cti_phone_view = 1;
    int main_port = 3060;
    int cti_popup_mykeyno = 0;
    int cti_popup_mode = 1;
    int cti_info_position = 1;
    int cti_recall_popup = 1;
    int cti_use_record = 1;
    int is_open = 0; // written only; the link sets it
    int cti_is_memory = 0; // 1: the serial boxes take the long command form
    int autorun = 0;
    int is_info_save = 0;
    int cti_is_in2in_skip = 1;
    int device_offset = 0; // TDeviceKind of the incoming-call device
    int redial_num = 1;
    int redial_waittime = 30;
    int dtmf_gain = 99;
    int reflash_time = 5;
    int view_time = 12;
    int dial_ontime = 99;
    int dial_offtime = 99;
    int cti_connect_sound = 0;
    int is_open_out = 0; // written only
    int autorun_out = 0;
    int device_offset_out = 0; // TDeviceKind of the second serial device
    int redial_num_out = 1;
    int redial_waittime_out = 30;
    int dtmf_gain_out = 99;
    int reflash_time_out = 5;
    int dial_ontime_out = 99;
    int dial_offtime_out = 99;
    int cti_connect_sound2 = 0;
    int top_show = 1;
    int maninfo_mode = 0;
    int is_sound_zip = 1;
    int limit_sound = 10;
    int limit_stop_record = 30;
    int auto_recording = 0;
    int cti_download_delete = 1;
    int mm_volum = -1; // written only; the link reads the key once by itself
    int is_public = 0;
    int is_autoip = 0;
    // CTI_DEVICE_0 .. CTI_DEVICE_9, channel_0 .. channel_3, device-major
    std::array<int, kCtiChannelCount> channels {};
    int response_innum = 0;
    int DialState = 0; // the serial box's dialling state; run time only, 0 after every load
    int cti_view_form_position_x = 0;
    int cti_view_form_position_y = 0;
    // Caller window and recording places
    QString mm_input_format; // 80
    QString view_main_fontname; // 30
    QString view_sub_fontname; // 30
    int view_main_fontsize = 22;
    int view_sub_fontsize = 9;
    int view_main_fontbold = 1;
    int view_sub_fontbold = 0;
    int voip_auto_viewdata = 0;
    int recording_room_free_mbyte = 300;
    int cti_is_rec_ftp_downpath = 1;
    QString cti_rec_ftp_downpath; // 84
    int cti_is_rec_dir_downpath = 0;
    QString cti_rec_dir_downpath; // 84
    TTransferInfo TransferInfo;
    QString lg_uplus_admin_url; // 256
    // Moimstone IP telephone
    int voip_moimstone_type = 0;
    int voip_moimstone_model = 1;
    int voip_moimstone_vol_rington = 8;
    int voip_moimstone_vol_handset = 8;
    int voip_moimstone_vol_headset = 8;
    int voip_moimstone_vol_speaker = 8;
    int voip_moimstone_mic_handset = 8;
    int voip_moimstone_mic_headset = 8;
    int voip_moimstone_mic_speaker = 8;
    QString voip_moimstone_auto_recording_skiptime; // 5
    QString voip_moimstone_phone_version; // 25
    QString voip_moimstone_macaddress; // 20
    QString voip_moimstone_telno; // 20
    QString voip_moimstone_ip; // 32
    QString voip_moimstone_port; // 12
    QString voip_moimstone_sm; // 20
    QString voip_moimstone_gw; // 20
    QString voip_moimstone_id; // 22
    QString voip_moimstone_password; // 22
    QString voip_moimstone_url; // 256
    QString voip_moimstone_cfa_number; // 20
    QString voip_moimstone_earpiece_mode; // 2, "E": headset
    // Recording upload place
    int voip_ftp_upload_mode = 0; // 0 shared folder (rec_path), 1 FTP server
    QString voip_ftp_upload_domain; // 41
    QString voip_ftp_upload_port; // 6
    QString voip_ftp_upload_id; // 22
    QString voip_ftp_upload_password; // 22
    QString voip_ftp_upload_url; // 84

    // Run time only, never written: 1 while the device link is up.
    int DeviceLinkUp = 0;
};

QString CtiIniPath(const TSettingsContext &ctx);

// Fills every keyed field from cti.ini (defaults from cti_defaultinfo.ini),
// then TransferInfo; is_open, is_open_out and mm_volum keep their values.
// `windowPos` is the main window's place, the default of the stored caller
// window position (top edge into x, left edge into y, as the file has it).
void LoadCtiInfo(TCtiInfo &info, const TSettingsContext &ctx, QPoint windowPos = {});
// False when the file could not be written (the file is then unchanged).
bool SaveCtiInfo(const TCtiInfo &info, const TSettingsContext &ctx);

void LoadTransferInfo(TCtiInfo &info, const TSettingsContext &ctx);
bool SaveTransferInfo(const TCtiInfo &info, const TSettingsContext &ctx);
