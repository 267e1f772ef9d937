#pragma once

// One print per press. A print of a document (its kind and the sale, "Factura POS #12")
// is taken while its job runs and, after it was pressed, for the desktop's double-click
// interval: a double click, or a press while the same document is still being sent,
// prints nothing, so a cashier gets one ticket and one drawer kick; a deliberate press
// later prints a copy. Every print path of a sale passes through here, whatever button
// started it (defined with those paths, in factura_impresion.cpp).

#include <memory>

#include <QString>

class PrintPressGuard {
public:
    PrintPressGuard() = delete;

    // Held while the job runs; releasing it ends the job's hold on the key.
    using Token = std::shared_ptr<void>;

    // A token when the press may print; null when it is the second press of a double
    // click or the same document is still being sent.
    static Token press(const QString& key);

    // Forgets every press (the tests' own start).
    static void forgetAll();
};
