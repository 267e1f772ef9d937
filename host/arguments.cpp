/*
 * Turns the command line into UTF-8 strings, checking each argument by a full decode.
 */
#include "host/arguments.h"

#include <QStringDecoder>

namespace vok::host {

std::string toUtf8(const char* raw) {
    if (!raw || !*raw) return {};
    QByteArrayView bytes(raw);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs in this conversion to QString, so hasError() means nothing before it.
    const QString text = decoder(bytes);
    if (decoder.hasError()) return {};
    return text.toStdString();
}

std::vector<std::string> collectArguments(int argc, char** argv) {
    std::vector<std::string> out;
    // An argc of 0 would make the reserve size wrap to a huge size_t and throw.
    if (!argv || argc <= 1) return out;
    out.reserve(static_cast<size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) out.push_back(toUtf8(argv[i]));
    return out;
}

}  // namespace vok::host
