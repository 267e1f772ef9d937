// The application's one rule for labels: a label shows its text as plain text unless
// its code marks it rich; and the hand-made cards of the screens, fed a name that looks
// like markup, show the characters and load nothing.

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QMessageBox>
#include <QTcpServer>

#include "core/json.h"
#include "models/damaged_stock_model.h"
#include "models/ventas_model.h"
#include "screens/damaged_stock/damaged_stock_dialogs.h"
#include "screens/inicio/inicio_hero.h"
#include "screens/productos/lista/producto_card.h"
#include "screens/ventas/cocina/cocina_orden_card.h"
#include "screens/ventas/lista/venta_card.h"
#include "support/markup_shown.h"
#include "support/test_registry.h"
#include "utils/display_text.h"
#include "utils/plain_text_labels.h"

namespace {

using vok::test::shownLiterally;

// A bold word, a link and a picture whose address is a listener nothing may reach.
struct MarkupName {
    // Stays open for as long as this object lives, so the port written into text() keeps answering
    // while a card is being checked.
    QTcpServer pictures;
    // No port is given, so the system picks a free one and parallel runs don't collide. A failed
    // listen() goes unreported here, which is why cardsShowMarkupAsText() checks isListening()
    // first.
    MarkupName() { pictures.listen(QHostAddress::LocalHost); }
    QString text() const {
        return QStringLiteral("<b>x</b><a href=\"h\">y</a><img src=\"http://127.0.0.1:%1/z\">")
            .arg(pictures.serverPort());
    }
    // Runs the event loop for 50 ms so that a load already started can connect, then looks for it.
    // Connections accepted during that wait are already pending, so they are checked before
    // waiting up to 50 ms more for a new one.
    bool pictureFetched() {
        QTest::qWait(50);
        return pictures.hasPendingConnections() || pictures.waitForNewConnection(50);
    }
};

using CardMaker = std::function<QWidget*(const QString& name)>;

}  // namespace

// Lets a test table column hold a CardMaker. The macro has to stand outside any namespace, and
// before the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(CardMaker)

class PlainLabelRuleTest : public QObject {
    Q_OBJECT
private slots:
    // Installed by every test executable's main, as at start-up; a second call is harmless.
    void initTestCase() { plain_text_labels::install(); }

    void automaticLabelsBecomePlainMarkedOnesStayRich() {
        const QString markup = QStringLiteral("<b>x</b><img src=\"z\">");
        QWidget page;
        auto* automatic = new QLabel(markup, &page);
        auto* rich = new QLabel(QStringLiteral("<b>Total</b>"), &page);
        rich->setTextFormat(Qt::RichText);
        auto* markdown = new QLabel(&page);
        markdown->setTextFormat(Qt::MarkdownText);
        QCOMPARE(automatic->textFormat(), Qt::AutoText);  // Qt's own default until polished
        // Showing the page polishes its children, so the formats are compared on both sides of
        // this line.
        page.show();
        QCOMPARE(automatic->textFormat(), Qt::PlainText);
        // The rule changes the format and leaves the string alone; escaping it as well would put
        // &lt; on the screen.
        QCOMPARE(automatic->text(), markup);
        QCOMPARE(rich->textFormat(), Qt::RichText);
        QCOMPARE(markdown->textFormat(), Qt::MarkdownText);

        // A label added to a shown page, and a dialog the application builds.
        auto* later = new QLabel(markup, &page);
        // A child added to a page already on screen stays hidden, and unpolished, until it is
        // shown itself.
        later->show();
        QCOMPARE(later->textFormat(), Qt::PlainText);
        QMessageBox box(QMessageBox::Warning, markup, markup);
        box.setInformativeText(markup);
        QVERIFY(shownLiterally(&box, markup));
    }

