#pragma once

// The CRM quotation editor: the create and edit forms on the record kit, with the
// lookups of "/cotizaciones/foraneas" (customers, users, products, currencies), the
// current currency and its exchange rate, and the priced lines (LineasEditor).

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/widgets_fwd.h"

class CotizacionesService;
class LineasEditor;

namespace cotizacion_editor {

// The first entry of `monedas` that is an object and passes the default test; none.
const Json* predeterminada(const Json& monedas);
// The first object of `monedas` whose `id`, as text, is `id`; none.
const Json* monedaPorId(const Json& monedas, const QString& id);
// The `id` of a currency as text; empty when it has none.
QString idTexto(const Json& record);
// Prices move by the new rate over the current one; from a rate of 0 they stay (1).
double factorCambio(double tasaActual, double tasaNueva);
// The price a picked product enters: its `precio` (0 when absent), converted from the
// default currency into the current one (× the current rate ÷ the default's rate; as it
// is when no currency is the default or its rate is 0). None when the product is not
// among `productos`.
std::optional<double> precioProducto(const Json& productos, const Json& productoId, double tasaActual,
                                     const Json& monedas);
// The lines of a stored quotation: `id` and `producto_id` as sent, `cantidad` and
// `precio` as reals (absent or null gives 0). A value of another kind throws JsonReadError.
Json lineasGuardadas(const Json& record);
// The body of a save from the form's values (RecordFormScreen::valores), the current
// currency and rate, and the lines. `crear` adds `estado` "Borrador".
Json cuerpo(const Json& valores, const std::optional<QString>& monedaId, double tasa, const Json& lineas, bool crear);

}  // namespace cotizacion_editor

class CotizacionEditorScreen : public RecordFormScreen {
    Q_OBJECT
public:
    ~CotizacionEditorScreen() override;

    // The current currency (none without one), its symbol ("L." by default) and the
    // label of a currency in the "Moneda" list.
    const Json* _monedaActual() const;
    QString _simboloMoneda() const;
    static QString _monedaLabel(const Json& moneda);
    double _subtotalLinea(int index) const;
    double _calcularTotal() const;
    // Makes the currency of `id` current, converting every price by the rates; nothing
    // for none, the current one, or an id not listed.
    void _cambiarMoneda(const std::optional<QString>& id);

    LineasEditor* lineas() const { return lineas_; }
    const std::optional<QString>& monedaActualId() const { return monedaId_; }
    double tasaActual() const { return tasa_; }
    const Json& productos() const { return productos_; }
    const Json& monedas() const { return monedas_; }

protected:
    CotizacionEditorScreen(CotizacionesService& service, std::optional<qint64> id, QWidget* parent);
    // Stores the lookups and fills the pick lists.
    void tomarForaneas(const Json& foraneas);
    // The current currency: `preferida` when listed, else the default, else the first.
    void elegirMoneda(const QString& preferida);

private:
    using BodyHook = std::function<Json(const Json& valores, bool crear)>;
    CotizacionEditorScreen(CotizacionesService& service, std::optional<qint64> id, std::shared_ptr<BodyHook> hook,
                           QWidget* parent);
    void tomarRegistro(const Json& record);
    void mostrarMoneda();

    Json clientes_ = Json::array(), usuarios_ = Json::array(), productos_ = Json::array(), monedas_ = Json::array();
    std::optional<QString> monedaId_;
    double tasa_ = 1.0;
    LineasEditor* lineas_;
};

class CrearCotizacionesScreen : public CotizacionEditorScreen {
    Q_OBJECT
public:
    explicit CrearCotizacionesScreen(CotizacionesService& service, QWidget* parent = nullptr);
    // The lookups, read at opening (leerForaneasAlAbrir): the form fills when they arrive;
    // a failure is told under the empty pick lists, with "Reintentar".
    RetryBar* retryBar() const { return foraneasBar(); }
};

class EditarCotizacionesScreen : public CotizacionEditorScreen {
    Q_OBJECT
public:
    EditarCotizacionesScreen(CotizacionesService& service, qint64 id, QWidget* parent = nullptr);
};
