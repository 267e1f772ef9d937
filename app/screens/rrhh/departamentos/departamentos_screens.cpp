/*
 * Configures the list, form and detail view of departments and draws the parts the record kit is
 * not given as plain columns or rows: the narrow list's card and the whole body of the detail
 * view. The card and the detail share the status pill and the reading of the active flag. The
 * form's two callbacks turn an empty description into no value before calling the service. The
 * configurations refer to the service, which must outlive the screens.
 */
#include "screens/rrhh/departamentos/departamentos_screens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "services/departamentos_service.h"
#include "widgets/chip_paint.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/record_card.h"
#include "widgets/records/record_familias.h"
#include "utils/display_text.h"

namespace {

QString departamentoTexto(const Json& r, const char* key) { return json_readers::textAt(r, key); }

// Gives the table a visible "-" where the text is missing or empty.
QString departamentoOGuion(const Json& r, const char* key) {
    const QString t = departamentoTexto(r, key);
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// The form's `activo` field uses the same reader, so card, detail and form agree on a department
// whose flag is missing.
bool departamentoActivo(const Json& r) { return record_values::banderaPredeterminada(fieldOrNull(r, "activo")); }

// "Activo" on green or "Inactivo" on grey, in white letters, with its icon when given.
QLabel* departamentoPildora(bool activo, bool conIcono, QWidget* parent) {
    const QString text = activo ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
    QString shown = text;
    const QString icon = activo ? QStringLiteral("check_circle") : QStringLiteral("cancel");
    // The icon is added only when the icon font has a glyph for it; otherwise the pill shows the
    // word alone, without an empty span in front.
    if (conIcono && !MaterialIcons::glyph(icon).isEmpty())
        shown = QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;%3")
                    .arg(MaterialIcons::family(), MaterialIcons::glyph(icon), text);
    auto* pill = new QLabel(shown, parent);
    pill->setTextFormat(Qt::RichText);
    // The label's text may hold markup and an icon character, so the bare word is given separately
    // for screen readers.
    pill->setAccessibleName(text);
    pill->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: white; border-radius: 10px; padding: 2px 8px; }")
                            .arg((activo ? chip_colors::verde() : chip_colors::gris()).name()));
    return pill;
}

// Fills the card of one department: an optional description, the number of positions and the
// status pill with its icon.
void departamentoTarjeta(RecordCard& card, const Json& r) {
    const QString descripcion = departamentoTexto(r, "descripcion");
    // The text is cut to 220 pixels in the card's font, and the tooltip carries it uncut. An empty
    // description gets no chip at all.
    if (!descripcion.isEmpty()) {
        // A long description is cut with an ellipsis.
        const QString shortened = card.fontMetrics().elidedText(descripcion, Qt::ElideRight, 220);
        QLabel* chip = card.addChip(QStringLiteral("Descripción: ") + shortened, QStringLiteral("description"));
        chip->setToolTip(display_text::plainToolTip(descripcion));
    }
    card.addChip(QStringLiteral("Puestos: ") + QString::number(departamentos_screens::cantidadPuestos(r)),
                 QStringLiteral("work"));
    card.addChipWidget(departamentoPildora(departamentoActivo(r), true, &card));
}

