#pragma once

#include "core/qt_fwd.h"

// Opens an address in the desktop's default way (a file in its application, a folder in
// the file manager, a web page in the browser) through the URL launcher plugin. False
// when there is no launcher, it refuses or it fails: the caller says where the thing is.
bool openWithDesktop(const QUrl& url);

// A web page's address: http or https with a host. Links that come from outside (the
// backend, a notice) open only when they are one; a file, share or script address never.
bool isWebAddress(const QUrl& url);
