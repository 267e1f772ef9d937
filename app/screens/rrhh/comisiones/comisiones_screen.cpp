/*
 * Shows commissions as a read-only list under a card with two figures, the sum and the number of
 * the rows on show. Amounts are turned into whole cents when rows load, and each change of the
 * filter adds up the cents of the shown rows by index. The order matters: the cents must be
 * refilled from the new rows before the sum is taken over them. The label functions serve both the
 * columns and the search.
 */
#include "screens/rrhh/comisiones/comisiones_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "core/record_values.h"
#include "core/session_view.h"
#include "documents/cents.h"
#include "documents/cents_text.h"
#include "models/json_readers.h"
#include "services/comisiones_service.h"
#include "widgets/table_cards_view.h"

namespace {

// The screen asks no permission: the route's guard decided.
class ComisionesSinPermisos : public SessionView {
public:
    // The session counts as signed in, yet each question about a permission or role is answered
    // no.
    bool hasToken() const override { return true; }
    bool hasPermission(const QString&) const override { return false; }
    bool hasRole() const override { return false; }
    bool isMasterTenantAdmin() const override { return false; }
};

// One object shared by the screens; being static it lasts until the program ends, so the reference
// handed to the base cannot dangle while a screen is open.
const SessionView& comisionesSesion() {
    static const ComisionesSinPermisos session;
    return session;
}

QString comisionTexto(const Json& r, const char* key) { return json_readers::textAt(r, key).trimmed(); }

// Hands the value label back through `value`, so the constructor can keep it and refill it later.
// Both labels are children of `parent`, which deletes them.
QLabel* comisionCifra(const QString& caption, QLabel** value, QVBoxLayout* column, QWidget* parent) {
    auto* cap = new QLabel(caption, parent);
    QFont semi = cap->font();
    semi.setWeight(QFont::DemiBold);
    cap->setFont(semi);
    *value = new QLabel(parent);
    (*value)->setAccessibleName(caption);
    column->addWidget(cap);
    column->addWidget(*value);
    return cap;
}

}  // namespace

namespace comisiones_screen {

// A number is taken as it is and text is parsed. A missing or unreadable amount gives 0, so its
// row still shows and is counted but adds nothing to the total.
double monto(const Json& row) {
    const Json& m = fieldOrNull(row, "monto");
    if (m.is_number()) return m.get<double>();
    if (m.is_null()) return 0;
    return json_readers::parseDecimal(json_readers::textForm(m)).value_or(0.0);
}

// The outer trim drops the joining space when just one of the two names is there. With neither, an
// employee of id 7 reads "Empleado #7", and with no id either the label is empty.
QString empleadoLabel(const Json& row) {
    const Json& e = fieldOrNull(row, "empleado");
    if (!e.is_object()) return {};
    const QString nombre = (comisionTexto(e, "nombre") + QLatin1Char(' ') + comisionTexto(e, "apellido")).trimmed();
    if (!nombre.isEmpty()) return nombre;
    const QString id = json_readers::textAt(e, "id");
    return id.isEmpty() ? QString() : QStringLiteral("Empleado #") + id;
}

QString productoLabel(const Json& row) {
    const Json& p = fieldOrNull(row, "producto");
    const QString nombre = p.is_object() ? comisionTexto(p, "nombre") : QString();
    return nombre.isEmpty() ? QStringLiteral("-") : nombre;
}

// The `venta` field wins over `venta_id`: an object with id 15 and a plain `venta_id` of 15 both
// read "#15".
QString ventaLabel(const Json& row) {
    const Json* v = json_readers::field(row, "venta");
    if (!v) v = json_readers::field(row, "venta_id");
    if (!v) return QStringLiteral("-");
    if (v->is_object()) {
        const QString id = json_readers::textAt(*v, "id");
        if (!id.isEmpty()) return QStringLiteral("#") + id;
    }
    // An object without a usable id shows its text form.
    const QString t = json_readers::textForm(*v);
    return t.isEmpty() ? QStringLiteral("-") : QStringLiteral("#") + t;
}

QString fechaLabel(const Json& row) {
    return record_values::fechaTexto(fieldOrNull(row, "fecha"), record_values::FormatoFecha::Dia);
}

QString totalTexto(std::int64_t centavos) {
    // The sign is taken off first and put back at the end, because -5 / 100 is 0 and would lose
    // it: -5 gives "-0.05" and -1234 gives "-12.34". Negating as unsigned also covers the lowest
    // 64-bit value, which has no positive counterpart.
    const std::uint64_t magnitude = centavos < 0 ? 0 - static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
    QString out = QString::number(magnitude / 100) + QLatin1Char('.') +
                  QStringLiteral("%1").arg(static_cast<int>(magnitude % 100), 2, 10, QLatin1Char('0'));
    return centavos < 0 ? QLatin1Char('-') + out : out;
}

RecordListConfig lista(ComisionesService& service, std::optional<qint64> empleadoId) {
    RecordListConfig c;
    c.filas.origen = RecordListConfig::Origen::Local;
    c.titulo = QStringLiteral("Comisiones");
    c.busqueda.hint = QStringLiteral("Buscar comisión");
    c.permiso = QStringLiteral("comisiones");
    c.ruta = QStringLiteral("/comisiones");
    c.textos.sustantivo = QStringLiteral("comisiones");
    c.textos.errorCarga = QStringLiteral("Error al cargar comisiones: ");
    c.textos.vacio = QStringLiteral("No hay comisiones para mostrar.");
    c.textos.vacioEnTarjeta = true;
    c.tabla.barrasVisibles = true;
    c.acciones.mostrar = false;
    c.botones.sinAgregar = true;
    // The constructor sets the width of "Descripción" by its position, 6 counting from 0, so
    // moving or adding columns here means changing that number too.
    c.columnas = {
        {QStringLiteral("Fecha"), &fechaLabel},
        {QStringLiteral("Empleado"), &empleadoLabel},
        {QStringLiteral("Producto"), &productoLabel},
        {QStringLiteral("Venta"), &ventaLabel},
        record_columns::texto(QStringLiteral("Tipo"), "tipo"),
        {QStringLiteral("Monto"), [](const Json& r) { return cents::twoDecimals(monto(r)); }},
        {QStringLiteral("Descripción"),
         [](const Json& r) {
             // The dash stands for a missing description; the search reads the field itself and
             // does not see this dash.
             const Json* d = json_readers::field(r, "descripcion");
             return d ? json_readers::textForm(*d) : QStringLiteral("-");
         }},
    };
    // The backend filters by employee; the card only names the employee.
    c.filtroEmpleado = record_filtros::empleado(empleadoId, &empleadoLabel);
    // Must come after the assignment above, which would overwrite it.
    c.filtroEmpleado.filtraFilas = false;
    // The amount is not searched, so digits can match a sale number or a date but not a "Monto".
    c.busqueda.textos = [](const Json& r) {
        return QStringList{empleadoLabel(r), productoLabel(r), ventaLabel(r), json_readers::textAt(r, "tipo"),
                           json_readers::textAt(r, "descripcion"), fechaLabel(r)};
    };
    // The employee id is copied into the callback because it is used after this function has
    // returned.
    c.filas.listarTodo = [&service, empleadoId] { return service.listarComisiones(empleadoId); };
    return c;
}

}  // namespace comisiones_screen

