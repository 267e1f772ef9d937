#pragma once

// What the ingredient create and edit form tests share: the lookups the forms read, and
// ways to drive their selectors and component rows as a user does.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ingredientes/ingredientes_fixture.h"
#include "screens/ingredientes/componentes_editor.h"
#include "widgets/searchable_select_field.h"

namespace ingform_test {

inline const QString kGet = QStringLiteral("GET");
inline const QString kPost = QStringLiteral("POST");

// Units, the branches Centro (3) and Norte (4), and the simple ingredients of each
// branch: Harina (4) and Sal (6) at Centro, Azúcar (8) at Norte.
inline void lookups(IngredientesFixture& f) {
    f.backend.onJson(kGet, QStringLiteral("/api/ingredientes/unidades"),
                     Json::parse(R"([{"id":2,"nombre":"Kilogramo"},{"id":5,"nombre":"Litro"}])"));
    f.backend.onJson(kGet, QStringLiteral("/api/productos/foraneas"),
                     {{"sucursales", Json::parse(R"([{"id":3,"nombre":"Centro"},{"id":4,"nombre":"Norte"}])")},
                      {"marcas", Json::array()}});
    f.backend.on(kGet, QStringLiteral("/api/ingredientes"), [](const vok::test::RecordedRequest& req) {
        Json data = Json::array();
        if (req.queryValue(QStringLiteral("sucursal")) == QLatin1String("4"))
            data.push_back({{"ingrediente", {{"id", 8}, {"nombre", "Azúcar"}, {"unidades", {{"simbolo", "kg"}}}}},
                            {"existencias", 3}});
        else {
            data.push_back({{"ingrediente", {{"id", 4}, {"nombre", "Harina"}, {"unidades", {{"simbolo", "kg"}}}}},
                            {"existencias", 1250.5}});
            data.push_back({{"ingrediente", {{"id", 6}, {"nombre", "Sal"}, {"unidades", {{"nombre", "Gramo"}}}}},
                            {"existencias", "40"}});
        }
        return vok::test::FakeResponse::json({{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}}}});
    });
}

// Chooses the entry whose value is `value`, as a click on it does.
inline bool choose(QComboBox* combo, const QString& value) {
    const int i = combo->findData(value);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return true;
}

// Picks the option of ingredient `id` in the picker of row `row`.
inline bool pickIngrediente(ComponentesEditor* editor, int row, int id) {
    if (row >= editor->pickers().size()) return false;
    SearchableSelectField* picker = editor->pickers()[row];
    picker->openPicker();
    SearchableSelectDialog* dialog = picker->openDialog();
    if (!dialog) return false;
    const QList<int> listed = dialog->listedOptions();
    for (int i = 0; i < listed.size(); ++i)
        if (picker->options()[listed[i]].value == id) {
            dialog->pickRow(i);
            QCoreApplication::processEvents();
            return true;
        }
    dialog->reject();
    return false;
}

// Adds the rows: [ingredient id or null, typed quantity].
inline bool addRows(ComponentesEditor* editor, const Json& rows) {
    for (const Json& r : rows) {
        editor->agregarButton()->click();
        const int at = editor->pickers().size() - 1;
        if (!r[0].is_null() && !pickIngrediente(editor, at, r[0].get<int>())) return false;
        QLineEdit* cantidad = editor->cantidadEdits()[at];
        QTest::keyClicks(cantidad, QString::fromStdString(r[1].get<std::string>()));
    }
    return true;
}

// "name=value" for every part of a multipart request, in order.
inline QStringList partsOf(const vok::test::RecordedRequest& req) {
    QStringList out;
    for (const auto& p : req.parts) out << p.name + QLatin1Char('=') + p.text();
    return out;
}

}  // namespace ingform_test
