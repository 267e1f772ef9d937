#pragma once

// What the ticket and the letter documents show, kept per PC in the preferences store.

#include <optional>

struct DocumentPrintOptions {
    bool showCodigoBarra = true;
    bool showDescripcion = false;
    int posTemplate = 2;  // 1: company only; any other value: company and branch
    bool printLogo = true;  // kept and saved back; no document reads it
    bool autoPrintKitchenTicket = false;
    bool mostrarPreciosConIsv = false;
};

class DocumentPrintOptionsService {
public:
    DocumentPrintOptionsService() = delete;

    // Each missing key, or one holding a value of another type, takes its default.
    // posTemplate is returned as stored.
    static DocumentPrintOptions load();

    // The two positional values are always written; a named value is written only when
    // given, so a caller that leaves one out keeps what is stored.
    struct Named {
        std::optional<int> posTemplate;
        std::optional<bool> printLogo;
        std::optional<bool> autoPrintKitchenTicket;
        std::optional<bool> mostrarPreciosConIsv;
    };
    static void save(bool showCodigoBarra, bool showDescripcion, const Named& named = {});
};