ComisionesScreen::ComisionesScreen(ComisionesService& service, std::optional<qint64> empleadoId, QWidget* parent)
    : RecordListScreen(comisiones_screen::lista(service, empleadoId), comisionesSesion(), parent) {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("comisionesResumen"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 12, 8);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    comisionCifra(QStringLiteral("Total visible"), &total_, left, card);
    comisionCifra(QStringLiteral("Registros visibles"), &registros_, right, card);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    // The figures' labels are children of the card, so total_ and registros_ stay valid as long as
    // it does.
    insertarArriba(card);
    // A long description is cut with an ellipsis.
    view()->table()->setColumnWidth(6, 280);
    // Loading just refreshes the cents; the figures on screen change when filasFiltradas arrives.
    connect(this, &RecordListScreen::filasCargadas, this, [this] { tomarMontos(); });
    connect(this, &RecordListScreen::filasFiltradas, this, [this] { recalcular(); });
    // Gives the labels a text before any signal arrives: with no cents taken yet the sum reads
    // "0.00".
    recalcular();
}

// Keeps one entry for each row, 0 when the amount does not convert, because recalcular finds cents
// by row index and a skipped row would shift those after it. Whole cents also keep the sum exact:
// 10.10 and 20.20 are 1010 and 2020, together 3030, shown as "30.30".
void ComisionesScreen::tomarMontos() {
    centavos_.clear();
    centavos_.reserve(filas().size());
    for (const Json& r : filas()) centavos_.push_back(cents::toCents(comisiones_screen::monto(r)).value_or(0));
}

void ComisionesScreen::recalcular() {
    std::int64_t suma = 0;
    size_t count = 0;
    for (size_t i : mostradas()) {
        // An index beyond the cents taken so far adds nothing, though its row is still counted.
        if (i < centavos_.size()) suma += centavos_[i];
        ++count;
    }
    total_->setText(comisiones_screen::totalTexto(suma));
    registros_->setText(QString::number(count));
    // The accessible name stays the caption, so the figure goes into the description and must be
    // renewed whenever the text changes.
    total_->setAccessibleDescription(total_->text());
    registros_->setAccessibleDescription(registros_->text());
}

#include "moc_comisiones_screen.cpp"
