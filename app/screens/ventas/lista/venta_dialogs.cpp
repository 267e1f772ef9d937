/*
 * Provides one dialog for three actions on a sale: deleting, cancelling and editing its notes. The
 * constructor picks paragraphs, text field, captions and colours by type, then shares the button
 * row between them. Confirming does not close the dialog or change the sale; it emits a signal,
 * and the owner reads the text, marks the dialog busy during its work and closes it. Dismissing
 * rejects at once.
 */
#include "screens/ventas/lista/venta_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/material_icons.h"

namespace {
QPlainTextEdit* ventaDialogField(QWidget* parent, const QString& label, const QString& hint, const QString& text,
                                 int width) {
    auto* f = new QPlainTextEdit(parent);
    f->setAccessibleName(label);
    f->setPlaceholderText(hint);
    f->setPlainText(text);
    f->setFixedWidth(width);
    // Up to six lines, then it scrolls.
    f->setFixedHeight(f->fontMetrics().lineSpacing() * 6 + 12);
    // Tab moves on to the buttons instead of being typed into the text, keeping the dialog usable
    // from the keyboard.
    f->setTabChangesFocus(true);
    return f;
}

QString ventaDialogTitulo(VentaAccionDialog::Tipo tipo, const QString& id) {
    switch (tipo) {
    case VentaAccionDialog::Tipo::Eliminar: return QStringLiteral("Eliminar venta #") + id;
    case VentaAccionDialog::Tipo::Anular: return QStringLiteral("Anular venta #") + id;
    case VentaAccionDialog::Tipo::Notas: return QStringLiteral("Notas de la venta #") + id;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new type lacks a title.
    return {};
}
}  // namespace

// Builds the warning from the sale itself: three paragraphs are fixed, and an invoiced state and a
// credit condition each add one. An invoiced credit sale therefore gets five, a pending cash sale
// three. The closing request to verify must stay last, because the constructor emphasises the last
// entry.
QStringList VentaAccionDialog::eliminarParrafos(const ventas_model::Venta& v) {
    QStringList p = {QStringLiteral("Esta acción eliminará permanentemente la venta y no se puede deshacer."),
                     QStringLiteral("También se borrarán los pagos registrados y el detalle de productos o servicios "
                                    "vinculados.")};
    if (v.estado == QLatin1String("Facturada"))
        p << QStringLiteral("Como la venta ya está facturada, el sistema revertirá inventario y movimientos "
                            "relacionados antes de eliminarla.");
    // A missing payment condition counts as empty text, so it adds no paragraph about the
    // receivable.
    if (v.condicionPago.value_or(QString()) == QLatin1String("Credito"))
        p << QStringLiteral("La cuenta por cobrar asociada también se eliminará o desvinculará según corresponda.");
    p << QStringLiteral("Verifica bien que realmente quieres eliminarla por completo.");
    return p;
}

VentaAccionDialog::VentaAccionDialog(Tipo tipo, const ventas_model::Venta& v, QWidget* parent)
    : EndingDialog(parent), tipo_(tipo), ventaId_(v.id) {
    // The dialog deletes itself once closed, so an owner that keeps a pointer past that moment
    // needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    const QString id = QString::number(v.id);
    QVBoxLayout* col = addTitledColumn(this, ventaDialogTitulo(tipo, id));
    col->setSpacing(12);

    QString cancelText, confirmText, icon;
    QString confirmStyle;
    switch (tipo) {
    case Tipo::Eliminar: {
        const QStringList ps = eliminarParrafos(v);
        // Only the last paragraph is semibold.
        for (int i = 0; i < ps.size(); ++i) addParagraph(col, ps[i], i == ps.size() - 1);
        cancelText = QStringLiteral("Cancelar");
        confirmText = QStringLiteral("Si, eliminar completamente");
        icon = QStringLiteral("delete");
        confirmStyle = QStringLiteral("QPushButton { background: #e53935; color: white; padding: 6px 12px; }");
        break;
    }
    case Tipo::Anular:
        addParagraph(col, QStringLiteral("Esta acción marcará la venta como Anulada, revertirá pagos y restaurará "
                                         "inventario en el backend."),
                     false);
        col->addSpacing(-4);  // the field sits 8 px below the text
        col->addWidget(new QLabel(QStringLiteral("Motivo / Notas"), this));
        // Starts from the sale's stored notes, so what `texto()` returns is the whole edited text,
        // not just an added reason.
        field_ = ventaDialogField(this, QStringLiteral("Motivo / Notas"), QStringLiteral("Describe el motivo de anulación... "),
                                  v.notas.value_or(QString()), 480);
        col->addWidget(field_);
        cancelText = QStringLiteral("Cerrar");
        confirmText = QStringLiteral("Confirmar cancelación");
        icon = QStringLiteral("cancel");
        confirmStyle = QStringLiteral("QPushButton { background: #ff1744; color: white; padding: 6px 12px; }");
        break;
    case Tipo::Notas:
        col->addWidget(new QLabel(QStringLiteral("Notas"), this));
        field_ = ventaDialogField(this, QStringLiteral("Notas"), QString(), v.notas.value_or(QString()), 420);
        col->addWidget(field_);
        cancelText = QStringLiteral("Cerrar");
        confirmText = QStringLiteral("Guardar");
        break;
    }
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancel_ = new QPushButton(cancelText, this);
    cancel_->setAccessibleName(cancelText);
    confirm_ = new QPushButton(confirmText, this);
    confirm_->setAccessibleName(confirmText);
    confirm_->setDefault(tipo == Tipo::Notas);
    cancel_->setAutoDefault(false);
    // Notes leave `icon` and `confirmStyle` empty and so keep a plain button; the two destructive
    // actions get a white icon on red.
    if (!icon.isEmpty()) confirm_->setIcon(MaterialIcons::icon(icon, Qt::white, 18));
    if (!confirmStyle.isEmpty()) confirm_->setStyleSheet(confirmStyle);
    row->addWidget(cancel_);
    row->addWidget(confirm_);
    col->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Leaves the dialog open, so the typed text is still there if the owner's work fails.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!busy_) emit confirmed();
    });
    if (tipo == Tipo::Eliminar) setMaximumWidth(560);
}

VentaAccionDialog::~VentaAccionDialog() { end(); }

// Also records the text in `paragraphs_`, in display order.
void VentaAccionDialog::addParagraph(QVBoxLayout* col, const QString& text, bool semibold) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setMaximumWidth(520);
    if (semibold) {
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
    }
    paragraphs_ << text;
    col->addWidget(l);
}

// Deleting has no field and yields an empty string. Otherwise surrounding whitespace is dropped,
// so notes made only of spaces also come back empty.
QString VentaAccionDialog::texto() const { return field_ ? field_->toPlainText().trimmed() : QString(); }

// Call with true before starting the work and with false if it fails and the dialog stays open.
// The flag stops `confirmed` from being emitted again meanwhile. Notes keep their "Cerrar" button
// enabled even while busy; the other two types lock both buttons.
void VentaAccionDialog::setBusy(bool busy) {
    busy_ = busy;
    confirm_->setEnabled(!busy);
    if (tipo_ != Tipo::Notas) cancel_->setEnabled(!busy);
}

#include "moc_venta_dialogs.cpp"
