/*
 * Table-driven checks of three choices: whether a queue counts as a thermal printer, which
 * installed queue the settings pick, and which colours the PDFs use. The thermal rows weigh the
 * queue's name, its description, its driver and the name saved in the settings against each other.
 * Printer settings are built in memory and passed as arguments, so those tests leave nothing
 * behind. The colour test works on the shared preferences store and removes its key before and
 * after use.
 */
#include <QTest>

#include "core/preferences_store.h"
#include "printing/print_pdf_smart.h"
#include "printing/printer_choice.h"
#include "printing/printer_settings.h"
#include "support/test_registry.h"

namespace {

// Builds the printer list from one string: "caja1;POS-80*" gives caja1 and then POS-80 as the
// default. The order is kept, which matters where the first match or the first printer wins.
QList<InstalledPrinter> choicePrinters(const QString& lineas) {
    // "name[*][=description];…", "*" marks the default
    QList<InstalledPrinter> out;
    // Empty parts are skipped, so an empty string gives an empty list and not one printer without
    // a name.
    for (const QString& part : lineas.split(';', Qt::SkipEmptyParts)) {
        InstalledPrinter p;
        QString name = part.section('=', 0, 0);
        // Takes everything after the first "=", so a description may itself contain that sign.
        p.description = part.section('=', 1);
        // The star is looked for in the name alone, so it has to stand before the "=", as in
        // "POS-80*=Caja".
        if (name.endsWith('*')) {
            p.isDefault = true;
            name.chop(1);
        }
        p.name = name;
        out << p;
    }
    return out;
}

}  // namespace

class PrinterChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void thermal_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("model");      // the queue's make and model
        QTest::addColumn<QString>("namedInSettings");
        QTest::addColumn<bool>("thermal");
        const QString raw = QStringLiteral("Local Raw Printer");
        QTest::newRow("office queue") << "EPSON_L3250_Series" << "" << "" << "" << false;
        QTest::newRow("receipt queue") << "EPSON_TM-T20III_Receipt" << "" << "" << "" << true;
        // The name holds both "receipt" and an office maker's name, and the office word decides.
        QTest::newRow("office words win") << "Canon_receipt_printer" << "" << "" << "" << false;
        QTest::newRow("no keyword") << "Microsoft_Print_to_PDF" << "" << "" << "" << false;
        QTest::newRow("POS-80") << "POS-80" << "" << raw << "" << true;
        // Keywords in a queue's name match anywhere inside it, so "Mostar" counts because it
        // contains "star".
        QTest::newRow("star inside a word") << "Mostar" << "" << "" << "" << true;
        QTest::newRow("plain queue described as a receipt printer") << "caja1" << "EPSON TM-T20III Receipt" << "" << ""
                                                                    << true;
        // A description can overrule the name: "pos1" alone would suggest a ticket printer, but
        // the Brother laser text rules it out.
        QTest::newRow("thermal name, office description") << "pos1" << "Brother HL-L2350DW" << "" << "" << false;
        // A queue with a blank name is rejected before its description can count.
        QTest::newRow("blank name") << "  " << "thermal" << "" << "" << false;
        QTest::newRow("Spanish description with an accent") << "caja2" << "Impresora térmica 80 mm" << "" << "" << true;
        QTest::newRow("accented name in capitals") << "IMPRESORA_TÉRMICA" << "" << "" << "" << true;
        // The bytes CC 81 are a combining acute accent after a plain "e". It must match like the
        // single letter "é", so accents have to be folded in both forms. The escape ends at "r",
        // which is not a hexadecimal digit.
        QTest::newRow("decomposed accent") << "caja3" << QString::fromUtf8("Te\xCC\x81rmica 58") << "" << "" << true;
        QTest::newRow("accented office description wins") << "termica1" << "Impresora Láser Brother" << "" << "" << false;
        // The Epson XP- series are inkjets, though "xp-" is also an Xprinter's name.
        QTest::newRow("Epson XP inkjet") << "EPSON_XP-2100_Series" << "" << "EPSON XP-2100 Series" << "" << false;
        // The name is the same kind as the XP-80C in the next row; only the Epson driver tells the
        // inkjet apart from the raw ticket queue.
        QTest::newRow("XP inkjet known by its driver only") << "XP-2100" << "" << "EPSON XP-2100 Series" << "" << false;
        QTest::newRow("raw XP-80C") << "XP-80C" << "" << raw << "" << true;
        // A description or driver adds only unambiguous words: "pos" is in "PostScript".
        QTest::newRow("described PostScript") << "oficina" << "PostScript" << "" << "" << false;
        QTest::newRow("pos inside a description") << "caja4" << "Impresora de compuestos" << "" << "" << false;
        // The same "star" that counts in a name is ignored in a description, where it could be
        // part of an ordinary word.
        QTest::newRow("star inside a description") << "caja5" << "Starter" << "" << "" << false;
        QTest::newRow("xp- inside a description") << "caja6" << "XP-80C" << "" << "" << false;
        QTest::newRow("thermal driver") << "caja7" << "" << "EPSON TM-T20III Receipt" << "" << true;
        QTest::newRow("80mm description") << "caja8" << "Impresora 80mm" << "" << "" << true;
        // From here to the laser row the names contain "pos" or "ticket", and a page-printer
        // driver still overrules them.
        QTest::newRow("PostScript driver") << "POS-80" << "" << "Generic PostScript Printer" << "" << false;
        QTest::newRow("PCL driver") << "ticket1" << "" << "Generic PCL 6/PCL XL Printer" << "" << false;
        QTest::newRow("IPP Everywhere driver") << "pos2" << "" << "HP Smart Tank 500 - IPP Everywhere" << "" << false;
        QTest::newRow("driverless") << "pos3" << "" << "Epson ET-2800 driverless, cups-filters" << "" << false;
        QTest::newRow("laser driver") << "pos4" << "" << "Samsung Laser M2020" << "" << false;
        QTest::newRow("inkjet description") << "pos5" << "Inkjet de oficina" << "" << "" << false;
        // The raw queue the settings name as the POS printer takes the ticket bytes.
        QTest::newRow("raw queue named in the settings") << "caja9" << "" << raw << "caja9" << true;
        QTest::newRow("raw queue not named") << "caja9" << "" << raw << "otra" << false;
        QTest::newRow("named queue with a driver") << "caja9" << "" << "HP Color 200" << "caja9" << false;
        QTest::newRow("named office queue") << "EPSON_L3250_Series" << "" << raw << "EPSON L3250" << false;
    }
    void thermal() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, model);
        QFETCH(QString, namedInSettings);
        QFETCH(bool, thermal);
        PrinterSettings settings;
        // With the default printer switched off, the saved name is what selects the queue, so it
        // can vouch for a raw one.
        settings.winUseDefault = false;
        settings.winName = namedInSettings;
        QCOMPARE(looksLikeThermalPrinter({name, description, false, model}, settings), thermal);
        // Without a saved name, passing the settings must give the same answer as leaving them
        // out.
        if (namedInSettings.isEmpty()) QCOMPARE(looksLikeThermalPrinter({name, description, false, model}), thermal);
    }

    void resolution_data() {
        QTest::addColumn<bool>("useDefault");
        QTest::addColumn<QString>("winName");
        QTest::addColumn<QString>("printers");
        QTest::addColumn<QString>("chosen");
        // The default wins even though "caja" would match caja1. With the default switched on, the
        // order is default, then name, then first in the list.
        QTest::newRow("default printer first") << true << "caja" << "caja1;POS-80*" << "POS-80";
        QTest::newRow("no default: by name") << true << "pos" << "caja1;POS-80" << "POS-80";
        QTest::newRow("no default, no match: the first") << true << "nada" << "caja1;POS-80" << "caja1";
        // With the default switched off, neither the default nor the first printer steps in, so a
        // name that matches nothing gives no printer.
        QTest::newRow("by name only") << false << "nada" << "caja1;POS-80*" << "";
        // Two queues contain "TM-T", and the one listed first is taken.
        QTest::newRow("TM-T matches the first containing it")
            << false << "TM-T" << "EPSON_L3250;EPSON_TM-T20;EPSON_TM-T88" << "EPSON_TM-T20";
        // Once trimmed the name is empty, and an empty text would be contained in every queue
        // name, so it must count as no name.
        QTest::newRow("blanks match nothing") << false << "   " << "caja1" << "";
        // Outer blanks are dropped and the inner one matches an underscore, so "EPSON L3250" is
        // found inside "EPSON_L3250_Series".
        QTest::newRow("a name with blanks matches its queue") << false << " EPSON L3250 " << "POS-80;EPSON_L3250_Series"
                                                              << "EPSON_L3250_Series";
        QTest::newRow("no printers") << true << "" << "" << "";
    }
    void resolution() {
        QFETCH(bool, useDefault);
        QFETCH(QString, winName);
        QFETCH(QString, printers);
        QFETCH(QString, chosen);
        PrinterSettings s;
        s.winUseDefault = useDefault;
        s.winName = winName;
        const auto p = resolvePrinter(s, choicePrinters(printers));
        // No printer becomes a null QString, which compares equal to the empty text in the table.
        QCOMPARE(p ? p->name : QString(), chosen);
    }

    void colours_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("stored");  // -1: absent
        QTest::addColumn<QColor>("colour");
        QTest::newRow("primary default") << "primaryColor" << qint64(-1) << QColor(0x4B, 0x00, 0x82);
        QTest::newRow("secondary default is purple") << "secondaryColor" << qint64(-1) << QColor(0x80, 0x00, 0x80);
        QTest::newRow("tertiary default") << "tertiaryColor" << qint64(-1) << QColor(0x4C, 0xAF, 0x50);
        // The stored number is laid out as ARGB: 0x80 is alpha 128 and 0xFF is red 255, with green
        // and blue at 0.
        QTest::newRow("half-transparent red") << "primaryColor" << qint64(0x80FF0000) << QColor(255, 0, 0, 128);
        // The ninth hexadecimal digit is dropped, leaving 0xFF00FF00, which is opaque green.
        QTest::newRow("only the low 32 bits") << "tertiaryColor" << qint64(0x1FF00FF00) << QColor(0, 255, 0, 255);
        // As a 32-bit pattern -16777216 is 0xFF000000, opaque black, so a colour saved as a signed
        // number reads back correctly.
        QTest::newRow("signed ARGB") << "secondaryColor" << qint64(-16777216) << QColor(0, 0, 0, 255);
    }
    void colours() {
        QFETCH(QString, key);
        QFETCH(qint64, stored);
        QFETCH(QColor, colour);
        // Removed first, so that a row marked -1 really finds the key absent and gets the default
        // colour.
        PreferencesStore::instance().remove(key);
        if (stored != -1) PreferencesStore::instance().setInt(key, stored);
        const QColor got = key == "primaryColor"     ? loadPrimaryPdfColor()
                           : key == "secondaryColor" ? loadSecondaryPdfColor()
                                                     : loadTertiaryPdfColor();
        // Compares the packed 8-bit channels, alpha included, and not how each QColor was built.
        QCOMPARE(got.rgba(), colour.rgba());
        PreferencesStore::instance().remove(key);
        // PdfColor holds channels as fractions from 0 to 1, so alpha 0x80 becomes 128/255, about
        // 0.502.
        const PdfColor c = pdfColorFromArgb(0x80FF0000u);
        QCOMPARE(c.red, 1.0);
        QCOMPARE(c.green, 0.0);
        QCOMPARE(c.alpha, 128 / 255.0);
    }
};

VOK_TEST(PrinterChoiceTest)
#include "printer_choice_tests.moc"
