#pragma once

// Qt's own texts (file, print and colour dialogs, the text fields' context menus, network
// error texts) in Spanish: installs Qt's "qtbase_es" translation from the system's Qt
// translations folder into the running application, once. False when the file is missing
// (the texts then stay in English; nothing else changes).
bool installQtSpanish();
