#pragma once
// Each settings record declares its keys once, as a table of (section, key,
// member, default, width, flags). Its load and save functions both walk that
// table, so defaults, widths and the written order cannot drift apart.
//
// Load: every key in table order; a missing key gives its default (computed
// defaults see the context and the fields read before them); a text is cut
// to its width. Save: every key in table order that is not load-only, without
// erasing anything else in the file.

#include "unCodepage.h"
#include "unIniFile.h"
#include "unSecret.h"
#include "unSettingsContext.h"

#include <QString>
#include <QStringView>

#include <span>
#include <variant>

// Bits 0..15 are the table walk's; a record's own load or save rules may use
// bits 16 and up.
enum TSettingFlag : unsigned {
    // Read, never written by the program.
    kSettingLoadOnly = 1u << 0,
    // Stored protected (unSecret.h); any older or plain form is still read.
    kSettingSecret = 1u << 1,
    // With kSettingSecret: written only to replace a value found unprotected
    // in the file; a value already protected or absent is left as it is.
    kSettingProtectOnly = 1u << 2,
    // Written from the record, never read back (the field keeps its value).
    kSettingSaveOnly = 1u << 3,
};

template <class R>
struct TSettingKey {
    using TextHook = QString (*)(const TSettingsContext &, const R &);
    using IntHook = int (*)(const TSettingsContext &, const R &);

    const char *section;
    const char *key;
    std::variant<int R::*, QString R::*, double R::*> member;
    int intDefault = 0;
    QStringView textDefault;
    TextHook computedDefault = nullptr;
    // Bytes of the record's field including its terminator (0: no limit).
    int width = 0;
    unsigned flags = 0;
    double realDefault = 0.0;
    IntHook computedIntDefault = nullptr;

    bool has(unsigned f) const { return (flags & f) != 0; }
    int maxBytes() const { return width > 0 ? width - 1 : -1; }
};

template <class R>
constexpr TSettingKey<R> IntKey(const char *section, const char *key, int R::*member, int def,
                                unsigned flags = 0)
{
    return {section, key, member, def, {}, nullptr, 0, flags};
}

template <class R>
constexpr TSettingKey<R> RealKey(const char *section, const char *key, double R::*member, double def,
                                 unsigned flags = 0)
{
    return {section, key, member, 0, {}, nullptr, 0, flags, def};
}

template <class R>
constexpr TSettingKey<R> IntKey(const char *section, const char *key, int R::*member,
                                typename TSettingKey<R>::IntHook def, unsigned flags = 0)
{
    return {section, key, member, 0, {}, nullptr, 0, flags, 0.0, def};
}

template <class R>
constexpr TSettingKey<R> TextKey(const char *section, const char *key, QString R::*member, QStringView def,
                                 int width, unsigned flags = 0)
{
    return {section, key, member, 0, def, nullptr, width, flags};
}

template <class R>
constexpr TSettingKey<R> TextKey(const char *section, const char *key, QString R::*member,
                                 typename TSettingKey<R>::TextHook def, int width, unsigned flags = 0)
{
    return {section, key, member, 0, {}, def, width, flags};
}

// The text as the record's field holds it.
inline QString CutToWidth(const QString &text, int maxBytes)
{
    return maxBytes < 0 ? text : cp949::cutText(text, maxBytes);
}

template <class R>
void LoadSettingKey(const TIniFile &ini, const TSettingKey<R> &k, R &rec, const TSettingsContext &ctx)
{
    if (k.has(kSettingSaveOnly)) {
        return;
    }
    const QString section = QString::fromLatin1(k.section);
    const QString key = QString::fromLatin1(k.key);
    if (const auto *m = std::get_if<int R::*>(&k.member)) {
        rec.*(*m) = ini.readInteger(section, key, k.computedIntDefault ? k.computedIntDefault(ctx, rec) : k.intDefault);
        return;
    }
    if (const auto *m = std::get_if<double R::*>(&k.member)) {
        rec.*(*m) = ini.readFloat(section, key, k.realDefault);
        return;
    }
    QString R::*m = std::get<QString R::*>(k.member);
    const QString def = k.computedDefault ? k.computedDefault(ctx, rec) : k.textDefault.toString();
    const QString value = k.has(kSettingSecret) ? ReadSecretSetting(ini, section, key, def)
                                                : ini.readString(section, key, def);
    rec.*m = CutToWidth(value, k.maxBytes());
}

template <class R>
void SaveSettingKey(TIniFile &ini, const TSettingKey<R> &k, const R &rec)
{
    if (k.has(kSettingLoadOnly)) {
        return;
    }
    const QString section = QString::fromLatin1(k.section);
    const QString key = QString::fromLatin1(k.key);
    if (const auto *m = std::get_if<int R::*>(&k.member)) {
        ini.writeInteger(section, key, rec.*(*m));
        return;
    }
    if (const auto *m = std::get_if<double R::*>(&k.member)) {
        ini.writeFloat(section, key, rec.*(*m));
        return;
    }
    const QString value = CutToWidth(rec.*std::get<QString R::*>(k.member), k.maxBytes());
    if (!k.has(kSettingSecret)) {
        ini.writeString(section, key, value);
        return;
    }
    if (k.has(kSettingProtectOnly)
        && (!ini.valueExists(section, key) || IsScrambled(ini.readBytes(section, key))
            || ini.readBytes(section, key).isEmpty())) {
        return;
    }
    // A protected value that already holds this text stays as it is: a new
    // nonce would change the file at every save.
    if (ini.valueExists(section, key) && IsScrambled(ini.readBytes(section, key))
        && ReadSecretSetting(ini, section, key, {}) == value) {
        return;
    }
    WriteSecretSetting(ini, section, key, value);
}

template <class R>
void LoadSettings(const TIniFile &ini, std::span<const TSettingKey<R>> table, R &rec,
                  const TSettingsContext &ctx)
{
    for (const TSettingKey<R> &k : table) {
        LoadSettingKey(ini, k, rec, ctx);
    }
}

template <class R>
void SaveSettings(TIniFile &ini, std::span<const TSettingKey<R>> table, const R &rec)
{
    for (const TSettingKey<R> &k : table) {
        SaveSettingKey(ini, k, rec);
    }
}
