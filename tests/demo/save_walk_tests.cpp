#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include "screens/catalogo/combos/combo_form_screen.h"
#include "screens/catalogo/combos/combo_item_card.h"
#include "screens/compras/buscar_item_compra_dialog.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/compras/detalle_compra_row.h"
#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"
#include "screens/damaged_stock/crear_damaged_stock_screen.h"
#include "screens/devoluciones/detalle_row.h"
#include "screens/devoluciones/devolucion_form_screen.h"
#include "screens/devoluciones/seleccionar_cliente_dialog.h"
#include "screens/devoluciones/seleccionar_venta_dialog.h"
#include "screens/ventas/editor/pos_editar_screen.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "support/demo_walk.h"
#include "widgets/choice_field.h"
#include "widgets/records/lineas_editor.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/searchable_select_field.h"
#include "support/test_registry.h"

using demotest::DemoWalk;
using vok::test::FakeBackend;
using vok::test::RecordedRequest;

namespace {

// A form route: the create and edit forms of the table, and the company record.
bool saveWalkIsForm(const QString& pattern) {
    if (pattern == QLatin1String("/empresa")) return true;
    for (const char* end : {"/nuevo", "/nueva", "/crear"})
        if (pattern.endsWith(QLatin1String(end))) return true;
    return pattern.contains(QString::fromUtf8("/editar/"));
}

// What the field is called: its accessible name, its label, its placeholder.
QString saveWalkName(QWidget* w) {
    QString n = w->accessibleName();
    if (n.isEmpty())
        if (QWidget* top = w->window())
            for (QLabel* l : top->findChildren<QLabel*>())
                if (l->buddy() == w) n = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w); e && n.isEmpty()) n = e->placeholderText();
    return n.toLower();
}

// Which save of the run this is: the values a record must hold alone (its name, its
// identity number) differ from one save to the next, so a form saved in two modes does
// not meet its own first record.
int& saveWalkRound() {
    static int round = 0;
    return round;
}
QString saveWalkDigits(int width) {
    return QString::number(saveWalkRound()).rightJustified(width, QLatin1Char('0')).right(width);
}

// A value a required field takes, from what it is named and what its validator allows.
QString saveWalkValue(QLineEdit* e) {
    const QString n = saveWalkName(e);
    if (n.contains(QString::fromUtf8("correo")) || n.contains(QString::fromUtf8("email")))
        return QStringLiteral("demo%1@demo.hn").arg(saveWalkRound());
    if (n.contains(QString::fromUtf8("fecha"))) return QDate::currentDate().toString(Qt::ISODate);
    if (n.contains(QString::fromUtf8("hora"))) return QStringLiteral("08:00");
    if (n.contains(QString::fromUtf8("teléfono")) || n.contains(QString::fromUtf8("telefono"))) return QStringLiteral("9999-0000");
    if (n.contains(QString::fromUtf8("rtn"))) return QStringLiteral("080119901") + saveWalkDigits(5);
    if (n.contains(QString::fromUtf8("dni")) || n.contains(QString::fromUtf8("identidad")))
        return QStringLiteral("0801-1990-") + saveWalkDigits(5);
    if (n.contains(QString::fromUtf8("color"))) return QStringLiteral("#4B0082");
    if (n.contains(QString::fromUtf8("final"))) return QStringLiteral("100");  // above the initial number
    if (qobject_cast<const QIntValidator*>(e->validator()) || qobject_cast<const QDoubleValidator*>(e->validator()))
        return QStringLiteral("10");
    for (const char* k : {"precio", "monto", "cantidad", "número", "numero", "costo", "salario", "porcentaje",
                          "saldo", "tasa", "valor", "días", "dias", "horas", "stock", "existencia", "límite", "limite",
                          "puntos", "meses", "duración", "duracion", "orden", "capacidad", "umbral", "validez",
                          "mínimo", "minimo", "máximo", "maximo", "comisión", "comision", "propina", "peso"})
        if (n.contains(QString::fromUtf8(k))) return QStringLiteral("10");
    return QStringLiteral("Demo ") + QString::number(qHash(n) % 1000 + 1000 * saveWalkRound());
}

