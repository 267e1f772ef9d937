/*
 * Lets the user choose one receipt file and loads it whole into memory, and separately maps a file
 * name to the content type for sending it. An empty result together with an empty error means a
 * cancel; with a text in error it means a failure.
 */
#include "utils/comprobante_archivo.h"

#include <QFile>
#include <QFileInfo>

#include "engine/plugin_registry.h"

QString comprobanteContentType(const QString& fileName) {
    // suffix() takes what follows the last dot, so "factura.01.PDF" gives "pdf".
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("image/jpeg");
    if (ext == QLatin1String("png")) return QStringLiteral("image/png");
    return QStringLiteral("application/octet-stream");
}

std::optional<ComprobanteElegido> elegirComprobante(QString& error) {
    using vok::engine::FileSelectorPlugin;
    // Cleared before anything can return, so that a message from an earlier call is not mistaken
    // for a failure after a cancel.
    error.clear();
    auto* files = vok::engine::PluginRegistry::instance().get<FileSelectorPlugin>();
    if (!files) {
        error = QStringLiteral("El selector de archivos no está disponible.");
        return std::nullopt;
    }
    const QList<FileSelectorPlugin::TypeGroup> groups{
        {QStringLiteral("PDF o imagen"),
         {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}}};
    const QString path = files->openFile(QStringLiteral("Seleccionar comprobante"), groups);
    if (path.isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el archivo \"%1\": %2").arg(QFileInfo(path).fileName(), file.errorString());
        return std::nullopt;
    }
    return ComprobanteElegido{file.readAll(), QFileInfo(path).fileName()};
}
