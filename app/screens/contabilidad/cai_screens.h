#pragma once

// The CAI ranges: the whole list in one reply (searched on Enter or "Actualizar", shown
// as page 1 of 1; a table from 800 px of width, cards below), the create and edit forms
// (the branch picker, multipart saves, the server's field messages under their labels)
// and the detail view; each the record kit's accounting frame configured for "/cai".

#include <QDate>

#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class CaiService;
class SucursalesService;

namespace cai_screens {
RecordListConfig lista(CaiService& service);
// `hoy`: the day the deadline's picker opens on and counts its range from.
RecordFormConfig formulario(CaiService& service, SucursalesService& sucursales, QDate hoy, bool edicion);
RecordViewConfig detalle(CaiService& service);
// A deadline as the list and the view show it: empty stays empty; an ISO 8601 date or
// date-time as its day/month/year as written (no change of zone); anything else as
// received.
QString formatFecha(const QString& text);
// The messages of the two number fields, empty when fine; the final one is compared
// only while the initial one holds an integer.
QString validarNumeroInicial(const QString& trimmed);
QString validarNumeroFinal(const QString& trimmed, const QString& inicialTrimmed);
}  // namespace cai_screens

class CaiScreen : public RecordListScreen {
    Q_OBJECT
public:
    CaiScreen(CaiService& service, const SessionView& session, QWidget* parent = nullptr);
};

// What the create and edit forms share: the branch options, the field labels of the
// server's messages.
class CaiFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    // The friendly text of a failure (fieldErrorMessage with these labels).
    static QString _friendlyError(const std::exception& error, const QString& fallback);
    static QString _labelForField(const QString& key);

protected:
    CaiFormScreen(CaiService& service, SucursalesService& sucursales, QDate hoy, std::optional<qint64> id,
                  QWidget* parent);

private:
    void ponerSucursales(const Json& respuesta);
};

class CrearCaiScreen : public CaiFormScreen {
    Q_OBJECT
public:
    // `hoy` invalid: today in Honduras.
    CrearCaiScreen(CaiService& service, SucursalesService& sucursales, QDate hoy = QDate(), QWidget* parent = nullptr)
        : CaiFormScreen(service, sucursales, hoy, std::nullopt, parent) {}
};

class EditarCaiScreen : public CaiFormScreen {
    Q_OBJECT
public:
    EditarCaiScreen(CaiService& service, SucursalesService& sucursales, qint64 id, QDate hoy = QDate(),
                    QWidget* parent = nullptr)
        : CaiFormScreen(service, sucursales, hoy, id, parent) {}
};

class VerCaiScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerCaiScreen(CaiService& service, qint64 id, QWidget* parent = nullptr);
};
