#include "services/catalogo_service.h"

#include "services/catalogo_pages.h"

Json CatalogoService::configuracionBody(const ConfiguracionCatalogo& c) {
    namespace cp = catalogo_pages;
    Json body = Json::object();
    body["catalogo_plantilla_id"] = c.catalogoPlantillaId ? Json(*c.catalogoPlantillaId) : Json(nullptr);
    body["nombre_tienda"] = cp::textoONulo(c.nombreTienda);
    body["slug_tienda"] = cp::textoONulo(c.slugTienda);
    body["descripcion"] = cp::textoONulo(c.descripcion);
    body["color_primario"] = c.colorPrimario.toStdString();
    body["color_secundario"] = c.colorSecundario.toStdString();
    body["mostrar_precios"] = c.mostrarPrecios;
    body["mostrar_stock"] = c.mostrarStock;
    body["aceptar_pedidos_whatsapp"] = c.aceptarPedidosWhatsapp;
    body["whatsapp"] = cp::textoONulo(c.whatsapp);
    body["mensaje_bienvenida"] = cp::textoONulo(c.mensajeBienvenida);
    body["activo"] = c.activo;
    return body;
}

QCoro::Task<Json> CatalogoService::obtenerConfiguracion() {
    HttpResponse r = co_await client_->get(QStringLiteral("/catalogo/configuracion"));
    co_return catalogo_pages::objetoRespuesta(r.data);
}

QCoro::Task<Json> CatalogoService::actualizarConfiguracion(ConfiguracionCatalogo config) {
    HttpResponse r = co_await client_->post(QStringLiteral("/catalogo/configuracion"), configuracionBody(config));
    co_return catalogo_pages::objetoRespuesta(r.data);
}

QCoro::Task<Json> CatalogoService::reenviarCatalogoVok() {
    HttpResponse r = co_await client_->post(QStringLiteral("/catalogo/configuracion/reenviar-catalogo-vok"));
    co_return catalogo_pages::objetoRespuesta(r.data);
}
