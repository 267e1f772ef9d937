/*
 * Reads and saves the storefront settings and triggers the resend request. The read must give an
 * object, while both writes leave their reply to postStored. configuracionBody is the single place
 * where the settings struct becomes the request body.
 */
#include "services/catalogo_service.h"

#include "core/record_service.h"
#include "core/write_reply.h"
#include "services/catalogo_pages.h"

Json CatalogoService::configuracionBody(const ConfiguracionCatalogo& c) {
    return RecordBody()
        .set("catalogo_plantilla_id", c.catalogoPlantillaId ? Json(*c.catalogoPlantillaId) : Json())
        .textOrNull("nombre_tienda", c.nombreTienda)
        .textOrNull("slug_tienda", c.slugTienda)
        .textOrNull("descripcion", c.descripcion)
        .text("color_primario", c.colorPrimario)
        .text("color_secundario", c.colorSecundario)
        .flag("mostrar_precios", c.mostrarPrecios)
        .flag("mostrar_stock", c.mostrarStock)
        .flag("aceptar_pedidos_whatsapp", c.aceptarPedidosWhatsapp)
        .textOrNull("whatsapp", c.whatsapp)
        .textOrNull("mensaje_bienvenida", c.mensajeBienvenida)
        .flag("activo", c.activo)
        .take();
}

QCoro::Task<Json> CatalogoService::obtenerConfiguracion() {
    HttpResponse r = co_await client_->get(QStringLiteral("/catalogo/configuracion"));
    co_return catalogo_pages::objetoLeido(r.data);
}

QCoro::Task<Json> CatalogoService::actualizarConfiguracion(ConfiguracionCatalogo config) {
    // The body is built from `config` before the task is returned, so the running request does not
    // refer to the parameter.
    return postStored(*client_, QStringLiteral("/catalogo/configuracion"), configuracionBody(config));
}

QCoro::Task<Json> CatalogoService::reenviarCatalogoVok() {
    return postStored(*client_, QStringLiteral("/catalogo/configuracion/reenviar-catalogo-vok"));
}
