#pragma once

// Public face: the expense receipt is the purchase receipt's twin.

#include <functional>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "printing/recibo_registro_pdf.h"
#include "screens/flujo_caja/ticket_pdf_screen.h"

class EmpresaService;
class HttpClient;

// A record's 75 mm receipt, pushed over its list: the record, then the company, read one
// after the other (the failed view offers "Reintentar"), previewed and printed. "Imprimir"
// stays disabled until a record is held.
class ReciboRegistroScreen : public TicketPdfScreen {
    Q_OBJECT
public:
    ~ReciboRegistroScreen() override;

    QCoro::Task<void> _load();
    // The receipt from what is held; each call builds it anew.
    QByteArray _buildPdf() const;
    recibo_registro::Datos datos() const;

    bool loading() const { return loading_; }
    bool error() const { return error_; }
    const std::optional<Json>& record() const { return record_; }
    const std::optional<Json>& empresa() const { return empresa_; }
    const QString& logoUrl() const { return logoUrl_; }

signals:
    void loadEnded();

protected:
    // `leerRegistro` reads the record; a reply the receipt cannot take throws.
    ReciboRegistroScreen(recibo_registro::Tipo tipo, const QString& titulo, const QString& fallo, HttpClient& client,
                         std::function<QCoro::Task<Json>()> leerRegistro, const QString& backFallback,
                         QWidget* parent);

private:
    void refresh();

    recibo_registro::Tipo tipo_;
    std::function<QCoro::Task<Json>()> leerRegistro_;
    QString fallo_;
    HttpClient& client_;
    std::unique_ptr<EmpresaService> empresaService_;
    bool loading_ = true;
    bool error_ = false;
    std::optional<Json> record_;
    std::optional<Json> empresa_;
    QString logoUrl_;
    QByteArray logo_;
};
