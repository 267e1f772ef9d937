/*
 * Reduces a branch's CAI value, an object or a list, to one object and shows it as text, in a
 * one-line summary or in a dialog of labelled rows. elegir makes that choice for both resumen and
 * mostrar, and codigo finds the code for both forms. The dialog pairs its labels with the JSON
 * keys by index, so the two lists must keep the same order and length.
 */
#include "screens/sucursales/detalle_cai_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace sucursal_cai {

std::optional<Json> elegir(const Json& cai) {
    if (cai.is_object()) return cai;
    // Just the first entry is looked at: [3, {}] gives none, although an object follows.
    if (cai.is_array() && !cai.empty() && cai.front().is_object()) return cai.front();
    return std::nullopt;
}

QString texto(const Json& cai, const char* key) { return json_readers::textAt(cai, key); }

QString codigo(const Json& cai) {
    const Json& v = fieldOrNull(cai, "cai");
    // The fallback depends on null, not on emptiness: a cai of "" is kept as the code, even when
    // codigo has a value.
    return v.is_null() ? texto(cai, "codigo") : texto(cai, "cai");
}

QString resumen(const Json& cai) {
    const std::optional<Json> elegido = elegir(cai);
    if (!elegido) return {};
    QStringList partes;
    const QString code = codigo(*elegido);
    const QString limite = texto(*elegido, "fecha_limite");
    if (!code.isEmpty()) partes << code;
    if (!limite.isEmpty()) partes << QStringLiteral("Límite: ") + limite;
    // Counts the value as it was received, so three entries whose first has neither text give "(3)
    // registros". A lone object without them gives an empty summary.
    if (partes.isEmpty() && cai.is_array())
        return QStringLiteral("(") + QString::number(cai.size()) + QStringLiteral(") registros");
    return partes.join(QStringLiteral("  •  "));
}

}  // namespace sucursal_cai

namespace {

// Runs parallel to etiquetas(). Entry 0 holds the place of the code, which the constructor takes
// from codigo instead of this key.
const char* const kCaiClaves[] = {"cai", "fecha_limite", "prefijo", "numero_inicial",
                                  "numero_final", "numero_actual", "estado"};

}  // namespace

// The label texts are also the keys under which rows_ stores the values, so a changed label
// changes what valor must be asked for.
const QStringList& DetalleCaiDialog::etiquetas() {
    static const QStringList labels = {QStringLiteral("CAI"),          QStringLiteral("Fecha límite"),
                                       QStringLiteral("Prefijo"),      QStringLiteral("Número inicial"),
                                       QStringLiteral("Número final"), QStringLiteral("Número actual"),
                                       QStringLiteral("Estado")};
    return labels;
}

DetalleCaiDialog::DetalleCaiDialog(const Json& cai, QWidget* parent)
    : EndingDialog(parent) {
    resize(460, 360);
    QVBoxLayout* col = addTitledColumn(this, QStringLiteral("Detalle CAI"));
    // Long codes wrap; a small window scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QFrame(scroll);
    auto* body = new QVBoxLayout(content);
    rows_.addGrid(content, body, etiquetas(), 120);
    body->addStretch();
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    for (int i = 0; i < etiquetas().size(); ++i) {
        const QString v = i == 0 ? sucursal_cai::codigo(cai) : sucursal_cai::texto(cai, kCaiClaves[i]);
        rows_.setValue(etiquetas()[i], v.isEmpty() ? QStringLiteral("—") : v);
    }
    addCloseRow(col);
}

DetalleCaiDialog::~DetalleCaiDialog() { end(); }

// The returned pointer must not be used once the dialog has closed, because closing deletes it.
DetalleCaiDialog* DetalleCaiDialog::mostrar(QWidget* parent, const Json& cai) {
    const std::optional<Json> elegido = sucursal_cai::elegir(cai);
    if (!elegido) return nullptr;
    auto* dialog = new DetalleCaiDialog(*elegido, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QString DetalleCaiDialog::valor(const QString& etiqueta) const { return rows_.value(etiqueta); }

#include "moc_detalle_cai_dialog.cpp"
