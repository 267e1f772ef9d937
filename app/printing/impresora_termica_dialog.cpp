/*
 * Builds the form that asks for a thermal printer's address and hands back what was typed. ask()
 * creates the dialog, opens it window-modal without blocking, and suspends until it ends. The
 * "Imprimir" button fills result_ before accepting, so a result exists only on that path. Both
 * texts are returned unchecked, which leaves their parsing to the caller.
 */
#include "printing/impresora_termica_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"

ImpresoraTermicaDialog::ImpresoraTermicaDialog(int puerto, QWidget* parent) : EndingDialog(parent) {
    const QString titulo = QString::fromUtf8("Impresora térmica (IP:Puerto)");
    QVBoxLayout* col = addTitledColumn(this, titulo, HeadingLook::Bold);
    auto* hint = new QLabel(QString::fromUtf8(
                                "Configura la impresora en Configuración > Impresoras para no volver a pedir estos datos."),
                            this);
    hint->setWordWrap(true);
    col->addWidget(hint);
    auto* form = new QFormLayout();
    ip_ = new QLineEdit(this);
    ip_->setAccessibleName(QStringLiteral("IP"));
    puerto_ = new QLineEdit(QString::number(puerto), this);
    puerto_->setAccessibleName(QStringLiteral("Puerto"));
    puerto_->setInputMethodHints(Qt::ImhDigitsOnly);
    form->addRow(QStringLiteral("IP"), ip_);
    form->addRow(QStringLiteral("Puerto"), puerto_);
    col->addLayout(form);
    auto* row = new QHBoxLayout();
    row->addStretch();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setAccessibleName(QStringLiteral("Cancelar"));
    imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir_->setAccessibleName(QStringLiteral("Imprimir"));
    imprimir_->setDefault(true);
    row->addWidget(cancelar_);
    row->addWidget(imprimir_);
    col->addLayout(row);
    setMinimumWidth(360);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(imprimir_, &QPushButton::clicked, this, [this] {
        // Stored before accept(), because accepting ends the dialog and ask() reads result_ once
        // it resumes.
        result_ = Respuesta{ip_->text(), puerto_->text()};
        accept();
    });
}

// Called from this class's own destructor, while its members still exist.
ImpresoraTermicaDialog::~ImpresoraTermicaDialog() { end(); }

QCoro::Task<std::optional<ImpresoraTermicaDialog::Respuesta>> ImpresoraTermicaDialog::ask(QWidget* parent, int puerto) {
    // The parent owns the dialog and may delete it during the wait. The QPointer then turns null,
    // the answer is none and there is nothing left to delete.
    QPointer<ImpresoraTermicaDialog> dialog = new ImpresoraTermicaDialog(puerto, parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    co_await DialogEndRelay::wait(dialog.data());
    const std::optional<Respuesta> r = dialog ? dialog->result() : std::nullopt;
    // Deferred deletion, since this coroutine may be resumed from inside one of the dialog's own
    // signals.
    if (dialog) dialog->deleteLater();
    co_return r;
}

#include "moc_impresora_termica_dialog.cpp"
