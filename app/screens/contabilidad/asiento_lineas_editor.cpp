#include "screens/contabilidad/asiento_lineas_editor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/contabilidad/asiento_datos.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/records/line_rows.h"

namespace {

// What a picker shows for a line whose account is not among the choices.
QString lineaCuentaFuera(const Json& linea) {
    const QString nombre = json_readers::textAt(fieldOrNull(linea, "cuenta"), "nombre");
    if (!nombre.isEmpty()) return nombre;
    return QStringLiteral("Cuenta #") + json_readers::textAt(linea, "cuenta_contable_id");
}

QLabel* lineasNegrita(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

AsientoLineasEditor::AsientoLineasEditor(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(lineasNegrita(QStringLiteral("Detalles"), this));
    auto* rowsBox = new QVBoxLayout();
    rowsBox->setSpacing(8);
    col->addLayout(rowsBox);
    rows_ = std::make_unique<LineRows<Row>>(rowsBox, [this](int index) { return makeRow(index); });
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               QStringLiteral("Agregar línea"), this);
    agregar_->setProperty("variant", QStringLiteral("outlined"));
    agregar_->setAccessibleName(agregar_->text());
    agregar_->setAutoDefault(false);
    auto* addRow = new QHBoxLayout();
    addRow->addWidget(agregar_);
    addRow->addStretch();
    col->addLayout(addRow);
    totales_ = lineasNegrita(QString(), this);
    totales_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totales_->setObjectName(QStringLiteral("asientoTotales"));
    col->addWidget(totales_);
    connect(agregar_, &QPushButton::clicked, this, [this] { agregarLinea(); });
    refreshTotales();
}

AsientoLineasEditor::~AsientoLineasEditor() = default;

void AsientoLineasEditor::setCuentas(QList<SearchableSelectOption> cuentas) {
    cuentas_ = std::move(cuentas);
    // Each picker holds the same list (implicitly shared), not a copy of its own.
    for (const Row& r : rows_->rows()) r.cuenta->setOptions(cuentas_);
}

const Json& AsientoLineasEditor::lineas() const { return rows_->lines(); }
int AsientoLineasEditor::count() const { return rows_->count(); }

void AsientoLineasEditor::setLineas(Json lineas) {
    rows_->setLines(std::move(lineas));
    refreshTotales();
    emit lineasCambiadas();
}

void AsientoLineasEditor::agregarLinea() {
    rows_->append(asiento_datos::lineaNueva());
    refreshTotales();
    emit lineasCambiadas();
}

void AsientoLineasEditor::eliminarLinea(int index) {
    // The blocks after it keep their widgets and lines; only their numbers change.
    if (!rows_->remove(index)) return;
    for (int i = index; i < count(); ++i) nameRow(*rows_->row(i), i);
    refreshTotales();
    emit lineasCambiadas();
}

AsientoLineasEditor::Row AsientoLineasEditor::makeRow(int index) {
    const Json& linea = lineas()[static_cast<size_t>(index)];
    Row r;
    // One framed block per line: its row and its note read as one.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    r.widget = frame;
    QWidget* owner = r.widget;
    auto* block = new QVBoxLayout(owner);
    block->setContentsMargins(10, 8, 10, 8);
    block->setSpacing(4);
    auto* h = new QHBoxLayout();
    h->setSpacing(8);
    block->addLayout(h);

    const QString cuentaTexto = json_readers::textAt(linea, "cuenta_contable_id");
    SearchableSelectField::Params p;
    p.label = QStringLiteral("Cuenta");
    p.hint = QStringLiteral("Seleccione una cuenta");
    p.searchHint = QStringLiteral("Buscar cuenta... (código o nombre)");
    p.emptyText = QStringLiteral("Sin resultados");
    p.options = cuentas_;
    p.value = json_readers::parseInteger(cuentaTexto);
    p.selectedLabel = cuentaTexto.isEmpty() ? QString() : lineaCuentaFuera(linea);
    p.onChanged = [this, owner](qint64 id) {
        const int i = rows_->indexOf(owner);
        if (i < 0) return;
        rows_->line(i)["cuenta_contable_id"] = QString::number(id).toStdString();
        emit lineasCambiadas();
    };
    r.cuenta = new SearchableSelectField(std::move(p), owner);
    h->addWidget(r.cuenta, 3, Qt::AlignTop);

    const auto amount = [this, owner, &linea, &h](const char* key, const QString& label) {
        auto* edit = new QLineEdit(json_readers::textAt(linea, key, QStringLiteral("0.0")), owner);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto* row = new FormFieldRow(label, edit, owner);
        h->addWidget(row, 2, Qt::AlignTop);
        // An amount with more than two decimals is told at its field, so what is sent is
        // what the totals show (the save refuses it with the same words).
        const auto marcar = [row](const Json& monto) {
            const bool bien = !monto.is_number() || asiento_datos::enCentavos(monto.get<double>());
            row->setError(bien ? QString() : asiento_datos::kMaximoDosDecimales);
        };
        marcar(fieldOrNull(linea, key));
        connect(edit, &QLineEdit::textChanged, this, [this, owner, key, marcar](const QString& text) {
            const int i = rows_->indexOf(owner);
            if (i < 0) return;
            Json& monto = rows_->line(i)[key];
            monto = json_readers::parseDecimal(text).value_or(0.0);
            marcar(monto);
            refreshTotales();
            emit lineasCambiadas();
        });
        return edit;
    };
    r.debe = amount("debe", QStringLiteral("Debe"));
    r.haber = amount("haber", QStringLiteral("Haber"));

    r.eliminar = new QToolButton(owner);
    r.eliminar->setIcon(MaterialIcons::icon(QStringLiteral("delete"), QColor(0xc6, 0x28, 0x28), 20));
    r.eliminar->setToolTip(QStringLiteral("Eliminar línea"));
    h->addWidget(r.eliminar, 0, Qt::AlignVCenter);
    connect(r.eliminar, &QToolButton::clicked, this, [this, owner] { eliminarLinea(rows_->indexOf(owner)); });

    r.descripcion = new QLineEdit(json_readers::textAt(linea, "descripcion"), owner);
    block->addWidget(new FormFieldRow(QStringLiteral("Descripción (opcional)"), r.descripcion, owner));
    connect(r.descripcion, &QLineEdit::textChanged, this, [this, owner](const QString& text) {
        const int i = rows_->indexOf(owner);
        if (i < 0) return;
        rows_->line(i)["descripcion"] = text.toStdString();
        emit lineasCambiadas();
    });

    nameRow(r, index);
    return r;
}

// Every line's controls are read out with the line's number: the labels repeat.
void AsientoLineasEditor::nameRow(const Row& r, int index) {
    const QString n = QStringLiteral(", línea ") + QString::number(index + 1);
    r.widget->setAccessibleName(QStringLiteral("Línea ") + QString::number(index + 1));
    r.cuenta->setFieldAccessibleName(QStringLiteral("Cuenta") + n);
    r.debe->setAccessibleName(QStringLiteral("Debe") + n);
    r.haber->setAccessibleName(QStringLiteral("Haber") + n);
    r.descripcion->setAccessibleName(QStringLiteral("Descripción (opcional)") + n);
    r.eliminar->setAccessibleName(QStringLiteral("Eliminar línea ") + QString::number(index + 1));
}

void AsientoLineasEditor::refreshTotales() {
    totales_->setText(asiento_datos::textoTotales(asiento_datos::totales(lineas())));
    totales_->setAccessibleName(totales_->text());
}

SearchableSelectField* AsientoLineasEditor::cuentaField(int row) const { return rows_->part(row, &Row::cuenta); }
QLineEdit* AsientoLineasEditor::debeEdit(int row) const { return rows_->part(row, &Row::debe); }
QLineEdit* AsientoLineasEditor::haberEdit(int row) const { return rows_->part(row, &Row::haber); }
QLineEdit* AsientoLineasEditor::descripcionEdit(int row) const { return rows_->part(row, &Row::descripcion); }
QToolButton* AsientoLineasEditor::eliminarButton(int row) const { return rows_->part(row, &Row::eliminar); }

#include "moc_asiento_lineas_editor.cpp"
