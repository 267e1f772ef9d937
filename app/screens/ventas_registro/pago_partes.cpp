/*
 * Builds the widget blocks that payment dialogs are assembled from, reads the receipt file and
 * joins it to the payment. The builders return small structs of plain pointers: the widgets belong
 * to their Qt parents, and the dialog connects the signals and fills in the changing texts. A
 * picked file travels as an Archivo from elegirArchivo() to borrador(), which copies it into the
 * draft.
 */
#include "screens/ventas_registro/pago_partes.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/toast_service.h"
#include "engine/plugin_registry.h"
#include "utils/theme_style.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"

namespace pago_partes {

// Changes a copy of the label's own font, so family and size stay as they were and only the weight
// differs.
QLabel* etiqueta(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// `c.nota` stays null when no name is given for it, so only a caller that passed one may use it.
// The input hint merely suggests a keyboard and rejects nothing; the text still has to be parsed
// and checked by the dialog.
CampoMonto campoMonto(QWidget* parent, const QString& nombre, const QString& nota) {
    CampoMonto c;
    c.campo = new QLineEdit(parent);
    c.campo->setAccessibleName(nombre);
    c.campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (!nota.isEmpty()) {
        c.nota = new QLabel(parent);
        // Only the object name is set; the label stays blank until the dialog writes its text.
        c.nota->setObjectName(nota);
    }
    c.box = labelledField(nombre, c.campo, parent, c.nota, CaptionStyle::Bold);
    return c;
}

// Everything sits inside `c.box`, so a dialog shows or hides the whole block by that one widget.
Comprobante comprobante(QWidget* parent, const QString& adjuntarTexto) {
    Comprobante c;
    c.box = new QWidget(parent);
    auto* col = new QVBoxLayout(c.box);
    col->setContentsMargins(0, 0, 0, 0);
    c.referencia = new QLineEdit(c.box);
    c.referencia->setAccessibleName(QStringLiteral("Referencia"));
    col->addWidget(labelledField(QStringLiteral("Referencia"), c.referencia, c.box, nullptr, CaptionStyle::Bold));
    col->addWidget(etiqueta(QStringLiteral("Comprobante (opcional)"), c.box));
    auto* fileRow = new QHBoxLayout();
    c.adjuntar = new QPushButton(MaterialIcons::icon(QStringLiteral("attach_file"), themeIconColor()), adjuntarTexto,
                                 c.box);
    c.adjuntar->setAccessibleName(adjuntarTexto);
    // Buttons in a QDialog are auto-default unless told otherwise, and one with focus would then
    // take Enter in place of "Agregar".
    c.adjuntar->setAutoDefault(false);
    c.archivo = new QLabel(c.box);
    c.archivo->setObjectName(QStringLiteral("ArchivoComprobante"));
    // With the width hint ignored, a long file name cannot widen the dialog; the label just takes
    // the space left beside the button.
    c.archivo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fileRow->addWidget(c.adjuntar);
    fileRow->addWidget(c.archivo, 1);
    col->addLayout(fileRow);
    return c;
}

// The buttons belong to `parent`, but the row has no owner until the caller adds it to a layout.
Botones botones(QWidget* parent) {
    Botones b;
    b.row = new QHBoxLayout();
    b.row->addStretch();
    b.cancelar = new QPushButton(QStringLiteral("Cancelar"), parent);
    b.cancelar->setAccessibleName(QStringLiteral("Cancelar"));
    b.cancelar->setAutoDefault(false);
    b.agregar = new QPushButton(QStringLiteral("Agregar"), parent);
    b.agregar->setAccessibleName(QStringLiteral("Agregar"));
    b.agregar->setDefault(true);
    b.row->addWidget(b.cancelar);
    b.row->addWidget(b.agregar);
    return b;
}

std::optional<Archivo> elegirArchivo(QWidget* dialog) {
    auto* files = vok::engine::PluginRegistry::instance().get<vok::engine::FileSelectorPlugin>();
    if (!files) {
        ToastService::show(dialog, QStringLiteral("El selector de archivos no está disponible."), true);
        return std::nullopt;
    }
    // The call gives the path directly, so the code below runs only after the user has chosen or
    // cancelled.
    const QString path = files->openFile(QStringLiteral("Seleccionar comprobante"), {});
    if (path.isEmpty()) return std::nullopt;  // cancelled: the earlier pick stays
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ToastService::show(dialog,
                           QStringLiteral("No se pudo leer el archivo \"%1\": %2")
                               .arg(QFileInfo(path).fileName(), file.errorString()),
                           true);
        return std::nullopt;
    }
    // The content is read in full now, so the draft does not depend on the file still existing or
    // being unchanged later. The QFile closes itself on return.
    return Archivo{QFileInfo(path).fileName(), path, file.readAll()};
}

// Without a receipt the optional bytes and name stay unset, which differs from a picked but empty
// file: that one gives bytes of length zero. `pago` is taken by value so that it can be moved into
// the draft.
PagoDraft borrador(pagos_model::Pago pago, const std::optional<Archivo>& archivo) {
    PagoDraft d;
    d.pago = std::move(pago);
    if (archivo) {
        d.pago.comprobantePath = archivo->ruta;
        d.comprobanteBytes = archivo->bytes;
        d.comprobanteNombre = archivo->nombre;
    }
    return d;
}

}  // namespace pago_partes