// Fills what a user would fill before saving: every empty text field, an entry in every
// drop-down that shows none, a non-zero number where a number is zero.
void saveWalkFill(QWidget* page) {
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(page) || !e->isEnabled() || e->isReadOnly() || !e->text().trimmed().isEmpty()) continue;
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())) continue;
        if (e->echoMode() == QLineEdit::Password) {
            e->setText(QStringLiteral("Demo12345!"));
            continue;
        }
        const QString n = saveWalkName(e);
        if (n.contains(QString::fromUtf8("buscar")) || n.contains(QString::fromUtf8("búsqueda"))) continue;
        QTest::keyClicks(e, saveWalkValue(e));
    }
    for (QPlainTextEdit* t : page->findChildren<QPlainTextEdit*>())
        if (t->isVisibleTo(page) && t->isEnabled() && !t->isReadOnly() && t->toPlainText().trimmed().isEmpty())
            t->setPlainText(QStringLiteral("Demo"));
    for (QTextEdit* t : page->findChildren<QTextEdit*>())
        if (t->isVisibleTo(page) && t->isEnabled() && !t->isReadOnly() && t->toPlainText().trimmed().isEmpty())
            t->setPlainText(QStringLiteral("Demo"));
    for (QComboBox* c : page->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(page) || !c->isEnabled() || c->count() == 0) continue;
        if (c->currentIndex() >= 0 && !c->currentText().trimmed().isEmpty()) continue;
        int index = 0;
        while (index < c->count() && c->itemText(index).trimmed().isEmpty()) ++index;
        if (index >= c->count()) continue;
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    for (QSpinBox* s : page->findChildren<QSpinBox*>())
        if (s->isVisibleTo(page) && s->isEnabled() && s->value() == 0 && s->maximum() >= 1) s->setValue(1);
    // A date is picked in the calendar its field (or its "Seleccione" button) opens: the
    // day it offers is taken.
    auto pickDate = [page](QWidget* opener) {
        QTest::mouseClick(opener, Qt::LeftButton);
        QPointer<DatePickerDialog> picker;
        (void)QTest::qWaitFor([&] { return (picker = page->window()->findChild<DatePickerDialog*>()) && picker->isVisible(); }, 1000);
        if (picker) picker->acceptButton()->click();
        QTest::qWait(0);
    };
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(page) || !e->isEnabled() || !e->isReadOnly() || !e->text().trimmed().isEmpty()) continue;
        if (e->property("recordDate").isValid() || saveWalkName(e).contains(QStringLiteral("fecha"))) pickDate(e);
    }
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisibleTo(page) && b->isEnabled() && b->text() == QLatin1String("Seleccione")) pickDate(b);
    for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>())
        if (s->isVisibleTo(page) && s->isEnabled() && s->value() == 0 && s->maximum() >= 1) s->setValue(1);
    // A record of a long list is picked in its searchable picker: the first one listed.
    for (SearchableSelectField* f : page->findChildren<SearchableSelectField*>()) {
        if (!f->isVisibleTo(page) || !f->isEnabled() || f->value() || f->options().isEmpty()) continue;
        f->openPicker();
        if (QPointer<SearchableSelectDialog> d = f->openDialog(); d && !d->listedOptions().isEmpty()) d->pickRow(0);
        QTest::qWait(0);
    }
}

// The dialog of type T the form opened, once it shows; none after `timeoutMs`.
template <class T>
QPointer<T> saveWalkDialog(int timeoutMs = 3000) {
    QPointer<T> found;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                    found = d;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// Clicks the first row of a list the way a user taps it.
void saveWalkTapFirst(QListWidget* list) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
}

// What the forms of lines need before the walk's fill, each for its own form only (a
// press of "add a line" on another form adds an empty line that refuses the save).

// An accounting entry gets a second line, and its two lines one amount each (the debit
// of the first, the credit of the second), so that it balances.
void saveWalkEntryLines(DemoWalk& walk, QWidget* page) {
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->isVisibleTo(page) && b->text() == QStringLiteral("Agregar línea")) {
            b->click();
            break;
        }
    walk.waitLoaded(page);
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        const QString n = e->accessibleName();
        if (n == QStringLiteral("Debe, línea 1") || n == QStringLiteral("Haber, línea 2")) {
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("100"));
        }
    }
}

// A new layaway's cart: the first product of the catalogue, tapped in its grid.
void saveWalkCart(DemoWalk& walk, QWidget* page) {
    auto* editor = page->findChild<PosEditarScreen*>();
    QVERIFY(editor);
    walk.waitLoaded(page);
    ProductosGridView* grid = editor->catalogo()->grid();
    QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 0, 10000);
    QVERIFY(grid->isVisibleTo(page));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QTRY_COMPARE(editor->state().items.size(), size_t(1));
    walk.waitLoaded(page);
}

