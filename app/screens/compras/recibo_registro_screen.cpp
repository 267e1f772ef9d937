/*
 * Loads a record, then the company, then its logo, and shows them as a PDF receipt. _load()
 * gathers everything in locals and copies it to the fields only on success; refresh() then picks
 * the loading, failed or preview view from those fields. The retry signal runs the same load again
 * from the start.
 */
#include "screens/compras/recibo_registro_screen.h"

#include <QPointer>
#include <QToolButton>

#include "core/api_client.h"
#include "core/json_cast.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "services/empresa_service.h"
#include "utils/logo_download.h"

ReciboRegistroScreen::ReciboRegistroScreen(recibo_registro::Tipo tipo, const QString& titulo, const QString& fallo,
                                           HttpClient& client, std::function<QCoro::Task<Json>()> leerRegistro,
                                           const QString& backFallback, QWidget* parent)
    : TicketPdfScreen(titulo, parent, backFallback),
      tipo_(tipo),
      leerRegistro_(std::move(leerRegistro)),
      fallo_(fallo),
      client_(client) {
    connect(this, &TicketPdfScreen::reintentar, this, [this] { _load(); });
    refresh();
}

// Defined here, where EmpresaService is a complete type, as deleting it through the smart pointer
// requires.
ReciboRegistroScreen::~ReciboRegistroScreen() = default;

recibo_registro::Datos ReciboRegistroScreen::datos() const {
    recibo_registro::Datos d;
    d.tipo = tipo_;
    d.record = record_.value_or(Json::object());
    d.empresa = empresa_;
    d.logo = logo_;
    return d;
}

QByteArray ReciboRegistroScreen::_buildPdf() const { return recibo_registro::_buildPdf(datos()); }

// Each co_await may resume after the screen has been closed, so `self` is tested before any member
// is used again.
QCoro::Task<void> ReciboRegistroScreen::_load() {
    QPointer<ReciboRegistroScreen> self(this);
    loading_ = true;
    error_ = false;
    refresh();
    // Created on the first load and reused by retries.
    if (!empresaService_) empresaService_ = std::make_unique<EmpresaService>(client_);
    std::optional<Json> record, empresa;
    QString logoUrl;
    QByteArray logo;
    bool fallo = false;
    try {
        QCoro::Task<Json> leer = leerRegistro_();
        Json reply = co_await std::move(leer);
        if (!self) co_return;
        // A reply that is no record is a failed read: a receipt of zeros would look printed.
        if (!reply.is_object()) throw JsonReadError(QStringLiteral("el registro no es un objeto"));
        record = std::move(reply);
        QCoro::Task<Json> leerEmpresa = empresaService_->obtenerEmpresa();
        const Json empresaReply = co_await std::move(leerEmpresa);
        if (!self) co_return;
        // The company may come bare or under `empresa` or `data`.
        const Json& e = empresas_model::unwrapEmpresa(empresaReply);
        if (e.is_object()) {
            // Copied, because empresaReply ends with the try block. A reply without a company
            // object is no failure: the receipt is built without one.
            empresa = e;
            const Json& light = fieldOrNull(e, "logo_light");
            const QString archivo = light.is_string() ? QString::fromStdString(light.get<std::string>()) : QString();
            if (!archivo.isEmpty()) logoUrl = ApiClient::baseUrl() + QStringLiteral("/imagenes/") + archivo;
        }
    } catch (...) {
        // A failed company read also fails the whole receipt, even though the record itself
        // arrived.
        fallo = true;
    }
    // An exception skips the checks inside the try block, so this one covers that path before the
    // fields are written.
    if (!self) co_return;
    if (!fallo && !logoUrl.isEmpty()) {
        // A plain request without the session's headers; a failure only leaves the logo out.
        QCoro::Task<QByteArray> descarga = logo_download::descargarLogo(logoUrl);
        logo = co_await std::move(descarga);
        if (!self) co_return;
    }
    // On failure the fields keep the last good load, but error_ makes refresh() show the failure
    // instead of the old receipt.
    if (!fallo) {
        record_ = std::move(record);
        empresa_ = std::move(empresa);
        logoUrl_ = logoUrl;
        logo_ = logo;
    }
    error_ = fallo;
    loading_ = false;
    refresh();
    emit loadEnded();
}

void ReciboRegistroScreen::refresh() {
    if (loading_) {
        showLoading();
    } else if (error_ || !record_) {
        showFailed(fallo_);
    } else {
        // The builder captures its own copy of the data, so it does not depend on the screen's
        // fields when it runs, and a later load cannot alter it.
        const recibo_registro::Datos d = datos();
        showPreview([d] { return recibo_registro::_buildPdf(d); });
    }
    // Disabled rather than hidden while there is nothing to print.
    imprimirButton()->setVisible(true);
    imprimirButton()->setEnabled(!loading_ && !error_ && record_.has_value());
}

#include "moc_recibo_registro_screen.cpp"
