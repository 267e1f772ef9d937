#pragma once

// Lookup tables the fake backend answers for the product forms.
inline constexpr const char* kTablas = R"({
  "sucursales": [{"id": 3, "nombre": "Centro"}, {"id": 4, "nombre": "Norte"}],
  "categorias": [{"id": 2, "nombre": "Bebidas"}],
  "marcas": [{"id": 5, "nombre": "Propia"}],
  "impuestos": [{"id": 1, "nombre": "ISV 15%"}],
  "unidades": [{"id": 1, "nombre": "Unidad"}],
  "proveedores": [],
  "atributos": [{"id": 4, "nombre": "Color"}],
  "atributos_sugeridos": ["Color", "Talla"],
  "ingredientes": [{"id": 70, "ingrediente_id": 7, "nombre": "Leche", "unidad": "lt"},
                   {"id": 80, "ingrediente_id": 8, "nombre": "Café", "unidad": "kg"}]
})";