// A return's line is a line of one of the customer's sales in the branch: the user looks
// through the customers until one has a sale there, and picks its first line.
void saveWalkReturnLine(DemoWalk& walk, QWidget* page) {
    auto* form = page->findChild<DevolucionFormScreen*>();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->state().sucursalesLeidas && form->state().clientesLeidos, 10000);
    walk.waitLoaded(page);
    QVERIFY(form->state().sucursal);  // the user's own branch, or the first
    QCOMPARE(form->detalles().size(), size_t(1));
    for (int row = 0;; ++row) {
        QTest::mouseClick(form->clienteButton(), Qt::LeftButton);
        QPointer<SeleccionarClienteDialog> clientes = saveWalkDialog<SeleccionarClienteDialog>();
        QVERIFY(clientes);
        if (row >= clientes->model()->rowCount()) {
            clientes->reject();
            QFAIL("no customer of the demo has a sale to return in the form's branch");
        }
        const QModelIndex cliente = clientes->model()->index(row, 0);
        clientes->list()->scrollTo(cliente);
        QTest::mouseClick(clientes->list()->viewport(), Qt::LeftButton, {}, clientes->list()->visualRect(cliente).center());
        QTRY_VERIFY(form->state().clienteId);
        QTest::mouseClick(form->detalles().front()->productoButton(), Qt::LeftButton);
        QPointer<SeleccionarVentaDialog> ventas = saveWalkDialog<SeleccionarVentaDialog>();
        QVERIFY2(ventas, qPrintable(walk.toastLog.texts().join(QLatin1Char('|'))));
        walk.waitLoaded(page);
        QTRY_VERIFY(!ventas || !ventas->isLoading());
        QVERIFY(ventas);
        if (ventas->tree()->topLevelItemCount() > 0 && ventas->elegir(0, 0)) break;
        ventas->reject();
        QTest::qWait(0);
    }
    QTRY_VERIFY(form->detalles().front()->productoId());
}

// A purchase's line takes its product in "Buscar Producto", once the supplier and the
// branch are chosen (the search is the branch's), at a price the line is bought for.
void saveWalkPurchaseLine(DemoWalk& walk, QWidget* page) {
    auto* form = page->findChild<CrearCompraScreen*>();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->guardarButton()->isEnabled(), 10000);  // the suppliers and branches are in
    walk.waitLoaded(page);
    saveWalkFill(page);
    QTRY_VERIFY(!form->state().sucursal.isEmpty());
    if (form->lineas().isEmpty()) QTest::mouseClick(form->agregarButton(), Qt::LeftButton);
    QVERIFY(!form->lineas().isEmpty());
    DetalleCompraRow* line = form->lineas().front();
    QTest::mouseClick(line->itemEdit(), Qt::LeftButton);
    QPointer<BuscarItemCompraDialog> dialog = saveWalkDialog<BuscarItemCompraDialog>();
    QVERIFY(dialog);
    walk.waitLoaded(page);
    QVERIFY(dialog);
    if (dialog->list()->count() == 0) QTest::keyClicks(dialog->searchEdit(), QStringLiteral("a"));
    QTRY_VERIFY(dialog && dialog->list()->count() > 0);
    saveWalkTapFirst(dialog->list());
    QTRY_VERIFY(!line->itemId().isEmpty());
    line->precioEdit()->selectAll();
    QTest::keyClicks(line->precioEdit(), QStringLiteral("25.00"));
}

// A quotation's line: "Agregar línea" and a product from its list (its price comes with it).
void saveWalkQuoteLine(DemoWalk& walk, QWidget* page) {
    auto* form = page->findChild<CrearCotizacionesScreen*>();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(!form->foraneasPendientes(), 10000);  // the products are offered
    walk.waitLoaded(page);
    LineasEditor* lineas = form->lineas();
    QTest::mouseClick(lineas->agregarButton(), Qt::LeftButton);
    QTRY_COMPARE(lineas->count(), 1);
    ChoiceField* producto = lineas->productoField(0);
    QVERIFY(producto);
    int index = -1;
    for (const ChoiceField::Entry& e : producto->entries())
        if (e.value.is_number_integer()) {  // after "Seleccione producto"
            index = producto->findText(e.label);
            break;
        }
    QVERIFY2(index >= 0, "the quotation offers no product");
    producto->setCurrentIndex(index);
    emit producto->activated(index);
    QVERIFY(!lineas->lineas()[0].value("producto_id", Json()).is_null());
}

