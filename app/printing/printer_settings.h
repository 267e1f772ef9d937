#pragma once

// Where the network thermal printer is, how an ESC/POS ticket ends, and which system
// printer documents go to; kept per PC in the preferences store.

#include <QString>

struct PrinterSettings {
    QString posIp;
    int posPort = 9100;
    int posFeedLines = 6;
    bool posAutoCut = true;
    bool winUseDefault = true;
    QString winName;
};

class PrinterSettingsService {
public:
    PrinterSettingsService() = delete;

    // Each missing key, or one holding a value of another type, takes its default; values
    // are returned as stored (no trimming, no range checks).
    static PrinterSettings load();
    // Writes all six keys; the IP and the printer name without surrounding blanks. False
    // when the preferences file could not be written.
    static bool save(const PrinterSettings& settings);
};
