/*
 * Keeps the document printing choices in the shared PreferencesStore, one key for each option.
 * load() starts from the defaults of DocumentPrintOptions and replaces those that have a stored
 * value; save() writes its two plain arguments every time and the named ones only when given.
 */
#include "documents/document_print_options.h"

#include <QString>

#include "core/preferences_store.h"

namespace {
// load() and save() share these keys; after a renaming, values stored under the old key are no
// longer found and the default returns.
const QString kKeyCodigoBarra = QStringLiteral("doc_print_show_codigo_barra");
const QString kKeyDescripcion = QStringLiteral("doc_print_show_descripcion");
const QString kKeyTemplate = QStringLiteral("doc_print_pos_template");
const QString kKeyLogo = QStringLiteral("doc_print_pos_logo");
const QString kKeyKitchen = QStringLiteral("doc_print_auto_kitchen_ticket");
const QString kKeyPreciosIsv = QStringLiteral("doc_print_precios_con_isv");
}  // namespace

DocumentPrintOptions DocumentPrintOptionsService::load() {
    const PreferencesStore& p = PreferencesStore::instance();
    DocumentPrintOptions o;
    // The fallback is the field's own initial value, so defaults are set in the struct alone.
    o.showCodigoBarra = p.getBool(kKeyCodigoBarra).value_or(o.showCodigoBarra);
    o.showDescripcion = p.getBool(kKeyDescripcion).value_or(o.showDescripcion);
    o.posTemplate = p.getInt32(kKeyTemplate).value_or(o.posTemplate);
    o.printLogo = p.getBool(kKeyLogo).value_or(o.printLogo);
    o.autoPrintKitchenTicket = p.getBool(kKeyKitchen).value_or(o.autoPrintKitchenTicket);
    o.mostrarPreciosConIsv = p.getBool(kKeyPreciosIsv).value_or(o.mostrarPreciosConIsv);
    return o;
}

void DocumentPrintOptionsService::save(bool showCodigoBarra, bool showDescripcion, const Named& named) {
    PreferencesStore& p = PreferencesStore::instance();
    p.setBool(kKeyCodigoBarra, showCodigoBarra);
    p.setBool(kKeyDescripcion, showDescripcion);
    // Tests whether a value was given, not what it is, so 0 and false are saved too.
    if (named.posTemplate) p.setInt(kKeyTemplate, *named.posTemplate);
    if (named.printLogo) p.setBool(kKeyLogo, *named.printLogo);
    if (named.autoPrintKitchenTicket) p.setBool(kKeyKitchen, *named.autoPrintKitchenTicket);
    if (named.mostrarPreciosConIsv) p.setBool(kKeyPreciosIsv, *named.mostrarPreciosConIsv);
    p.sync();
}
