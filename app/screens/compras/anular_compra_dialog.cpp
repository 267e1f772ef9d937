/*
 * Lays out the form that collects the notes for voiding one purchase and gives its two buttons to
 * the base dialog. It sends nothing itself: its owner reads the id and the notes and makes the
 * request.
 */
#include "screens/compras/anular_compra_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/material_icons.h"

AnularCompraDialog::AnularCompraDialog(qint64 id, const std::optional<QString>& proveedor, const QString& aviso,
                                       QWidget* parent)
    : BusyConfirmDialog(parent), id_(id) {
    const QString titulo = QStringLiteral("Anular compra #") + QString::number(id);
    QVBoxLayout* col = addTitledColumn(this, titulo);
    col->setSpacing(10);
    // The supplier line is left out both when no name is given and when the name is empty.
    if (proveedor && !proveedor->isEmpty()) col->addWidget(new QLabel(QStringLiteral("Proveedor: ") + *proveedor, this));
    auto* text = new QLabel(aviso, this);
    text->setWordWrap(true);
    text->setMaximumWidth(480);
    col->addWidget(text);

    const QString etiqueta = QStringLiteral("Motivo / Notas (opcional)");
    col->addWidget(new QLabel(etiqueta, this));
    notas_ = new QPlainTextEdit(this);
    notas_->setAccessibleName(etiqueta);
    // Tab moves on to the buttons instead of typing a tab into the notes.
    notas_->setTabChangesFocus(true);
    notas_->setFixedWidth(480);
    // Four lines, then it scrolls.
    notas_->setFixedHeight(notas_->fontMetrics().lineSpacing() * 4 + 12);
    col->addWidget(notas_);

    auto* row = new QHBoxLayout();
    row->addStretch();
    cerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    cerrar_->setAutoDefault(false);
    confirmar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("cancel"), Qt::white, 18),
                                 QStringLiteral("Confirmar cancelación"), this);
    confirmar_->setAccessibleName(QStringLiteral("Confirmar cancelación"));
    // Neither button is an automatic default, so Enter does not set off the void by accident.
    confirmar_->setAutoDefault(false);
    confirmar_->setStyleSheet(QStringLiteral("QPushButton { background: #d32f2f; color: white; padding: 6px 12px; }"
                                             "QPushButton:disabled { background: #ef9a9a; }"));
    row->addWidget(cerrar_);
    row->addWidget(confirmar_);
    col->addLayout(row);
    // The base dialog gets the buttons once both exist.
    setButtons(cerrar_, confirmar_);
}

// end() runs here while this class's own part of the object still exists.
AnularCompraDialog::~AnularCompraDialog() { end(); }

QString AnularCompraDialog::notas() const { return notas_->toPlainText().trimmed(); }

#include "moc_anular_compra_dialog.cpp"
