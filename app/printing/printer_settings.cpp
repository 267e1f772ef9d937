/*
 * Copies the printer settings between a plain struct and the preferences store, one key per field.
 * load() starts from a default-built struct and save() writes all the fields before a single sync.
 */
#include "printing/printer_settings.h"

#include "core/preferences_store.h"

namespace {
// These names are the stored form: renaming one makes load() miss the saved value and use the
// default.
const QString kKeyPosIp = QStringLiteral("printer.pos.ip");
const QString kKeyPosPort = QStringLiteral("printer.pos.port");
const QString kKeyFeed = QStringLiteral("printer.pos.feedLines");
const QString kKeyCut = QStringLiteral("printer.pos.autoCut");
const QString kKeyUseDefault = QStringLiteral("printer.win.useDefault");
const QString kKeyWinName = QStringLiteral("printer.win.name");
}  // namespace

PrinterSettings PrinterSettingsService::load() {
    const PreferencesStore& p = PreferencesStore::instance();
    PrinterSettings s;
    // The fallback is the field's own initial value, so defaults are changed in the struct alone.
    s.posIp = p.getString(kKeyPosIp).value_or(s.posIp);
    s.posPort = p.getInt32(kKeyPosPort).value_or(s.posPort);
    s.posFeedLines = p.getInt32(kKeyFeed).value_or(s.posFeedLines);
    s.posAutoCut = p.getBool(kKeyCut).value_or(s.posAutoCut);
    s.winUseDefault = p.getBool(kKeyUseDefault).value_or(s.winUseDefault);
    s.winName = p.getString(kKeyWinName).value_or(s.winName);
    return s;
}

bool PrinterSettingsService::save(const PrinterSettings& s) {
    PreferencesStore& p = PreferencesStore::instance();
    p.setString(kKeyPosIp, s.posIp.trimmed());
    p.setInt(kKeyPosPort, s.posPort);
    p.setInt(kKeyFeed, s.posFeedLines);
    p.setBool(kKeyCut, s.posAutoCut);
    p.setBool(kKeyUseDefault, s.winUseDefault);
    p.setString(kKeyWinName, s.winName.trimmed());
    // The setters' outcome is not looked at; only this sync decides the result.
    return p.sync();
}
