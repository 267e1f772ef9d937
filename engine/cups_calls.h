#pragma once

// The libcups calls the program's print jobs make, shared by the host's PDF jobs and the
// application's raw jobs. libcups (with its TLS, Kerberos and DNS-SD libraries) is opened
// at the first job, not at every start.
#include <cups/cups.h>

#include <cstdio>

#include "engine/lazy_library.h"
#include "vok/system_libraries.h"

namespace vok::engine {

struct CupsCalls {
    decltype(&::cupsSetServer) cupsSetServer;
    decltype(&::cupsServer) cupsServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    decltype(&::cupsLastError) cupsLastError;
    // What the spooler made of a queued job and its queue.
    decltype(&::cupsUser) cupsUser;
    decltype(&::cupsGetOption) cupsGetOption;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetInteger) ippGetInteger;
    decltype(&::ippDelete) ippDelete;

    // A connection to the spooler the client settings name (CUPS_SERVER, client.conf).
    http_t* connectToServer() const {
        return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    }
};

// Null when libcups cannot be opened: no job can then reach the spooler.
inline const CupsCalls* cupsCalls() {
    static const CupsCalls* const calls = []() -> const CupsCalls* {
        LazyLibrary lib(vok::build::kCupsLibrary);
        static const CupsCalls table{
            VOK_LAZY_FUNCTION(lib, cupsSetServer),        VOK_LAZY_FUNCTION(lib, cupsServer),
            VOK_LAZY_FUNCTION(lib, ippPort),              VOK_LAZY_FUNCTION(lib, cupsEncryption),
            VOK_LAZY_FUNCTION(lib, httpConnect2),         VOK_LAZY_FUNCTION(lib, httpClose),
            VOK_LAZY_FUNCTION(lib, cupsGetNamedDest),     VOK_LAZY_FUNCTION(lib, cupsFreeDests),
            VOK_LAZY_FUNCTION(lib, cupsCreateJob),        VOK_LAZY_FUNCTION(lib, cupsStartDocument),
            VOK_LAZY_FUNCTION(lib, cupsWriteRequestData), VOK_LAZY_FUNCTION(lib, cupsFinishDocument),
            VOK_LAZY_FUNCTION(lib, cupsCancelJob2),       VOK_LAZY_FUNCTION(lib, cupsLastError),
            VOK_LAZY_FUNCTION(lib, cupsUser),             VOK_LAZY_FUNCTION(lib, cupsGetOption),
            VOK_LAZY_FUNCTION(lib, ippNewRequest),        VOK_LAZY_FUNCTION(lib, ippAddString),
            VOK_LAZY_FUNCTION(lib, cupsDoRequest),        VOK_LAZY_FUNCTION(lib, ippFindAttribute),
            VOK_LAZY_FUNCTION(lib, ippGetInteger),        VOK_LAZY_FUNCTION(lib, ippDelete),
        };
        if (lib.usable()) return &table;
        std::fprintf(stderr, "Impresión no disponible: %s\n", lib.error().c_str());
        return nullptr;
    }();
    return calls;
}

}  // namespace vok::engine
