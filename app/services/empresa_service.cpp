#include "services/empresa_service.h"

#include <memory>

#include "services/empresa_actual.h"

QCoro::Task<Json> EmpresaService::obtenerEmpresa() {
    HttpResponse r = co_await client_->get(QStringLiteral("/empresa"));
    co_return std::move(r.data);
}

QCoro::Task<Json> EmpresaService::actualizarEmpresa(MultipartForm form) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    options.path = QStringLiteral("/empresa/update");
    options.form = std::make_shared<MultipartForm>(std::move(form));
    options.setHeader("Accept", "application/json");
    // Refusals come back as replies so that their body (the validation messages) is read,
    // and a redirect is never followed to some page that would pass for a success.
    options.validateStatus = [](int status) { return status < 500; };
    options.followRedirects = false;
    HttpResponse r = co_await client_->request(std::move(options));
    if (r.status >= 200 && r.status < 300) {
        EmpresaActual::companySaved();  // the run's copy is read again
        co_return std::move(r.data);
    }

    QString reason;
    if (r.data.is_object()) {
        auto it = r.data.find("message");
        if (it != r.data.end() && it->is_string()) reason = QString::fromStdString(it->get<std::string>()).trimmed();
    }
    HttpError error(HttpError::Kind::BadResponse,
                    reason.isEmpty() ? QStringLiteral("La actualización de la empresa fue rechazada (HTTP %1)").arg(r.status)
                                     : reason,
                    r.url);
    error.status = r.status;
    error.body = std::move(r.data);
    throw error;
}
