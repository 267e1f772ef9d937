/*
 * Shows a record's change history in a dialog, as a table of date, user and changes. show() opens
 * the dialog in its loading state, awaits the entries, and then switches to the table or to a
 * message, staying alive until the dialog ends. Each entry's JSON of changes becomes lines of text
 * through linesFromCambios, which uses stringify for single values and elementLine for the items
 * of product and payment lists. The loading, error and empty states share the first page of the
 * stack; the table is the second.
 */
#include "widgets/history_dialog.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "widgets/dialog_end_relay.h"

#include "core/date_format.h"

namespace {

// A field that is not in the table is shown under its own name, so it still appears in the
// history.
QString label(const QString& field) {
    static const QHash<QString, QString> labels = {
        {"estado", "Estado"},
        {"estado_cobro", "Estado cobro"},
        {"tipo_documento", "Tipo documento"},
        {"tipo_registro", "Tipo registro"},
        {"condicion_pago", "Condicion pago"},
        {"saldo_pendiente", "Saldo pendiente"},
        {"fecha_vencimiento", "Fecha vencimiento"},
        {"numero_factura", "Numero factura"},
        {"cai_id", "CAI"},
        {"cliente_id", "Cliente"},
        {"mesa_id", "Mesa"},
        {"costo_envio", "Costo envio"},
        {"impuesto", "Impuesto"},
        {"subtotal", "Subtotal"},
        {"descuento", "Descuento"},
        {"total", "Total"},
        {"propina", "Propina"},
        {"notas", "Notas"},
    };
    return labels.value(field, field);
}

// Only the presence of both keys counts: {"antes": null, "despues": 5} is a change, shown as "- →
// 5".
bool isChange(const Json& v) { return v.is_object() && v.contains("antes") && v.contains("despues"); }

// Element values in their plain form: a text unchanged, a number as written.
QString plainValue(const Json& v, const QString& whenNull) {
    if (v.is_null()) return whenNull;
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

// For example, product 2 with producto "Café", cantidad 2, precio 50 and subtotal 100 gives "2.
// Café - Cant: 2 × L.50 = L.100" after the indent. An element that is no object is shown through
// stringify.
QString elementLine(const QString& field, int n, const Json& e) {
    const QString lead = QStringLiteral("    ") + QString::number(n) + QStringLiteral(". ");
    if (!e.is_object()) return lead + HistoryDialog::stringify(e);
    // Subscripting a const Json with a missing key is undefined, so the key is checked first. A
    // missing key then reads as null and gets the same default text as an explicit null.
    auto get = [&](const char* k) { return e.contains(k) ? e[k] : Json(); };
    if (field == QLatin1String("detalles_productos")) {
        return lead + plainValue(get("producto"), QStringLiteral("Sin nombre")) + QStringLiteral(" - Cant: ") +
               plainValue(get("cantidad"), QStringLiteral("0")) + QStringLiteral(" × L.") +
               plainValue(get("precio"), QStringLiteral("0")) + QStringLiteral(" = L.") +
               plainValue(get("subtotal"), QStringLiteral("0"));
    }
    // The caller passes only the two list fields, so what reaches this point is a payment.
    QString line = lead + plainValue(get("metodo"), QStringLiteral("Sin método")) + QStringLiteral(" - L.") +
                   plainValue(get("monto"), QStringLiteral("0"));
    const Json ref = get("referencia");
    if (!ref.is_null()) {
        // A reference of nothing but spaces is treated like a missing one and adds no brackets.
        const QString r = plainValue(ref, QString()).trimmed();
        if (!r.isEmpty()) line += QStringLiteral(" (Ref: ") + r + QLatin1Char(')');
    }
    return line;
}

}  // namespace

// Gives one value as a single piece of text, with "-" standing for null and for blank strings so
// that a change never shows an empty side.
QString HistoryDialog::stringify(const Json& v) {
    if (v.is_null()) return QStringLiteral("-");
    if (v.is_string()) {
        const QString t = QString::fromStdString(v.get<std::string>()).trimmed();
        return t.isEmpty() ? QStringLiteral("-") : t;
    }
    if (v.is_number() || v.is_boolean()) return QString::fromStdString(v.dump());
    // dump() throws when a nested string is not valid UTF-8. The second call replaces the bad
    // bytes instead, and its -1 keeps the result on one line like the first.
    try {
        return QString::fromStdString(v.dump());
    } catch (const std::exception&) {
        return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

QStringList HistoryDialog::linesFromCambios(const Json& cambios) {
    QStringList names;
    // Anything but an object leaves the list of names empty and ends as "Sin cambios".
    if (cambios.is_object())
        for (auto it = cambios.begin(); it != cambios.end(); ++it) names << QString::fromStdString(it.key());
    // The state leads and the other fields follow in order: total, estado, cai_id become estado,
    // cai_id, total.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const bool ae = a == QLatin1String("estado"), be = b == QLatin1String("estado");
        if (ae != be) return ae;
        return a.toStdU16String() < b.toStdU16String();  // by character codes
    });
    if (names.isEmpty()) return {QStringLiteral("Sin cambios")};

    QStringList lines;
    for (const QString& name : names) {
        const Json& value = cambios[name.toStdString()];
        const bool block = name == QLatin1String("detalles_productos") || name == QLatin1String("pagos");
        // A list field without both sides is not laid out as a block; it falls through to the
        // single line below.
        if (block && isChange(value)) {
            // The heading is made from the field's name: detalles_productos becomes DETALLES
            // PRODUCTOS.
            lines << QStringLiteral("━━━ ") + QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper() +
                         QStringLiteral(" ━━━");
            for (const auto& [key, heading] : {std::pair{"antes", "  ANTES:"}, std::pair{"despues", "  DESPUÉS:"}}) {
                const Json& list = value[key];
                // A side that is null, empty or not an array is marked as "(vacío)", so both
                // headings appear for each block.
                if (list.is_array() && !list.empty()) {
                    lines << QString::fromUtf8(heading);
                    // Numbering starts again at 1 on each side, so equal numbers before and after
                    // need not be the same item.
                    int n = 1;
                    for (const Json& e : list) lines << elementLine(name, n++, e);
                } else {
                    lines << QString::fromUtf8(heading) + QStringLiteral(" (vacío)");
                }
            }
            // The blank line separates the block from the next field.
            lines << QString();
            continue;
        }
        // For example, estado going from "abierta" to null reads "Estado: abierta → -". A value
        // without both sides is shown as it stands.
        const QString shown = isChange(value) ? stringify(value["antes"]) + QStringLiteral(" → ") +
                                                    stringify(value["despues"])
                                              : stringify(value);
        lines << label(name) + QStringLiteral(": ") + shown;
    }
    return lines;
}

// Prefers the e-mail address, trimmed, and falls back to modificadoPor when it is missing or
// blank.
QString HistoryDialog::usuario(const HistoryEntry& e) {
    if (e.modificadoPorEmail) {
        const QString mail = e.modificadoPorEmail->trimmed();
        if (!mail.isEmpty()) return mail;
    }
    return e.modificadoPor;
}

HistoryDialog::HistoryDialog(const QString& title, QWidget* parent) : EndingDialog(parent) {
    QVBoxLayout* col = addTitledColumn(this, title);

    stack_ = new QStackedWidget(this);
    stack_->setFixedWidth(920);

    auto* band = new QWidget(stack_);
    band->setFixedHeight(200);
    auto* bandLayout = new QVBoxLayout(band);
    auto* spinner = new QProgressBar(band);
    // The methods that switch states find the spinner by this name and use the result unchecked,
    // so the name must stay the same in all of them.
    spinner->setObjectName(QStringLiteral("HistorySpinner"));
    // An equal minimum and maximum of 0 make the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(200);
    message_ = new QLabel(band);
    // Error text is put into this label, and any markup in it is shown as written.
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bandLayout->addStretch();
    bandLayout->addWidget(spinner, 0, Qt::AlignCenter);
    bandLayout->addWidget(message_);
    bandLayout->addStretch();
    // The order of adding fixes the page numbers used below: this band is 0 and the table is 1.
    stack_->addWidget(band);

    table_ = new QTableWidget(0, 3, stack_);
    table_->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Cambios")});
    table_->setFixedHeight(420);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setWordWrap(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The columns take 170 + 210 + 520 = 900 of the stack's fixed 920, which leaves 20 for the
    // frame and the vertical scroll bar.
    table_->setColumnWidth(0, 170);
    table_->setColumnWidth(1, 210);
    table_->setColumnWidth(2, 520);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->verticalHeader()->setMinimumSectionSize(52);
    table_->verticalHeader()->hide();
    stack_->addWidget(table_);
    col->addWidget(stack_);

    addCloseRow(col);
    // Comes last because it uses the stack, the spinner and the message label built above.
    showLoading();
}

HistoryDialog::~HistoryDialog() { end(); }

void HistoryDialog::showLoading() {
    stack_->setCurrentIndex(0);
    findChild<QProgressBar*>(QStringLiteral("HistorySpinner"))->setVisible(true);
    message_->clear();
}

void HistoryDialog::showError(const QString& message) {
    stack_->setCurrentIndex(0);
    findChild<QProgressBar*>(QStringLiteral("HistorySpinner"))->setVisible(false);
    message_->setText(QStringLiteral("Error cargando historial: ") + message);
}

void HistoryDialog::showEntries(const std::vector<HistoryEntry>& entries) {
    if (entries.empty()) {
        stack_->setCurrentIndex(0);
        findChild<QProgressBar*>(QStringLiteral("HistorySpinner"))->setVisible(false);
        message_->setText(QStringLiteral("Sin historial"));
        return;
    }
    table_->setRowCount(static_cast<int>(entries.size()));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        const HistoryEntry& e = entries[static_cast<size_t>(r)];
        table_->setItem(r, 0, new QTableWidgetItem(formatDateTimeHondurasDMYHM(e.creadoEn)));
        table_->setItem(r, 1, new QTableWidgetItem(usuario(e)));
        table_->setItem(r, 2, new QTableWidgetItem(linesFromCambios(e.cambiosHechos).join(QLatin1Char('\n'))));
    }
    // Runs once the cells are filled, since a row's height depends on how many lines its changes
    // take.
    table_->resizeRowsToContents();
    stack_->setCurrentIndex(1);
}

// Empty while the table is shown and also while loading, because showLoading() clears the message.
QString HistoryDialog::stateText() const { return stack_->currentIndex() == 0 ? message_->text() : QString(); }

// The task and the title are taken by value because the coroutine goes on using them after its
// caller has moved on.
QCoro::Task<void> HistoryDialog::show(QWidget* parent, QCoro::Task<std::vector<HistoryEntry>> entries, QString title) {
    // The parent may delete the dialog during either wait below; the QPointer then turns null,
    // which is checked after each one.
    QPointer<HistoryDialog> dialog = new HistoryDialog(title, parent);
    dialog->open();
    QString error;
    bool failed = false;
    std::vector<HistoryEntry> list;
    // A failure is only noted here and shown later, once it is known that the dialog still exists.
    try {
        list = co_await std::move(entries);
    } catch (const std::exception& e) {
        failed = true;
        error = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
        error = QStringLiteral("Error desconocido");
    }
    if (!dialog) co_return;
    // Closed while loading: the result is dropped and the dialog is deleted without waiting for an
    // end that has already come.
    if (dialog->isEnded()) {
        dialog->deleteLater();
        co_return;
    }
    if (failed) dialog->showError(error);
    else dialog->showEntries(list);
    // Keeps the coroutine going until the dialog ends, so that it can be deleted afterwards.
    co_await DialogEndRelay::wait(dialog.data());
    if (dialog) dialog->deleteLater();
}

#include "moc_history_dialog.cpp"
