#include "host/platform/title_bar_theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace vok::host::platform {

namespace {
constexpr auto kService = "org.freedesktop.portal.Desktop";
constexpr auto kPath = "/org/freedesktop/portal/desktop";
constexpr auto kInterface = "org.freedesktop.portal.Settings";
constexpr auto kNamespace = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";

// The portal answers 1 for "prefer dark", 2 for "prefer light", 0 for no preference.
std::optional<bool> schemeFromValue(const QVariant& raw) {
    QVariant v = raw;
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok) return std::nullopt;
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    return std::nullopt;
}
}  // namespace

TitleBarTheme::TitleBarTheme(QWidget* window) : QObject(window), window_(window) {
    auto bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                    QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }
}

void TitleBarTheme::apply() {
    // Asked without waiting: a portal that is slow to answer never holds the window up.
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Read"));
    call << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 300), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        if (reply.isError()) return;
        if (const auto dark = schemeFromValue(reply.value())) setDark(*dark);
    });
}

void TitleBarTheme::onSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value) {
    if (ns != QLatin1String(kNamespace) || key != QLatin1String(kKey)) return;
    if (const auto dark = schemeFromValue(value.variant())) setDark(*dark);
}

void TitleBarTheme::setDark(bool dark) {
    // On X11 the window managers of GNOME and KDE read _GTK_THEME_VARIANT to pick the
    // decoration; a light scheme sets it explicitly back to "light".
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window_) return;
    xcb_connection_t* conn = x11->connection();
    if (!conn) return;
    const char* name = "_GTK_THEME_VARIANT";
    auto cookie = xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* atomReply = xcb_intern_atom_reply(conn, cookie, nullptr);
    if (!atomReply) return;
    auto utf8 = xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, 11, "UTF8_STRING"), nullptr);
    const char* variant = dark ? "dark" : "light";
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window_->winId()), atomReply->atom,
                        utf8 ? utf8->atom : static_cast<xcb_atom_t>(XCB_ATOM_STRING), 8, static_cast<uint32_t>(std::strlen(variant)), variant);
    xcb_flush(conn);
    std::free(utf8);
    std::free(atomReply);
}

}  // namespace vok::host::platform

// The meta-object code compiles in this unit, not in one of its own that parses the
// same Qt headers again.
#include "moc_title_bar_theme.cpp"
