/*
 * Checks how printer settings and document print options pass through the shared PreferencesStore.
 * Some tests save and load through the two services, others write or read the store's keys
 * directly to see what one side does alone. The store is a single instance, so it is emptied
 * before every test, and each test starts from defaults.
 */
#include <QTest>

#include "core/preferences_store.h"
#include "documents/document_print_options.h"
#include "printing/printer_settings.h"
#include "support/test_registry.h"

class PrintOptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls `init` before each test slot, so the slots don't depend on their order.
    // `cleanupTestCase` runs once at the end and leaves nothing behind for other users of the
    // store.
    void init() { PreferencesStore::instance().clear(); }
    void cleanupTestCase() { PreferencesStore::instance().clear(); }

    void freshStoreGivesDefaults() {
        const PrinterSettings s = PrinterSettingsService::load();
        QCOMPARE(s.posIp, QString());
        QCOMPARE(s.posPort, 9100);
        QCOMPARE(s.posFeedLines, 6);
        QCOMPARE(s.posAutoCut, true);
        QCOMPARE(s.winUseDefault, true);
        QCOMPARE(s.winName, QString());
        const DocumentPrintOptions o = DocumentPrintOptionsService::load();
        QCOMPARE(o.showCodigoBarra, true);
        QCOMPARE(o.showDescripcion, false);
        QCOMPARE(o.posTemplate, 2);
        QCOMPARE(o.printLogo, true);
        QCOMPARE(o.autoPrintKitchenTicket, false);
        QCOMPARE(o.mostrarPreciosConIsv, false);
    }

    // Saving trims the two texts but leaves numbers alone, so port 0 and 300 feed lines come back
    // unchanged.
    void printerSettingsRoundTrip() {
        PrinterSettings s;
        s.posIp = " 10.0.0.5 ";
        s.posPort = 0;  // stored as given: no range checks here
        s.posFeedLines = 300;
        s.posAutoCut = false;
        s.winUseDefault = false;
        s.winName = "  POS-80 ";
        PrinterSettingsService::save(s);
        auto& p = PreferencesStore::instance();
        // The store is read directly to show that the trimming happens on saving. The optional
        // also tells a missing key from an empty text.
        QCOMPARE(p.getString("printer.pos.ip"), std::optional<QString>("10.0.0.5"));
        QCOMPARE(p.getString("printer.win.name"), std::optional<QString>("POS-80"));
        const PrinterSettings back = PrinterSettingsService::load();
        QCOMPARE(back.posIp, QString("10.0.0.5"));
        QCOMPARE(back.posPort, 0);
        QCOMPARE(back.posFeedLines, 300);
        QCOMPARE(back.posAutoCut, false);
        QCOMPARE(back.winUseDefault, false);
        QCOMPARE(back.winName, QString("POS-80"));
    }

    // Writing past `save` shows that loading neither trims nor limits: the spaces and template 5
    // come through as they are.
    void loadIsAsStored() {
        auto& p = PreferencesStore::instance();
        p.setString("printer.pos.ip", " 1.2.3.4 ");
        p.setInt("doc_print_pos_template", 5);
        QCOMPARE(PrinterSettingsService::load().posIp, QString(" 1.2.3.4 "));
        QCOMPARE(DocumentPrintOptionsService::load().posTemplate, 5);
    }

    // A stored value that can't serve as the wanted type acts like a missing key, so loading gives
    // the default instead of failing. That covers digits too large for a 32-bit int, such as the
    // feed lines here.
    void valuesOfAnotherTypeTakeTheirDefault() {
        auto& p = PreferencesStore::instance();
        p.setString("printer.pos.port", "abc");
        p.setString("printer.pos.feedLines", "99999999999999");
        p.setString("printer.pos.autoCut", "quizas");
        p.setString("doc_print_show_codigo_barra", "x");
        p.setString("doc_print_pos_template", "dos");
        // 2.5 is not zero, yet it isn't taken as true.
        p.setDouble("doc_print_auto_kitchen_ticket", 2.5);
        const PrinterSettings s = PrinterSettingsService::load();
        QCOMPARE(s.posPort, 9100);
        QCOMPARE(s.posFeedLines, 6);
        QCOMPARE(s.posAutoCut, true);
        const DocumentPrintOptions o = DocumentPrintOptionsService::load();
        QCOMPARE(o.showCodigoBarra, true);
        QCOMPARE(o.posTemplate, 2);
        QCOMPARE(o.autoPrintKitchenTicket, false);
    }

    void saveWritesOnlyTheGivenNamedValues() {
        // Designated initializers must follow the order in which the fields are declared.
        DocumentPrintOptionsService::save(true, true,
                                          {.posTemplate = 1, .printLogo = false, .autoPrintKitchenTicket = true,
                                           .mostrarPreciosConIsv = true});
        // This call overwrites the two flags and names nothing else, so the four values saved
        // above must survive it.
        DocumentPrintOptionsService::save(false, false);  // as the quotation screen saves
        DocumentPrintOptions o = DocumentPrintOptionsService::load();
        QCOMPARE(o.showCodigoBarra, false);
        QCOMPARE(o.showDescripcion, false);
        QCOMPARE(o.posTemplate, 1);
        QCOMPARE(o.printLogo, false);
        QCOMPARE(o.autoPrintKitchenTicket, true);
        QCOMPARE(o.mostrarPreciosConIsv, true);

        // Without this the keys from the first half would still exist and the `contains` checks
        // below would fail.
        PreferencesStore::instance().clear();
        DocumentPrintOptionsService::save(true, false, {.mostrarPreciosConIsv = true});
        // `load` could not show the difference here, since an unwritten key and a written default
        // read the same. Asking for the keys themselves does.
        auto& p = PreferencesStore::instance();
        QVERIFY(!p.contains("doc_print_pos_template"));
        QVERIFY(!p.contains("doc_print_pos_logo"));
        QVERIFY(!p.contains("doc_print_auto_kitchen_ticket"));
        QCOMPARE(p.getBool("doc_print_precios_con_isv"), std::optional<bool>(true));
    }
};

VOK_TEST(PrintOptionsTest)
#include "print_options_tests.moc"
