#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// The storefront's settings, as the settings screen hands them over. The client sends
// each value unchanged; an absent optional goes as JSON null.
struct ConfiguracionCatalogo {
    std::optional<qint64> catalogoPlantillaId;
    std::optional<QString> nombreTienda;
    std::optional<QString> slugTienda;
    std::optional<QString> descripcion;
    QString colorPrimario;
    QString colorSecundario;
    bool mostrarPrecios = true;
    bool mostrarStock = false;
    bool aceptarPedidosWhatsapp = false;
    std::optional<QString> whatsapp;
    std::optional<QString> mensajeBienvenida;
    bool activo = false;
};

// Client of the public storefront's settings. Holds only its HTTP client and catches
// nothing; every reply must be an object, anything else is a type error.
class CatalogoService {
public:
    explicit CatalogoService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/catalogo/configuracion": {data: settings, plantillas: [...]} as received.
    QCoro::Task<Json> obtenerConfiguracion();
    // POST "/catalogo/configuracion" with the twelve keys, always all of them, in order.
    QCoro::Task<Json> actualizarConfiguracion(ConfiguracionCatalogo config);
    // POST "/catalogo/configuracion/reenviar-catalogo-vok" without a body.
    QCoro::Task<Json> reenviarCatalogoVok();

    static Json configuracionBody(const ConfiguracionCatalogo& config);

private:
    HttpClient* client_;
};