    // A tooltip that looks like markup, a widget's or a cell's, shows its characters; one
    // the code marked as its own rich text ("<qt>…") stays rich.
    void toolTipsShowMarkupAsText() {
        const QString markup = QStringLiteral("<b>x</b><img src=\"z\">");
        QWidget page;
        page.resize(400, 300);
        auto* field = new QLineEdit(&page);
        field->setToolTip(markup);
        auto* own = new QLineEdit(&page);
        // The page has no layout, so the fields are placed by hand; otherwise both would sit at
        // the top left corner.
        own->move(0, 40);
        own->setToolTip(QStringLiteral("<qt><b>Total</b></qt>"));
        auto* table = new QTableView(&page);
        table->setGeometry(0, 80, 300, 200);
        QStandardItemModel model(1, 1);
        auto* cell = new QStandardItem(QStringLiteral("x"));
        cell->setToolTip(markup);
        model.setItem(0, 0, cell);
        table->setModel(&model);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const auto shown = vok::test::shownToolTip;
        // Compares with the application's own conversion; the next check looks for the raw tag
        // separately, so it holds whatever that conversion returns.
        QCOMPARE(shown(field, QPoint(2, 2)), display_text::plainToolTip(markup));
        QVERIFY(!shown(field, QPoint(2, 2)).contains(QLatin1String("<b>")));
        QCOMPARE(shown(own, QPoint(2, 2)), QStringLiteral("<qt><b>Total</b></qt>"));
        // An item view receives tooltip events on its viewport, and visualRect() uses the
        // viewport's coordinates, so the centre of the cell can be passed as it is.
        const QString fromCell = shown(table->viewport(), table->visualRect(model.index(0, 0)).center());
        QVERIFY2(fromCell.contains(QLatin1String("&lt;b&gt;")) && !fromCell.contains(QLatin1String("<b>")), qPrintable(fromCell));
    }

    // Each row is a function that builds one card with the name in its text fields and hands the
    // widget to the caller. The lambdas are wrapped in CardMaker because the type of a row's value
    // must match its column exactly; a bare lambda has a type of its own.
    void cardsShowMarkupAsText_data() {
        QTest::addColumn<CardMaker>("make");
        QTest::newRow("greeting") << CardMaker([](const QString& name) -> QWidget* {
            auto* hero = new InicioHeroCard({});
            InicioHeroCard::Vista vista;
            vista.userName = name;
            hero->mostrar(vista);
            return hero;
        });
        QTest::newRow("sale card") << CardMaker([](const QString& name) -> QWidget* {
            ventas_model::Venta v;
            v.id = 1;
            v.numeroFactura = name;
            v.estado = name;
            v.clienteNombre = name;
            v.vendedorNombre = name;
            v.sucursalNombre = name;
            v.notas = name;
            return new VentaCard(v, {});
        });
        QTest::newRow("kitchen order") << CardMaker([](const QString& name) -> QWidget* {
            const std::string n = name.toStdString();
            const Json orden = {{"id", 1},
                                {"estado_cocina", "PENDIENTE"},
                                {"notas", n},
                                {"cliente", {{"nombre", n}}},
                                {"mesa", {{"nombre", n}}},
                                {"detalles", Json::array({{{"cantidad", 2}, {"producto", {{"nombre", n}}}}})}};
            return new CocinaOrdenCard(orden, true, false);
        });
        QTest::newRow("product card") << CardMaker([](const QString& name) -> QWidget* {
            const std::string n = name.toStdString();
            // The doubled braces make categorias an object with a nombre, not a list of
            // categories.
            const Json row = {{"id", 1}, {"nombre", n}, {"descripcion", n}, {"categorias", {{"nombre", n}}}};
            return new ProductoCard(row, false, false, {});
        });
        QTest::newRow("damaged-stock detail") << CardMaker([](const QString& name) -> QWidget* {
            damaged_stock_model::DamagedStock d;
            d.id = 1;
            d.itemNombre = name;
            d.notas = name;
            d.itemData = Json{{"proveedor", {{"nombre", name.toStdString()}}}};
            return new DamagedStockDetalleDialog(d);
        });
    }

    void cardsShowMarkupAsText() {
        QFETCH(CardMaker, make);
        // Declared before the card, so it is destroyed after it and the listener outlasts every
        // label that could ask for the picture.
        MarkupName name;
        // With no open listener the last check would pass without proving anything.
        QVERIFY(name.pictures.isListening());
        std::unique_ptr<QWidget> card(make(name.text()));
        QVERIFY(shownLiterally(card.get(), name.text()));
        // Comes last, so a load started by building the card or by looking at its labels is
        // noticed too.
        QVERIFY(!name.pictureFetched());
    }
};

VOK_TEST(PlainLabelRuleTest)

#include "plain_label_rule_tests.moc"
