/*
 * Gives dialogs a single end signal and builds their common button rows and headings. Both
 * closing, through finished, and destruction lead to end(), where a flag lets only the first call
 * emit. The row helpers route their buttons to accept() or reject(), so they reach the same path.
 */
#include "widgets/ending_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EndingDialog::EndingDialog(QWidget* parent) : QDialog(parent) {
    // Connected first, so ended goes out before finished handlers that are attached later. The
    // relay's answer reader is one of those; it still runs in time because the waiting coroutine
    // resumes through a queued call.
    connect(this, &QDialog::finished, this, &EndingDialog::end);
}

EndingDialog::~EndingDialog() { end(); }

void EndingDialog::end() {
    if (ended_) return;
    // Set before emitting, so a listener that closes or destroys the dialog cannot cause a second
    // signal.
    ended_ = true;
    emit ended();
}

QPushButton* EndingDialog::addCloseRow(QVBoxLayout* column) {
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setAccessibleName(QStringLiteral("Cerrar"));
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(close);
    column->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    return close;
}

EndingDialog::AnswerRow EndingDialog::addAnswerRow(QVBoxLayout* column, const QString& ok) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    AnswerRow out{new QPushButton(QStringLiteral("Cancelar"), this), new QPushButton(ok, this)};
    out.cancel->setAccessibleName(QStringLiteral("Cancelar"));
    out.ok->setAccessibleName(ok);
    // Makes Enter press this button unless another auto-default button has the focus.
    out.ok->setDefault(true);
    row->addWidget(out.cancel);
    row->addWidget(out.ok);
    column->addLayout(row);
    connect(out.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(out.ok, &QPushButton::clicked, this, &QDialog::accept);
    return out;
}

QVBoxLayout* addTitledColumn(QDialog* dialog, const QString& title, HeadingLook look, QLabel** heading) {
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto* column = new QVBoxLayout(dialog);
    auto* label = new QLabel(title, dialog);
    label->setTextFormat(Qt::PlainText);  // a title may carry a record's name
    if (look == HeadingLook::Bold14pt) {
        label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    } else if (look == HeadingLook::Bold16px) {
        label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    } else {
        QFont f = label->font();
        f.setBold(true);
        // A 10 pt font becomes 12 pt.
        if (look == HeadingLook::Larger) f.setPointSizeF(f.pointSizeF() * 1.2);
        label->setFont(f);
    }
    column->addWidget(label);
    if (heading) *heading = label;
    return column;
}

#include "moc_ending_dialog.cpp"