// Name, chip, description, then the positions that are objects.
void departamentoDetalle(QWidget* owner, QVBoxLayout* column, const Json& r) {
    auto* chipRow = new QHBoxLayout();
    chipRow->addWidget(departamentoPildora(departamentoActivo(r), false, owner));
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    const QString descripcion = departamentoTexto(r, "descripcion");
    QLabel* desc = makePlainLabel(descripcion.isEmpty() ? QStringLiteral("Sin descripción") : descripcion, owner);
    desc->setObjectName(QStringLiteral("departamentoDescripcion"));
    column->addWidget(desc);
    auto* line = new QFrame(owner);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    // Holds pointers into `r`, which is enough because they are used only within this call. The
    // title counts just these objects, whereas cantidadPuestos counts every element of the list.
    QList<const Json*> puestos;
    const Json& lista = fieldOrNull(r, "puestos");
    if (lista.is_array())
        for (const Json& p : lista)
            if (p.is_object()) puestos << &p;
    auto* titulo = new QLabel(QStringLiteral("Puestos (") + QString::number(puestos.size()) + QStringLiteral(")"), owner);
    titulo->setObjectName(QStringLiteral("departamentoPuestosTitulo"));
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    column->addWidget(titulo);
    // The title with its count of 0 stays above this text, and the return skips the rows.
    if (puestos.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Sin puestos asignados"), owner);
        none->setObjectName(QStringLiteral("departamentoSinPuestos"));
        column->addWidget(none);
        return;
    }
    // The colour is read once and baked into the pixmaps, so a later palette change does not
    // recolour the icons already built.
    const QColor iconColor = owner->palette().color(QPalette::Text);
    for (const Json* p : puestos) {
        auto* row = new QHBoxLayout();
        auto* icon = new QLabel(owner);
        icon->setPixmap(MaterialIcons::icon(QStringLiteral("work"), iconColor, 18).pixmap(18, 18));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        // The dash stands for a name field() does not find; a name that is found is shown as its
        // text, even if that is empty.
        const QString nombre = json_readers::field(*p, "nombre") ? json_readers::textAt(*p, "nombre") : QStringLiteral("-");
        auto* name = new QLabel(nombre, owner);
        // Without this, QLabel would guess the format and could render a name that looks like
        // markup.
        name->setTextFormat(Qt::PlainText);
        name->setProperty("puestoNombre", true);
        texts->addWidget(name);
        const QString pd = json_readers::textAt(*p, "descripcion");
        if (!pd.isEmpty()) {
            QLabel* sub = makePlainLabel(pd, owner);
            sub->setProperty("role", QStringLiteral("hint"));
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
}

}  // namespace

namespace {
const RecordNombre kDepartamentoNombre{QStringLiteral("departamento"), QStringLiteral("departamentos"),
                                       RecordNombre::Masculino, RecordNombre::Familia::Organizacion,
                                       QStringLiteral("departamentos")};
}  // namespace

namespace departamentos_screens {

// For "Ventas" the question is: ¿Seguro que deseas eliminar "Ventas"? Without a name the quotes
// are left out too, so no empty pair appears.
QString preguntaEliminar(const QString& nombre) {
    QString q = QStringLiteral("¿Seguro que deseas eliminar");
    if (!nombre.isEmpty()) q += QStringLiteral(" \"") + nombre + QStringLiteral("\"");
    return q + QStringLiteral("?");
}

// A missing or non-list `puestos` counts as 0. The table column and the card's chip both use this
// number.
int cantidadPuestos(const Json& r) {
    const Json& p = fieldOrNull(r, "puestos");
    return p.is_array() ? static_cast<int>(p.size()) : 0;
}

RecordField campoNombre() {
    return record_fields::requerido("nombre", QStringLiteral("Nombre"));
}

RecordField campoDescripcion() {
    RecordField descripcion{RecordField::Kind::Lines, "descripcion", QStringLiteral("Descripción (opcional)")};
    descripcion.lineas = 3;
    return descripcion;
}

// An empty text becomes no value, so the service can tell "no description" from a text; creating
// and updating both go through here.
std::optional<QString> descripcionDe(const Json& v) {
    const QString d = json_readers::textAt(v, "descripcion");
    return d.isEmpty() ? std::nullopt : std::optional<QString>(d);
}

RecordListConfig lista(DepartamentosService& service) {
    RecordListConfig c;
    // Comes first so that the question, columns and card set below replace whatever it filled in.
    record_familias::aplicar(c, kDepartamentoNombre);
    c.eliminar.preguntaDe = [](const Json& r) { return preguntaEliminar(departamentoTexto(r, "nombre")); };
    c.columnas = {
        record_columns::idOGuion(QStringLiteral("ID")),
        {QStringLiteral("Nombre"), [](const Json& r) { return departamentoOGuion(r, "nombre"); }},
        {QStringLiteral("Descripción"), [](const Json& r) { return departamentoOGuion(r, "descripcion"); }},
        record_columns::bandera(),
        {QStringLiteral("Puestos"), [](const Json& r) { return QString::number(cantidadPuestos(r)); }},
    };
    c.angosto.tarjeta = &departamentoTarjeta;
    c.busqueda.claves = {"nombre", "descripcion"};
    c.filas.listarTodo = [&service] { return service.listarDepartamentos(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarDepartamento(id); };
    return c;
}

// One configuration for creating and editing. In both callbacks `activo` must be a boolean,
// because get<bool>() throws on null or text.
RecordFormConfig formulario(DepartamentosService& service) {
    RecordFormConfig c;
    record_familias::aplicar(c, kDepartamentoNombre);
    c.campos = {campoNombre(), campoDescripcion(), record_fields::activo(&record_values::banderaPredeterminada)};
    c.obtener = [&service](qint64 id) { return service.obtenerDepartamento(id); };
    c.guardado.crear = [&service](Json v) {
        return service.crearDepartamento(json_readers::textAt(v, "nombre"), descripcionDe(v), v["activo"].get<bool>());
    };
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarDepartamento(id, json_readers::textAt(v, "nombre"), descripcionDe(v),
                                              v["activo"].get<bool>());
    };
    return c;
}

RecordViewConfig detalle(DepartamentosService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kDepartamentoNombre);
    // No rows are configured here; departamentoDetalle builds the body itself, since the list of
    // positions does not fit one label and value per row.
    c.extra = &departamentoDetalle;
    c.obtener = [&service](qint64 id) { return service.obtenerDepartamento(id); };
    return c;
}

}  // namespace departamentos_screens
