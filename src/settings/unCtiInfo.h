#pragma once
// The telephony settings: system/cti.ini. This record holds the keys that the
// caller-ID engine and the serial caller-ID box read; the keys of the other
// device links join the same table as those links are built. Save writes only
// the keys of this table and leaves every other key of the file as it is.

#include "unSettingsContext.h"

#include <QString>

struct TCtiInfo {
    // CTI_INFO, first group
    int autorun = 0;
    int auto_recording = 0;
    int cti_popup_mode = 1;
    int cti_is_in2in_skip = 1;
    int is_info_save = 0;
    int cti_is_memory = 0; // 1: the serial boxes take the long command form
    int top_show = 1;
    int device_offset = 0; // TDeviceKind of the incoming-call device
    int device_offset_out = 0; // TDeviceKind of the second serial device
    QString com_port; // 256: a device path here ("/dev/ttyUSB0"), not "COM1"
    QString cti_device_in_model; // 40
    QString com_port_out; // 256
    QString cti_device_out_model; // 40
    QString cti_keyphoneno; // 22
    QString cti_prenum; // 8
    int dtmf_gain = 99;
    int reflash_time = 5;
    int view_time = 12;
    int dial_ontime = 99;
    int dial_offtime = 99;
    int reflash_time_out = 5;
    int dial_ontime_out = 99;
    int dial_offtime_out = 99;
    int maninfo_mode = 0;
    int cti_keyphone_cid_mode = 1; // 0: only calls to cti_keyphoneno
    QString cti_connect_sound_file; // 255
    QString cti_connect_sound_file2; // 255
    int cti_connect_sound = 0;
    QString rec_path; // 255
    int is_autoip = 0;
    int android_outgoing_noanswer_sec = 40;

    // Run time only, never written: 1 while the device link is up.
    int DeviceLinkUp = 0;
};

QString CtiIniPath(const TSettingsContext &ctx);

void LoadCtiInfo(TCtiInfo &info, const TSettingsContext &ctx);
// False when the file could not be written (the file is then unchanged).
bool SaveCtiInfo(const TCtiInfo &info, const TSettingsContext &ctx);
