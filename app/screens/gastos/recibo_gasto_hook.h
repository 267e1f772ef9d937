#pragma once

class GastosService;
class QWidget;

// The printable receipt of one expense, as a page to push over the list; none while the
// receipt page is not part of the build.
QWidget* crearReciboGastoPage(int gastoId, GastosService& service);
