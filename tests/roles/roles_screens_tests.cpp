/*
 * Exercises the role screens on a fake backend: the lists of roles and permissions with their
 * search, the form for a new role, the form layout, and the editor with its permission ticks. A
 * test registers replies, opens a screen in a fixture holding a set of rights, and waits until the
 * rows or the form have loaded before acting. Results are read from the widgets, the toasts, the
 * recorded requests and the navigation record. Saving in the editor makes two POSTs, one for the
 * role's own data and one for its permission list, so its tests look at both.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "screens/roles/rol_form_screens.h"
#include "screens/roles/roles_lista_screen.h"
#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/filtros_panel.h"
#include "widgets/form_field_row.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using RolesScreenFixture = vok::test::ScreenFixture<RolesPermisosService>;

namespace {

const QSet<QString> kRolesTodo = {QStringLiteral("roles.ver"), QStringLiteral("roles.crear"),
                                  QStringLiteral("roles.editar")};

// Built for the search rows. The digits 12 are the id of Caja and also stand in another role's
// name, and the ids are out of order so that sorting would show. The description is text, null and
// absent in turn.
Json rolesDemo() {
    return Json::array({{{"id", 1}, {"nombre", "Admin"}, {"descripcion", "Todo"}},
                        {{"id", 12}, {"nombre", "Caja"}, {"descripcion", nullptr}},
                        {{"id", 3}, {"nombre", "Rol 12 turnos"}}});
}

// 40 permissions, ids 1..40; 3 of them about roles.
Json permisosDemo() {
    Json out = Json::array();
    for (int i = 1; i <= 40; ++i) {
        // Id 1 is roles.ver, id 2 is roles.2, and from 4 on the names read like modulo4.ver. Only
        // id 5 is described as "Venta rápida". The search tests depend on this: "ROLES." finds ids
        // 1 to 3, and "40" finds one row, which has it both as id and in its name.
        std::string nombre = i <= 3 ? "roles." + std::to_string(i) : "modulo" + std::to_string(i) + ".ver";
        if (i == 1) nombre = "roles.ver";
        out.push_back({{"id", i}, {"nombre", nombre}, {"descripcion", i == 5 ? "Venta rápida" : "Permiso"}});
    }
    return out;
}

// Reads the permission ids from the last assign POST for the role, in the order sent. {-1} means
// there was no such POST or its body was no JSON, which keeps that case apart from an empty list
// that was really sent.
QList<qint64> rolesPermisosEnviados(const RolesScreenFixture& f, qint64 role) {
    const auto posts = f.posts(QStringLiteral("/api/rol-permisos/roles/%1/permisos/assign").arg(role));
    QList<qint64> out;
    if (posts.isEmpty() || !posts.last().json) return {-1};
    for (const Json& id : (*posts.last().json)["permisos"]) out << id.get<qint64>();
    return out;
}

// The ids of the rows the list shows, in load order.
QList<qint64> shownIds(const RecordListScreen* s) {
    QList<qint64> out;
    for (size_t i : s->mostradas()) out << json_readers::idOf(s->filas()[i]).value_or(0);
    return out;
}

// Ticks through the model's check state, without the view. rowOf looks among the rows now shown
// and gives -1 for a hidden one, so tick before filtering. The function returns void because a
// failing QVERIFY leaves it with a bare return.
void rolesTick(EditarRolScreen* s, qint64 id, bool on) {
    const int row = s->permisos()->rowOf(id);
    QVERIFY(row >= 0);
    QVERIFY(s->permisos()->setData(s->permisos()->index(row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

}  // namespace

class RolesListTest : public QObject {
    Q_OBJECT
private slots:
    void searchIsUntrimmedAndMatchesTheIdExactly_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty") << QString() << QList<qint64>{1, 12, 3};
        QTest::newRow("lower case") << "CAJA" << QList<qint64>{12};
        // The blank is part of the search text here, whereas the editor's permission search trims
        // its own.
        QTest::newRow("leading space") << " caja" << QList<qint64>{};
        QTest::newRow("id or digits") << "12" << QList<qint64>{12, 3};
        QTest::newRow("description") << "todo" << QList<qint64>{1};
        // Role 1 matches by id and "Rol 12 turnos" by its name. Caja has id 12 but is left out, as
        // an id must match whole.
        QTest::newRow("id exactly, or in a name") << "1" << QList<qint64>{1, 3};
    }
    void searchIsUntrimmedAndMatchesTheIdExactly() {
        QFETCH(QString, q);
        QFETCH(QList<qint64>, ids);
        RolesScreenFixture f(kRolesTodo);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"), {{"data", rolesDemo()}});
        auto* s = f.open(new RolesScreen(*f.service, f.session));
        QTRY_COMPARE(shownIds(s).size(), 3);
        s->searchField()->setText(q);
        QCOMPARE(shownIds(s), ids);
        QCOMPARE(s->footer()->isVisible(), !ids.isEmpty());
        if (ids.isEmpty()) {
            QVERIFY(s->view()->showsEmpty());
            QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("Sin roles"));
        } else {
            QCOMPARE(s->footer()->text(), QStringLiteral("Total: %1 roles").arg(ids.size()));
        }
    }

    void tableFrom800CardsBelow() {
        RolesScreenFixture f(kRolesTodo);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"), rolesDemo());
        auto* s = f.open(new RolesScreen(*f.service, f.session), 800);
        QTRY_COMPARE(shownIds(s).size(), 3);
        QVERIFY(s->view()->showsTable());
        QCOMPARE(s->agregarButton()->text(), QStringLiteral("Agregar Rol"));
        f.window->resize(799, 700);
        QTRY_VERIFY(!s->view()->showsTable());
        QTRY_COMPARE(s->cards().size(), 3);
        QVERIFY(s->filtrosPanel()->isVisible());
        QCOMPARE(s->agregarButton()->text(), QStringLiteral("Nuevo"));
        QVERIFY(!s->footer()->isVisible());
    }

    void withoutRightsNoAddNorEdit() {
        RolesScreenFixture f({QStringLiteral("roles.ver")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"), rolesDemo());
        auto* s = f.open(new RolesScreen(*f.service, f.session));
        QTRY_COMPARE(shownIds(s).size(), 3);
        QVERIFY(!s->agregarButton()->isVisible());
        QVERIFY(s->model()->actionsAt(0).isEmpty());
    }

    void theListReloadsWhenTheFormLeaves() {
        RolesScreenFixture f(kRolesTodo);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"), rolesDemo());
        auto* s = f.open(new RolesScreen(*f.service, f.session));
        QTRY_COMPARE(shownIds(s).size(), 3);
        // Counted from here, so that each form that closes must account for one more GET: before +
        // 1 after the new-role form, before + 2 after the editor.
        const int before = f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles")).size();
        s->agregarButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/roles/nuevo"));
        f.nav.leavePushed();
        QTRY_COMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles")).size(),
                     before + 1);
        s->abrir(QStringLiteral("/roles/editar/12"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/roles/editar/12"));
        f.nav.leavePushed();
        QTRY_COMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles")).size(),
                     before + 2);
    }

    void aBadEntryFailsTheLoadInPlace() {
        RolesScreenFixture f(kRolesTodo);
        // The name is a number. One such entry fails the whole load, with the error shown in the
        // view and a button to retry, instead of a list with one row missing.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles"),
                         Json::array({{{"id", 1}, {"nombre", 5}}}));
        auto* s = f.open(new RolesScreen(*f.service, f.session));
        QTRY_VERIFY(s->view()->hasError());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener roles: ")));
        QVERIFY(f.lastToastIsError());
        QVERIFY(s->view()->retryButton());
    }

    void permissionsSearchAndFooter_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<int>("shown");
        QTest::newRow("upper case key") << "ROLES." << 3;
        // Case is ignored but accents are not: only "rápida" finds the description of permission
        // 5.
        QTest::newRow("no accent") << "rapida" << 0;
        QTest::newRow("accent") << "rápida" << 1;
        QTest::newRow("id") << "40" << 1;
    }
    void permissionsSearchAndFooter() {
        QFETCH(QString, q);
        QFETCH(int, shown);
        RolesScreenFixture f({QStringLiteral("permisos.ver")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/permisos"), permisosDemo());
        auto* s = f.open(new PermisosScreen(*f.service, f.session));
        QTRY_COMPARE(shownIds(s).size(), 40);
        s->searchField()->setText(q);
        QCOMPARE(shownIds(s).size(), shown);
        if (shown) QCOMPARE(s->footer()->text(), QStringLiteral("Total: %1 permisos").arg(shown));
        else QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("Sin permisos"));
        QCOMPARE(s->model()->actionsColumn(), -1);
    }
};

class RolFormsTest : public QObject {
    Q_OBJECT
private slots:
    void createSendsTrimmedNameAndClosesOrKeepsInput() {
        RolesScreenFixture f(kRolesTodo);
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/store"),
                         {{"message", "Duplicado"}}, 422);
        auto* s = f.open(new CrearRolScreen(*f.service), 900);
        s->nombreField()->setText(QStringLiteral("   "));
        s->guardarButton()->click();
        QCOMPARE(s->nombreRow()->error(), QStringLiteral("El nombre es obligatorio"));
        QVERIFY(f.posts(QStringLiteral("/api/rol-permisos/roles/store")).isEmpty());

        s->nombreField()->setText(QStringLiteral("  Caja "));
        s->descripcionField()->setPlainText(QStringLiteral("   "));
        s->guardarButton()->click();
        // Read straight after the click, while the request is still pending. The button is off
        // until the reply is in, so a second press cannot post the role twice.
        QVERIFY(!s->guardarButton()->isEnabled());
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Error al crear rol: ApiException(422): Duplicado"));
        // The sent name is trimmed and a blank description is left out altogether, but the name
        // field keeps what was typed, so the user can correct it and try again.
        QCOMPARE(f.posts(QStringLiteral("/api/rol-permisos/roles/store")).last().body, QByteArray(R"({"nombre":"Caja"})"));
        QCOMPARE(s->nombreField()->text(), QStringLiteral("  Caja "));
        QVERIFY(s->guardarButton()->isEnabled());

        f.backend.replaceJson(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/store"),
                              {{"id", 9}, {"nombre", "Caja"}});
        s->guardarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Rol creado correctamente"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/roles"));
    }
};

// Both forms are the record kit's: each caption stands right above its field, as tall as
// its text, whether the fields stand stacked or side by side.
class RolFormLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void captionsStandOnTheirFields_data() {
        QTest::addColumn<bool>("edita");
        QTest::addColumn<int>("width");
        QTest::newRow("new role") << false << 900;
        QTest::newRow("editor, stacked") << true << 700;
        QTest::newRow("editor, side by side") << true << 1200;
    }
    void captionsStandOnTheirFields() {
        QFETCH(bool, edita);
        QFETCH(int, width);
        RolesScreenFixture f(kRolesTodo);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles/7"),
                         {{"data", {{"rol", {{"id", 7}, {"nombre", "Caja"}}}, {"permisos", Json::array()},
                                    {"usuarios", Json::array()}}}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/permisos"), Json::array());
        // The two open calls return different pointer types and the conditional needs a common
        // one, so one side is cast to the shared base and the other converts to it.
        RolFormScreen* s = edita ? static_cast<RolFormScreen*>(f.open(new EditarRolScreen(*f.service, 7), width))
                                 : f.open(new CrearRolScreen(*f.service), width);
        QTRY_VERIFY(!s->loading());
        QVERIFY(qobject_cast<RecordFormScreen*>(s));
        for (FormFieldRow* row : {s->nombreRow(), s->descripcionRow()}) {
            QTRY_VERIFY(row->isVisible());
            QLabel* caption = row->label();
            // QRect::bottom() is top + height - 1, so a field touching its caption gives 1, not 0:
            // a caption at 0 with height 20 ends at 19 and the field starts at 20. Both rectangles
            // are relative to the parent, so label and editor need to share one.
            const int gap = row->editor()->geometry().top() - caption->geometry().bottom();
            QVERIFY2(caption->height() <= 2 * caption->fontMetrics().height(), qPrintable(QString::number(caption->height())));
            QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
        }
        QCOMPARE(s->descripcionField()->accessibleName(), QStringLiteral("Descripción (opcional)"));
    }
};

class RolEditorTest : public QObject {
    Q_OBJECT
    void serve(RolesScreenFixture& f, const Json& permisosDelRol, const Json& descripcion = "Cobros",
               const Json& catalogo = permisosDemo()) {
        // Answers for role 7 and the permission catalogue; the first ticks come from
        // permisosDelRol. The assign POST is left to each test, as its reply varies between them.
        // Call this before opening the screen, which loads both.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles/7"),
                         {{"data",
                           {{"rol", {{"id", 7}, {"nombre", "Caja"}, {"descripcion", descripcion}}},
                            {"permisos", permisosDelRol},
                            {"usuarios", Json::array()}}}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/permisos"), catalogo);
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/update/7"),
                         {{"id", 7}, {"nombre", "Caja"}});
    }
    // Makes the role's own permission list in the given order, which matters because the editor
    // sends the ids back in that order.
    static Json own(std::initializer_list<int> ids) {
        Json out = Json::array();
        for (int id : ids) out.push_back({{"id", id}, {"nombre", "p" + std::to_string(id)}});
        return out;
    }

private slots:
    void ticksKeepTheirOrderAndIgnoreTheSearch() {
        RolesScreenFixture f(kRolesTodo);
        serve(f, own({3, 1}));
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/7/permisos/assign"),
                     [](const auto&) { return FakeResponse::json({{"ok", true}}); });
        auto* s = f.open(new EditarRolScreen(*f.service, 7));
        QTRY_VERIFY(!s->loading());
        QCOMPARE(s->countLabel()->text(), QStringLiteral("Mostrando 40 de 40"));
        QCOMPARE(s->nombreField()->text(), QStringLiteral("Caja"));
        // The list starts as 3, 1. Ticking 7 and 5 appends them, giving 3, 1, 7, 5; unticking 1
        // leaves 3, 7, 5, and ticking it again puts it last: 3, 7, 5, 1.
        rolesTick(s, 7, true);
        rolesTick(s, 5, true);
        rolesTick(s, 1, false);
        rolesTick(s, 1, true);
        // Blanks are trimmed and case is ignored, which leaves 3 rows. Permission 7 is now hidden
        // but must still be sent, since what is ticked does not depend on the rows shown.
        s->permisoSearch()->setText(QStringLiteral("  ROLES. "));
        QCOMPARE(s->countLabel()->text(), QStringLiteral("Mostrando 3 de 40"));
        QCOMPARE(s->permisos()->rowOf(7), -1);
        s->guardarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Rol actualizado correctamente"));
        QCOMPARE(rolesPermisosEnviados(f, 7), (QList<qint64>{3, 7, 5, 1}));
        QCOMPARE(f.posts(QStringLiteral("/api/rol-permisos/roles/update/7")).last().body,
                 QByteArray(R"({"nombre":"Caja","descripcion":"Cobros"})"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/roles"));
    }

    // A tick repaints its row only; the rows keep the heights their texts need (a
    // permission without description one line, with it two).
    void aTickKeepsEveryRowsHeight() {
        RolesScreenFixture f(kRolesTodo);
        Json permisos = permisosDemo();
        // Position 1 is id 2, because the ids start at 1. Its null description makes it the
        // one-line row.
        permisos[1]["descripcion"] = nullptr;
        serve(f, own({3}), "Cobros", permisos);
        auto* s = f.open(new EditarRolScreen(*f.service, 7));
        QTRY_VERIFY(!s->loading());
        QListView* list = s->permisosList();
        // These indexes stay usable through the ticks only as long as a tick does not reset the
        // model. After the search a new index is taken.
        const QModelIndex unaLinea = s->permisos()->index(s->permisos()->rowOf(2));
        const QModelIndex dosLineas = s->permisos()->index(s->permisos()->rowOf(1));
        const int alta = list->visualRect(dosLineas).height();
        const int baja = list->visualRect(unaLinea).height();
        QVERIFY(baja < alta);
        rolesTick(s, 2, true);
        rolesTick(s, 1, true);
        QCOMPARE(unaLinea.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list->visualRect(unaLinea).height(), baja);
        QCOMPARE(list->visualRect(dosLineas).height(), alta);
        s->permisoSearch()->setText(QStringLiteral("modulo"));
        // The first row is now id 4, modulo4.ver, whose description gives it two lines: the
        // heights must follow the rows when the filter moves them.
        QCOMPARE(list->visualRect(s->permisos()->index(0)).height(), alta);
    }

    void untickingAllSendsEmptyAndAClearedDescriptionGoesNull() {
        RolesScreenFixture f(kRolesTodo);
        serve(f, own({3, 1}));
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/7/permisos/assign"),
                     [](const auto&) { return FakeResponse::empty(204); });
        auto* s = f.open(new EditarRolScreen(*f.service, 7));
        QTRY_VERIFY(!s->loading());
        rolesTick(s, 3, false);
        rolesTick(s, 1, false);
        s->descripcionField()->setPlainText(QStringLiteral("  "));
        s->guardarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Rol actualizado correctamente"));
        // An empty list has to be sent to take away the last permissions; {-1} here would mean
        // that no usable POST was made.
        QCOMPARE(rolesPermisosEnviados(f, 7), QList<qint64>{});
        // A blank description goes as null to clear the stored one, where the new-role form leaves
        // the key out.
        QCOMPARE(f.posts(QStringLiteral("/api/rol-permisos/roles/update/7")).last().body,
                 QByteArray(R"({"nombre":"Caja","descripcion":null})"));
    }

    void aFailedAssignmentKeepsTheScreenAndRetriesBoth() {
        RolesScreenFixture f(kRolesTodo);
        serve(f, own({2}));
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/rol-permisos/roles/7/permisos/assign"),
                         {{"message", "Fallo"}}, 500);
        auto* s = f.open(new EditarRolScreen(*f.service, 7), 719);
        QTRY_VERIFY(!s->loading());
        // Side by side once the form itself is 720 px wide.
        QVERIFY(s->formBody()->width() < 720);
        QVERIFY(!s->fieldsSideBySide());
        f.window->resize(1000, 700);
        QTRY_VERIFY(s->formBody()->width() >= 720);
        QTRY_VERIFY(s->fieldsSideBySide());
        s->guardarButton()->click();
        // The ticks are locked while the save runs, so the list on screen cannot drift from the
        // one being sent.
        QVERIFY(!s->permisos()->flags(s->permisos()->index(0)).testFlag(Qt::ItemIsUserCheckable));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Error al actualizar rol: ApiException(500): Fallo"));
        QVERIFY(s->guardarButton()->isEnabled());
        s->guardarButton()->click();
        // Waits for the second assign POST, since the toast would already match from the first
        // try. The update is sent again with it, although it succeeded the first time.
        QTRY_COMPARE(f.posts(QStringLiteral("/api/rol-permisos/roles/7/permisos/assign")).size(), 2);
        QCOMPARE(f.posts(QStringLiteral("/api/rol-permisos/roles/update/7")).size(), 2);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void afterAFailedLoadNothingIsSent() {
        RolesScreenFixture f(kRolesTodo);
        // Unlike serve's reply, this one has no data wrapper, no nombre and no usuarios, and the
        // load is expected to fail.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/roles/7"),
                         {{"rol", {{"id", 7}}}, {"permisos", Json::array()}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/rol-permisos/permisos"), permisosDemo());
        auto* s = f.open(new EditarRolScreen(*f.service, 7));
        QTRY_VERIFY(!s->loading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar rol: ")));
        QVERIFY(s->loadError()->isVisible());
        QVERIFY(!s->guardarButton()->isEnabled());
        // A name is filled in so that the check for an empty name cannot be what stops the save.
        s->nombreField()->setText(QStringLiteral("Caja"));
        // Called directly because a disabled button ignores clicks; the check inside must hold by
        // itself.
        s->_guardar();
        QTest::qWait(50);
        QCOMPARE(f.lastToast(), QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo."));
        QVERIFY(f.posts(QStringLiteral("/api/rol-permisos/roles/update/7")).isEmpty());
        QVERIFY(f.posts(QStringLiteral("/api/rol-permisos/roles/7/permisos/assign")).isEmpty());
    }
};

VOK_TEST(RolesListTest)
VOK_TEST(RolFormsTest)
VOK_TEST(RolFormLayoutTest)
VOK_TEST(RolEditorTest)
#include "roles_screens_tests.moc"
