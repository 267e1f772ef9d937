// Demo data of the settings screens: the business's colour record (its save) and the
// online storefront with its templates.
#include <memory>

#include <QFile>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {
// A function-local static is built on first use, so the setter and the getter share one QString
// whatever the start-up order. It stays empty until setDemoReleaseFolder runs, and empty means
// that no release folder was given.
QString& demoReleaseFolderSetting() {
    static QString folder;
    return folder;
}
}  // namespace

void setDemoReleaseFolder(const QString& folder) { demoReleaseFolderSetting() = folder; }
// Returns a reference to the live setting, so a caller that keeps it sees later changes; copy it
// to hold on to a value.
const QString& demoReleaseFolder() { return demoReleaseFolderSetting(); }

// The update handlers ask for the release folder at each request, so it may be set before or after
// this registration.
void registerDemoConfiguracion(FakeBackend& backend) {
    // The update server under the build's default address: what scripts/package wrote in
    // the folder given with --releases, else this very version (the updates screen says it
    // is current and the home start-up goes on) without an archive.
    backend.on(QStringLiteral("GET"), QStringLiteral("/updates/nubra_vok/linux/version.json"), [](const RecordedRequest&) {
        // With no folder set this path collapses to "/version.json" at the root of the disk. The
        // test below therefore checks the folder first, and the short circuit keeps that file from
        // being opened.
        QFile published(demoReleaseFolder() + QStringLiteral("/version.json"));
        if (!demoReleaseFolder().isEmpty() && published.open(QIODevice::ReadOnly))
            return FakeResponse::text(published.readAll(), 200, "application/json");
        // Also the answer when a folder is set but its version.json can't be opened. The download
        // address writes the spaces as %20, while the route registered below spells them out.
        return FakeResponse::json({{"version", VOK_DEMO_VERSION},
                                   {"releaseDate", "2026-12-01"},
                                   {"downloadUrl", "/updates/nubra_vok/linux/Nubra%20VOK%20Linux.tar.gz"},
                                   {"changelog", "Versión instalada."},
                                   {"sha256", nullptr}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/updates/nubra_vok/linux/Nubra VOK Linux.tar.gz"),
               [](const RecordedRequest&) {
                   // Same guard as for version.json: an empty folder would point at the root of
                   // the disk, so it answers 404 like a missing archive. The archive is read whole
                   // into memory before it is sent.
                   QFile archive(demoReleaseFolder() + QStringLiteral("/Nubra VOK Linux.tar.gz"));
                   if (demoReleaseFolder().isEmpty() || !archive.open(QIODevice::ReadOnly))
                       return FakeResponse::json({{"message", "No hay paquete publicado"}}, 404);
                   return FakeResponse::text(archive.readAll(), 200, "application/gzip");
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/tenant/system/apply-pending-migrations"),
               [](const RecordedRequest&) {
                   return FakeResponse::json({{"message", "Sin cambios"}, {"applied_count", 0}, {"already_up_to_date", true}});
               });
    // The record read at sign-in is id 1 (demo_business.cpp); its update answers with it.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/colores/update/:id"), [](const RecordedRequest& req) {
        // Echoes the sent colours without storing them. The id is forced to 1 after the copy, so
        // it wins over an id in the body and over the one in the path.
        Json data = req.json.value_or(Json::object());
        data["id"] = 1;
        return FakeResponse::json({{"message", "Colores actualizados"}, {"data", data}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/colores/store"), [](const RecordedRequest& req) {
        // A first save gets id 1 too, so the client goes on with the same record that the update
        // route answers with.
        Json data = req.json.value_or(Json::object());
        data["id"] = 1;
        return FakeResponse::json({{"message", "Colores guardados"}, {"data", data}});
    });

    // Shared by the read and save handlers below, which outlive this function; the shared pointer
    // keeps the one record alive for both. Saves last only as long as those handlers. Template 2
    // is "Moderna" in the list below.
    auto tienda = std::make_shared<Json>(Json{{"catalogo_plantilla_id", 2},
                                              {"nombre_tienda", "Comercial Demo"},
                                              {"slug_tienda", "comercial-demo"},
                                              {"descripcion", "Café, abarrotes y comida típica con entrega a domicilio en Tegucigalpa y San Pedro Sula."},
                                              {"color_primario", "#4B0082"},
                                              {"color_secundario", "#2196F3"},
                                              {"mostrar_precios", true},
                                              {"mostrar_stock", false},
                                              {"aceptar_pedidos_whatsapp", true},
                                              {"whatsapp", "+504 9988-7766"},
                                              {"mensaje_bienvenida", "¡Bienvenido a nuestra tienda!"},
                                              {"activo", true}});
    const Json plantillas = Json::array({{{"id", 1}, {"nombre", "Clásica"}},
                                         {{"id", 2}, {"nombre", "Moderna"}},
                                         {{"id", 3}, {"nombre", "Minimalista"}}});
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/catalogo/configuracion"), [tienda, plantillas](const RecordedRequest&) {
        return FakeResponse::json({{"data", *tienda}, {"plantillas", plantillas}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/catalogo/configuracion"), [tienda](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        // Merges key by key at the top level: sending only {"activo": false} leaves the shop's
        // name and colours as they were. A null overwrites the stored value, an unknown key is
        // added, and a body that isn't an object changes nothing.
        if (body.is_object())
            for (const auto& [k, v] : body.items()) (*tienda)[k] = v;
        return FakeResponse::json({{"data", *tienda}, {"sync", {{"success", true}, {"message", "Sincronizado"}}}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/catalogo/configuracion/reenviar-catalogo-vok"),
               [](const RecordedRequest&) {
                   // Only reports success; the stored shop settings are neither read nor changed.
                   return FakeResponse::json({{"sync", {{"success", true}, {"message", "Catálogo reenviado"}}}});
               });
}

}  // namespace vok::devbackend