// A combo holds two products at least, each picked in its line's searchable list, none
// twice; the combo's price of each stays what the form proposes.
void saveWalkComboLines(DemoWalk& walk, QWidget* page) {
    auto* form = page->findChild<ComboFormScreen*>();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(!form->state().loading, 10000);
    walk.waitLoaded(page);
    while (form->cards().size() < 2) QTest::mouseClick(form->addButton(), Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        SearchableSelectField* picker = form->cards()[size_t(i)]->picker();
        QVERIFY(picker);
        picker->openPicker();
        QPointer<SearchableSelectDialog> d = picker->openDialog();
        QVERIFY(d);
        QVERIFY(d->listedOptions().size() > i);
        d->pickRow(i);
        QTest::qWait(0);
        QVERIFY(form->state().lines[size_t(i)].productId);
    }
    QVERIFY(*form->state().lines[0].productId != *form->state().lines[1].productId);
}

// Damaged stock takes one product of the branch, found by typing part of its name, and a
// quantity its stock holds.
void saveWalkDamagedItem(DemoWalk& walk, QWidget* page) {
    auto* form = page->findChild<CrearDamagedStockScreen*>();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->sucursalCombo()->count() > 0, 10000);
    walk.waitLoaded(page);
    saveWalkFill(page);  // type and branch
    QTRY_VERIFY(form->sucursalId());
    const Json listed = demotest::adminGet(walk.run.backend, QStringLiteral("/api/damaged-stock/productos?q="));
    QVERIFY(listed.is_array() && !listed.empty());
    const QString nombre = QString::fromStdString(listed[0].value("nombre", std::string()));
    QVERIFY(nombre.size() >= 3);
    QTest::keyClicks(form->searchField(), nombre.left(3));
    QTRY_VERIFY(form->resultsList()->count() > 0);
    saveWalkTapFirst(form->resultsList());
    QTRY_VERIFY(form->seleccion());
    form->cantidadField()->clear();
    QTest::keyClicks(form->cantidadField(), QStringLiteral("1"));
}

// The preparation of the form at `path`, if it needs one.
void saveWalkPrepare(DemoWalk& walk, const QString& path, QWidget* page) {
    static const QList<QPair<QString, void (*)(DemoWalk&, QWidget*)>> forms = {
        {"/asientos/nuevo", saveWalkEntryLines},       {"/apartados/nuevo", saveWalkCart},
        {"/devoluciones/nuevo", saveWalkReturnLine},   {"/compras/nuevo", saveWalkPurchaseLine},
        {"/cotizaciones/nuevo", saveWalkQuoteLine},    {"/combos/nuevo", saveWalkComboLines},
        {"/damaged-stock/crear", saveWalkDamagedItem},
    };
    for (const auto& [form, prepare] : forms)
        if (path == form) prepare(walk, page);
}

// The form prepared and filled as its save needs. Three fills: a choice may bring the
// next field's entries (a country its departments, a department its cities), and a list
// may arrive after the first pass.
void saveWalkPrepareAndFill(DemoWalk& walk, const QString& path, const QPointer<QWidget>& page) {
    saveWalkPrepare(walk, path, page);
    if (QTest::currentTestFailed()) return;
    saveWalkFill(page);
    walk.waitLoaded(page);
    QVERIFY2(page, "the form was replaced while it was filled");
    saveWalkFill(page);
    walk.waitLoaded(page);  // the second choice's own entries (a department's cities)
    QVERIFY2(page, "the form was replaced while it was filled");
    saveWalkFill(page);
}

// The form's save button: the shown, enabled button that saves it.
QPushButton* saveWalkButton(QWidget* page) {
    for (const char* text : {"Guardar", "Guardar cambios", "Guardar Cambios", "Actualizar", "Crear", "Registrar",
                             "Guardar Apartado", "Guardar Insumo"})
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisibleTo(page) && b->isEnabled() &&
                (b->text().remove(QLatin1Char('&')) == QLatin1String(text) || b->accessibleName() == QLatin1String(text)))
                return b;
    return nullptr;
}

