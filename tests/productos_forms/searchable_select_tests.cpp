/*
 * Exercises a searchable picker field on three levels: the filter as a plain function from query
 * to list positions, the text shown for a stored id, and the whole round of opening the dialog,
 * picking or cancelling, and reading the field back. Nearly all cases share one small option list,
 * so expected numbers are either positions in that list or ids from it. Closing is awaited before
 * the field is opened again, since a test reads the dialog through the field.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/test_registry.h"
#include "widgets/searchable_select_field.h"

namespace {
// Id 1 occurs twice on purpose, and the second one has no extra text, so it can be found by its
// label alone.
QList<SearchableSelectOption> sample() {
    return {{1, QStringLiteral("Café molido"), QStringLiteral("1 Café molido kg")},
            {2, QStringLiteral("Azúcar"), QStringLiteral("2 Azúcar lb")},
            {3, QStringLiteral("Leche entera"), QStringLiteral("3 Leche entera lt")},
            {1, QStringLiteral("Café duplicado"), QString()}};
}
}  // namespace

class SearchableSelectTest : public QObject {
    Q_OBJECT
private slots:
    void filtering_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");
        // Expected values are positions, not ids. A blank query keeps all four in source order.
        QTest::newRow("empty") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("spaces only") << "   " << QList<int>{0, 1, 2, 3};
        QTest::newRow("accented capitals") << "CAFÉ" << QList<int>{0, 3};
        QTest::newRow("accents not dropped") << "cafe" << QList<int>{};
        QTest::newRow("extra is searched") << "kg" << QList<int>{0};
        // Label and extra text are searched as one string joined by a space: "Leche entera" plus
        // "3 Leche entera lt" contains "entera 3" across the join.
        QTest::newRow("one piece across the space") << "entera 3" << QList<int>{2};
        QTest::newRow("words out of order") << "entera leche" << QList<int>{};
        QTest::newRow("trimmed") << "  lb " << QList<int>{1};
    }
    void filtering() {
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        QCOMPARE(filterSearchableOptions(sample(), query), expected);
    }

    void shownTextFollowsTheId() {
        // With no id the field stays blank and the fallback label "Otro" is ignored; that label
        // counts only for an id the options lack, as with 99 below.
        SearchableSelectField none({QStringLiteral("Ingrediente"), QStringLiteral("Selecciona un ingrediente"), {}, {}, sample(),
                                    std::nullopt, [](int) {}, QStringLiteral("Otro"), {}});
        QCOMPARE(none.shownText(), QString());
        auto* box = none.findChild<QLineEdit*>();
        QCOMPARE(box->placeholderText(), QStringLiteral("Selecciona un ingrediente"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Ingrediente"));

        SearchableSelectField dup({QStringLiteral("X"), {}, {}, {}, sample(), 1, [](int) {}, {}, {}});
        QCOMPARE(dup.shownText(), QStringLiteral("Café molido"));  // the first of two with id 1

        SearchableSelectField missing({QStringLiteral("X"), {}, {}, {}, sample(), 99, [](int) {}, QStringLiteral("Sal"), {}});
        QCOMPARE(missing.shownText(), QStringLiteral("Sal"));
        SearchableSelectField missingNoLabel({QStringLiteral("X"), {}, {}, {}, sample(), 99, [](int) {}, {}, {}});
        QCOMPARE(missingNoLabel.shownText(), QString());
    }

    void pickingCallsOnChangedEveryTime() {
        QWidget host;
        QList<int> changes;
        // The host owns the field, so it is not deleted here.
        auto* field = new SearchableSelectField(
            {QStringLiteral("Ingrediente"), {}, QStringLiteral("Buscar ingrediente..."), QStringLiteral("No hay"), sample(), 2,
             [&](int v) { changes.append(v); }, {}, {}},
            &host);
        host.show();
        field->openPicker();
        auto* dialog = field->openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ingrediente"));
        QCOMPARE(dialog->searchBox()->placeholderText(), QStringLiteral("Buscar ingrediente..."));
        // The current entry carries the check mark.
        QVERIFY(dialog->list()->item(1)->data(Qt::UserRole + 1).toBool());
        // The filter leaves only the entry with id 3. pickRow counts visible rows, so row 0 now
        // means that entry and not id 1.
        dialog->searchBox()->setText(QStringLiteral("lt"));
        QCOMPARE(dialog->list()->count(), 1);
        dialog->pickRow(0);
        QTRY_VERIFY(!field->openDialog());
        QCOMPARE(field->value(), std::optional<int>(3));
        QCOMPARE(field->shownText(), QStringLiteral("Leche entera"));
        // The same entry again still notifies.
        field->openPicker();
        // The reopened dialog starts unfiltered, so the same entry is at row 2 again.
        field->openDialog()->pickRow(2);
        QTRY_VERIFY(!field->openDialog());
        QCOMPARE(changes, (QList<int>{3, 3}));
        // "Cancelar" changes nothing.
        field->openPicker();
        dialog = field->openDialog();
        // This takes the first button found in the dialog; the text check proves it is the cancel
        // button before it is clicked.
        auto* cancel = dialog->findChild<QPushButton*>();
        QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
        cancel->click();
        QTRY_VERIFY(!field->openDialog());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(field->value(), std::optional<int>(3));
    }

    void emptyListShowsTheEmptyText() {
        QWidget host;
        auto* field = new SearchableSelectField({QStringLiteral("Atributo existente"), {}, {}, QStringLiteral("No hay atributos registrados"), {},
                                                 std::nullopt, [](int) {}, {}, {}},
                                                &host);
        host.show();
        field->openPicker();
        auto* dialog = field->openDialog();
        QVERIFY(dialog->listedOptions().isEmpty());
        // Visibility is retried because it holds only once the dialog is really on screen.
        QTRY_VERIFY(dialog->emptyLabel()->isVisible());
        QCOMPARE(dialog->emptyLabel()->text(), QStringLiteral("No hay atributos registrados"));
        dialog->reject();
        QTRY_VERIFY(!field->openDialog());
    }

    void validatesOnlyWhenAsked() {
        // The validator returns an empty string for a valid value and the error text otherwise.
        // Building the field does not run it, so the error starts empty even though no value is
        // set.
        SearchableSelectField field({QStringLiteral("X"), {}, {}, {}, sample(), std::nullopt, [](int) {}, {},
                                     [](std::optional<int> v) { return v ? QString() : QStringLiteral("Requerido"); }});
        QCOMPARE(field.errorText(), QString());
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), QStringLiteral("Requerido"));
        field.setValue(1);
        QVERIFY(field.validate());
    }
};

VOK_TEST(SearchableSelectTest)
#include "searchable_select_tests.moc"
