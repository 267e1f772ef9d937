#pragma once

// ESC/POS bytes to a network thermal printer over TCP (port 9100 by default).

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace escpos {

inline constexpr int kDefaultPrinterPort = 9100;

// A port from 1 to 65535 as it is; anything else the default port.
int printerPortOr9100(int port);
// The whole number a text holds (blanks around it allowed), read the same way.
int printerPortOr9100(const QString& text);

// One connection for one document: connect within 5 s, write everything, wait until
// nothing is left to write (at most 10 s), then disconnect. Fails with
// std::runtime_error carrying a Spanish text.
QCoro::Task<void> sendEscPosBytesToNetworkPrinter(QByteArray bytes, QString ip, int port);

}  // namespace escpos
