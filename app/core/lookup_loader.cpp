/*
 * Reads lookup lists asynchronously. One coroutine joins the records of successive pages, and the
 * loader runs whatever read it was given while holding the state, rows and error text. Each load
 * takes a new sequence number, and once the read finishes its outcome is kept only if that number
 * is still the latest and the loader still exists.
 */
#include "core/lookup_loader.h"

#include <QPointer>

#include "core/api_error.h"
#include "models/json_readers.h"

namespace lookup {

Json filasDe(const Json& reply) {
    // One entry that is no record does not hide the others; a list of nothing but such
    // entries is no lookup at all.
    return json_readers::recordsAmong(json_readers::listReply(reply));
}

long long ultimaPagina(const Json& reply) {
    if (!reply.is_object()) return 1;
    // A `last_page` key inside `meta` decides alone; the top-level one is then not consulted.
    if (const Json* meta = json_readers::field(reply, "meta"); meta && meta->is_object() && meta->contains("last_page"))
        return json_readers::pageNumberOr(*meta, "last_page", 1);
    return json_readers::pageNumberOr(reply, "last_page", 1);
}

QCoro::Task<Json> todasLasPaginas(PageRead leerPagina, int maxPaginas) {
    Json rows = Json::array();
    long long last = 1;
    for (int page = 1; page <= last && page <= maxPaginas; ++page) {
        auto task = leerPagina(page);
        const Json reply = co_await std::move(task);
        const Json pageRows = filasDe(reply);
        // Only the first reply sets the bound: a last page of 3 reads pages 1 to 3, and 80 stops
        // at 50 under the default limit.
        if (page == 1) last = ultimaPagina(reply);
        if (pageRows.empty()) break;
        for (const Json& row : pageRows) rows.push_back(row);
    }
    co_return rows;
}

}  // namespace lookup

LookupLoader::LookupLoader(Read read, QString prefix, QObject* parent)
    : QObject(parent), read_(std::move(read)), prefix_(std::move(prefix)) {}

QCoro::Task<bool> LookupLoader::load() {
    const unsigned seq = ++seq_;
    QPointer<LookupLoader> self(this);
    estado_ = Estado::Cargando;
    emit changed();
    // A slot connected to changed() may delete the loader, so no member is touched before this
    // check.
    if (!self) co_return false;
    // The copy lives in the coroutine frame, so the callable outlasts the loader if that is
    // destroyed during the wait.
    auto read = read_;
    try {
        auto task = read();
        Json rows = co_await std::move(task);
        if (!self || seq != seq_) co_return false;
        rows_ = std::move(rows);
        error_.clear();
        estado_ = Estado::Cargado;
        emit changed();
        co_return true;
    } catch (const std::exception& e) {
        if (!self || seq != seq_) co_return false;
        // rows_ is left as it was, so rows from an earlier load survive a failed retry.
        error_ = prefix_ + apiErrorText(e);
        estado_ = Estado::Fallido;
    }
    emit changed();
    co_return false;
}

#include "moc_lookup_loader.cpp"
