#pragma once

// The accounting periods: the paged list without search, the create and edit forms with
// their date buttons and state, and the detail view; each the record kit's accounting
// frame configured for "/periodos-contables".

#include <QDate>

#include "widgets/records/record_members.h"

class PeriodosContablesService;

namespace periodos_screens {
RecordListConfig lista(PeriodosContablesService& service);
// `hoy` (invalid: today in Honduras): the create form starts on 1 January and
// 31 December of its year.
RecordFormConfig formulario(PeriodosContablesService& service, QDate hoy);
RecordViewConfig detalle(PeriodosContablesService& service);
}  // namespace periodos_screens

using PeriodosContablesScreen = RecordLista<&periodos_screens::lista>;

class CrearPeriodoContableScreen : public RecordFormScreen {
    Q_OBJECT
public:
    explicit CrearPeriodoContableScreen(PeriodosContablesService& service, QDate hoy = QDate(),
                                        QWidget* parent = nullptr)
        : RecordFormScreen(periodos_screens::formulario(service, hoy), std::nullopt, parent) {}
};

class EditarPeriodoContableScreen : public RecordFormScreen {
    Q_OBJECT
public:
    EditarPeriodoContableScreen(PeriodosContablesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordFormScreen(periodos_screens::formulario(service, QDate()), id, parent) {}
};

using VerPeriodoContableScreen = RecordVer<&periodos_screens::detalle>;
