#pragma once

// One way to read a lookup: the branches, employees, customers… a form, picker, card or
// filter offers. A lookup loads, fails with the error's text (never an empty list that
// looks like "none exist"), and loads again on a retry. A paged lookup is read page after
// page to the reply's last page, with an upper bound so that a reply claiming thousands
// of pages cannot keep the program reading.

#include <functional>

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

namespace lookup {

// The most pages a lookup reads (at 200 rows a page, ten thousand records).
inline constexpr int kMaxPaginas = 50;

// One page of a paged lookup: the reply of `page` (1-based).
using PageRead = std::function<QCoro::Task<Json>(int page)>;

// The rows of every page from 1 to the reply's last page (`last_page` of the reply or of
// its `meta`; a bare list or a reply without it is its only page), at most `maxPaginas`
// pages; an empty page ends it early. A reply that holds no list of records (filasDe)
// fails the read (JsonReadError "Respuesta inválida del servidor"), and so does any
// page's failure.
QCoro::Task<Json> todasLasPaginas(PageRead leerPagina, int maxPaginas = kMaxPaginas);

// The records of one reply of a paged or whole list (a list, or the list under `data`),
// entries that are no objects left out; a reply that holds no list, or a list with
// entries but not one record, fails the read as above.
Json filasDe(const Json& reply);

// The last page a paged reply names, 1 when it names none.
long long ultimaPagina(const Json& reply);

}  // namespace lookup

// A lookup's state, for the field or card that shows it: loading, loaded with its rows,
// or failed with the error's text. load() and retry() read again; only the latest read's
// result is taken.
class LookupLoader : public QObject {
    Q_OBJECT
public:
    enum class Estado { Inicial, Cargando, Cargado, Fallido };
    using Read = std::function<QCoro::Task<Json>()>;

    // `prefix` goes before the error's text ("Error cargando sucursales: ").
    LookupLoader(Read read, QString prefix = {}, QObject* parent = nullptr);

    // Reads the lookup; `done` tells whether it loaded.
    QCoro::Task<bool> load();
    void retry() { load(); }

    Estado estado() const { return estado_; }
    bool loaded() const { return estado_ == Estado::Cargado; }
    bool failed() const { return estado_ == Estado::Fallido; }
    bool loading() const { return estado_ == Estado::Cargando; }
    const Json& rows() const { return rows_; }
    QString error() const { return error_; }

signals:
    // The state changed (loading began, the rows arrived, the read failed).
    void changed();

private:
    Read read_;
    QString prefix_;
    Estado estado_ = Estado::Inicial;
    Json rows_ = Json::array();
    QString error_;
    unsigned seq_ = 0;
};
