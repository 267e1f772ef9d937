/*
 * Talks to the HTTP client directly and converts replies into Cai records. Reads are strict and
 * throw on a body of the wrong shape, while saves return an empty optional for a body that is not
 * an object. The two static builders prepare the forms that the save methods then post.
 */
#include "services/cai_service.h"

#include "models/json_readers.h"

using cai_model::Cai;

// A search of only spaces trims to nothing and sends no busqueda, the same as no search.
QCoro::Task<std::vector<Cai>> CaiService::obtenerCai(QString busqueda) {
    QueryItems query;
    const QString q = busqueda.trimmed();
    if (!q.isEmpty()) query.append({QStringLiteral("busqueda"), q});
    auto task = client_->get(QStringLiteral("/cai"), std::move(query));
    const HttpResponse r = co_await std::move(task);
    std::vector<Cai> out;
    // Only a bare list holds the ranges, its entries that are no records left out; anything
    // else (an HTML page, an empty body, an object, a list of nothing but numbers) is a
    // failed read, never "Sin registros de CAI".
    if (!r.data.is_array()) json_readers::failInvalidReply();
    // An upper limit, since skipped entries take no place: a list of three objects and two numbers
    // reserves 5 and returns 3.
    out.reserve(r.data.size());
    for (const Json& entry : json_readers::recordsAmong(r.data)) out.push_back(Cai::fromJson(entry));
    co_return out;
}

QCoro::Task<Cai> CaiService::obtenerCaiPorId(qint64 id) {
    auto task = client_->get(QStringLiteral("/cai/") + QString::number(id));
    const HttpResponse r = co_await std::move(task);
    if (!r.data.is_object()) throw JsonReadError(QStringLiteral("Respuesta inesperada al obtener CAI"));
    co_return Cai::fromJson(r.data);
}

// An empty optional means the save was accepted but returned no record to show, so a caller must
// not treat it as a failure or repeat the request. A failed request leaves through an exception
// from the await.
QCoro::Task<std::optional<Cai>> CaiService::crearCai(MultipartForm form) {
    auto task = client_->postForm(QStringLiteral("/cai/store"), std::move(form));
    const HttpResponse r = co_await std::move(task);
    if (!r.data.is_object()) co_return std::nullopt;
    co_return Cai::fromJson(r.data);
}

// Follows the same result rule as crearCai(); the id travels in the path, not in the form.
QCoro::Task<std::optional<Cai>> CaiService::editarCai(qint64 id, MultipartForm form) {
    auto task = client_->postForm(QStringLiteral("/cai/update/") + QString::number(id), std::move(form));
    const HttpResponse r = co_await std::move(task);
    if (!r.data.is_object()) co_return std::nullopt;
    co_return Cai::fromJson(r.data);
}

// Only builds the form and sends nothing. The typed texts are trimmed, estado goes as given, and
// the numbers are written as decimal text because form fields carry text.
MultipartForm CaiService::formularioCrear(const Datos& d) {
    MultipartForm f;
    f.addField(QStringLiteral("sucursal_id"), QString::number(d.sucursalId))
        .addField(QStringLiteral("cai"), d.cai.trimmed())
        .addField(QStringLiteral("fecha_limite"), d.fechaLimite.trimmed())
        .addField(QStringLiteral("prefijo"), d.prefijo.trimmed())
        .addField(QStringLiteral("numero_inicial"), QString::number(d.numeroInicial))
        .addField(QStringLiteral("numero_final"), QString::number(d.numeroFinal))
        .addField(QStringLiteral("estado"), d.estado);
    return f;
}

// Sends the same seven fields with the same trimming as formularioCrear(), so a field added to one
// form usually needs adding here too; only the place of sucursal_id differs.
MultipartForm CaiService::formularioEditar(const Datos& d) {
    MultipartForm f;
    f.addField(QStringLiteral("cai"), d.cai.trimmed())
        .addField(QStringLiteral("fecha_limite"), d.fechaLimite.trimmed())
        .addField(QStringLiteral("prefijo"), d.prefijo.trimmed())
        .addField(QStringLiteral("numero_inicial"), QString::number(d.numeroInicial))
        .addField(QStringLiteral("numero_final"), QString::number(d.numeroFinal))
        .addField(QStringLiteral("sucursal_id"), QString::number(d.sucursalId))
        .addField(QStringLiteral("estado"), d.estado);
    return f;
}
