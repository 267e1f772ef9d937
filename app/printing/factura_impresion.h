#pragma once

// The ways the invoice screen prints a loaded sale: "Imprimir POS" (raw ESC/POS on a
// thermal queue, else the preview PDF), "Reimprimir ticket cocina" and "Imprimir
// ESC/POS" (TCP to a network printer), with the automatic kitchen ticket and every
// fallback and message. Each operation keeps what it needs for itself, so it runs to its
// end even when the screen closes; its messages and print dialogs are shown only while
// the screen exists.
// "Imprimir POS", the kitchen reprint and "Imprimir ESC/POS" each print once per press
// (PrintPressGuard): a double click or a press while the same document is being sent
// prints nothing. A raw job counts as sent only when its queue prints it; otherwise the
// message says "No se pudo imprimir en <impresora>: <why>" and the print dialog offers
// another printer.

#include <memory>
#include <optional>

#include <QString>
#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "printing/printer_choice.h"

class FacturaDocumento;

class FacturaImpresion {
public:
    FacturaImpresion(const FacturaDocumento& doc, QWidget* context);
    ~FacturaImpresion();

    QCoro::Task<void> printPos() const;
    QCoro::Task<void> printPdfSmart() const;
    QCoro::Task<void> maybePrintKitchenTicketAutomatically() const;
    // A failed raw job reaches an automatic (silent) caller as the failure; a manual one
    // ends in an error toast.
    QCoro::Task<void> printKitchenTicket(bool silentSuccess = false) const;
    QCoro::Task<void> printKitchenPdfSmart(bool silentSuccess = false) const;
    QCoro::Task<void> printEscPos() const;

    static std::optional<InstalledPrinter> resolveWindowsPrinter();
    static bool looksLikeWindowsThermalPrinter(const InstalledPrinter& printer);

    struct State;

private:
    std::shared_ptr<const State> s_;
};