// The form routes of this run's shard of the walk, in its modes: saved against the
// demo as it answers ("save"), and with every write taken but answered without a body
// ("bodiless": a 204, a text "OK" or an empty list, in turn over the forms).
void saveWalkRows() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    const vok::test::WalkShard& shard = vok::test::walkShard();
    const FakeBackend::Outage bodiless[] = {FakeBackend::Outage::NoBody, FakeBackend::Outage::OkText,
                                            FakeBackend::Outage::EmptyList};
    int index = 0;
    for (const auto& r : demotest::liveRoutes())
        if (saveWalkIsForm(r.pattern)) {
            if (shard.takes(index)) {
                if (shard.runsMode(QStringLiteral("save")))
                    QTest::addRow("save %s", qPrintable(r.path)) << r.path << int(FakeBackend::Outage::None);
                if (shard.runsMode(QStringLiteral("bodiless")))
                    QTest::addRow("bodiless %s", qPrintable(r.path)) << r.path << int(bodiless[index % 3]);
            }
            ++index;
        }
    QVERIFY(index > 40);
}

// The form routes of this run's shard with every id of the demo past 32 bits ("bigids"):
// saved as the demo answers, every request carrying the ids the replies gave.
void saveWalkBigIdRows() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    const vok::test::WalkShard& shard = vok::test::walkShard();
    if (!shard.runsMode(QStringLiteral("bigids"))) return;
    int index = 0;
    for (const auto& r : demotest::liveRoutes(nullptr, demotest::Audience::Shop, demotest::kBigIdOffset))
        if (saveWalkIsForm(r.pattern)) {
            if (shard.takes(index)) QTest::addRow("bigids %s", qPrintable(r.path)) << r.path << int(FakeBackend::Outage::None);
            ++index;
        }
}

// Opens the row's form, fills it, saves it and checks what came of it.
void saveWalkCheck(DemoWalk& walk) {
    if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
    QFETCH(QString, path);
    QFETCH(int, mode);
    ++saveWalkRound();
    // Only the writes are answered without a body; the reads stay whole, and so does a
    // sale's edit lock, whose reply is the token the edit must carry (no write of data).
    walk.run.backend.setOutage(FakeBackend::Outage(mode), [](const RecordedRequest& r) {
        return r.method != QLatin1String("GET") && !r.path.contains(QLatin1String("/edit-lock/"));
    });
    const auto restore = qScopeGuard([&walk] { walk.run.backend.setOutage(FakeBackend::Outage::None); });
    QPointer<QWidget> page = walk.open(path);
    QVERIFY2(page, qPrintable(walk.run.router()->currentLocation()));
    QStringList faults = walk.faults(page, false, QSize(1280, 720));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("before saving: ") + faults.join(QLatin1Char('\n'))));
    saveWalkPrepareAndFill(walk, path, page);
    if (QTest::currentTestFailed()) return;
    QPushButton* save = saveWalkButton(page);
    QElapsedTimer ready;
    ready.start();
    while (!save && ready.elapsed() < 3000) {
        QTest::qWait(50);
        saveWalkFill(page);
        save = saveWalkButton(page);
    }
    QVERIFY2(save, qPrintable(QStringLiteral("no save button among: ") + vok::test::shownTexts(page).join(QLatin1Char('|'))));
    const auto before = walk.run.backend.requests().size();
    walk.toastLog.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    // The write and what follows it (the page it returns to and that page's reads).
    auto written = [&] {
        const auto& requests = walk.run.backend.requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            if (requests[i].method != QLatin1String("GET")) return true;
        return false;
    };
    demotest::waitUntil(written, 5000);
    // Until the form tells how it went (it leaves, or shows a message): a loaded machine
    // may take its time, and a page left behind must not be taken for the next one.
    auto told = [&] {
        if (walk.run.router()->currentLocation() != path) return true;
        for (const auto& e : walk.toastLog.seen)
            if (e.kind != ToastHost::Kind::Neutral) return true;
        return false;
    };
    if (written()) demotest::waitUntil(told, 15000);
    walk.waitLoaded(walk.run.router()->currentPage());

    const auto& requests = walk.run.backend.requests();
    QStringList writes, refused;
    for (qsizetype i = before; i < requests.size(); ++i) {
        const auto& r = requests[i];
        if (r.method != QLatin1String("GET")) writes << r.method + QLatin1Char(' ') + r.target;
        if (r.status >= 400)
            refused << QStringLiteral("%1 %2 answered %3 (sent: %4)")
                           .arg(r.method, r.target)
                           .arg(r.status)
                           .arg(QString::fromUtf8(r.body.left(300)));
    }
    QVERIFY2(!writes.isEmpty(), qPrintable(QStringLiteral("nothing was sent; shown: ") +
                                            vok::test::shownTexts(walk.run.router()->currentPage()).join(QLatin1Char('|'))));
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    QStringList cutIds;
    for (qsizetype i = before; i < requests.size(); ++i) cutIds << requests[i].idFaults;
    QVERIFY2(cutIds.isEmpty(), qPrintable(cutIds.join(QLatin1Char('\n'))));
    // One press sends each write once, whatever its reply said.
    for (const QString& w : writes)
        QVERIFY2(writes.count(w) == 1, qPrintable(QStringLiteral("sent %1 times: ").arg(writes.count(w)) + w));
    QStringList errors;
    bool success = walk.run.router()->currentLocation() != path;
    for (const auto& e : walk.toastLog.seen) {
        if (e.kind == ToastHost::Kind::Error) errors << e.text;
        if (e.kind == ToastHost::Kind::Success) success = true;
    }
    QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("error toast: ") + errors.join(QLatin1Char('\n'))));
    QVERIFY2(success, qPrintable(QStringLiteral("no success told after ") + writes.join(QLatin1String(", ")) +
                                 QStringLiteral("; toasts: ") + walk.toastLog.texts().join(QLatin1Char('|'))));
}

// The form routes of this run's shard, filled with every paged list served in pages of
// five ("paged"): the lookups a choice brings (a branch's employees, a category's items)
// are read to their last page as the form's own are.
void saveWalkPagedRows() {
    QTest::addColumn<QString>("path");
    if (!vok::test::walkShard().runsMode(QStringLiteral("paged"))) return;
    int index = 0;
    for (const auto& r : demotest::liveRoutes())
        if (saveWalkIsForm(r.pattern) && vok::test::walkShard().takes(index++))
            QTest::addRow("paged %s", qPrintable(r.path)) << r.path;
}

// Opens the row's form in small pages, fills it as for its save and checks what its
// pickers offer; nothing is saved.
void saveWalkPagedCheck(DemoWalk& walk) {
    if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
    QFETCH(QString, path);
    walk.run.backend.setPageCap(5);
    const auto restore = qScopeGuard([&walk] { walk.run.backend.setPageCap(0); });
    const QPointer<QWidget> page = walk.open(path);
    QVERIFY2(page, qPrintable(walk.run.router()->currentLocation()));
    saveWalkPrepareAndFill(walk, path, page);
    if (QTest::currentTestFailed()) return;
    walk.waitLoaded(page);
    QStringList faults = walk.faults(page, false, QSize(1280, 720));
    faults << demotest::pagedLookupFaults(walk, page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// One signed-in shell for a part of the walk, against a backend that raises its ids by
// `idOffset`.
void saveWalkStart(std::unique_ptr<DemoWalk>& walk, qint64 idOffset = 0) {
    walk.reset();
    walk = std::make_unique<DemoWalk>(QSize(1280, 720), demotest::Audience::Shop, idOffset);
    QCOMPARE(walk->run.loginError, QString());
    QVERIFY(QTest::qWaitForWindowExposed(walk->run.window.get()));
}

}  // namespace

// Every create and edit form of the demo saves: opened as the demo administrator, its
// required fields filled, its save pressed, the backend takes the write (no "Ruta no
// encontrada", no refusal) and the form tells its success (a success message or the
// page it returns to), never an error, also when the write's 2xx says nothing. Run in
// shards, each in a shell of its own.
class SaveWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWalk> walk_;
private slots:
    void initTestCase() { saveWalkStart(walk_); }
    void cleanupTestCase() { walk_.reset(); }
    void everyFormSaves_data() { saveWalkRows(); }
    void everyFormSaves() { saveWalkCheck(*walk_); }
    void everyFormsPickersOfferTheLastPage_data() { saveWalkPagedRows(); }
    void everyFormsPickersOfferTheLastPage() { saveWalkPagedCheck(*walk_); }
    // Signed in anew: what the shell read of the demo as it is would carry its own ids.
    void everyFormSavesWithTheIdsItWasGiven_data() { saveWalkBigIdRows(); }
    void everyFormSavesWithTheIdsItWasGiven() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        if (walk_->run.backend.idOffset() != demotest::kBigIdOffset) saveWalkStart(walk_, demotest::kBigIdOffset);
        saveWalkCheck(*walk_);
    }
};
VOK_TEST(SaveWalkTest)

#include "save_walk_tests.moc"
