#pragma once

// Typed interfaces of the native plugins. The host registers one implementation of
// each, in a fixed order, before the first screen is built; tests register fakes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>

class QWidget;

namespace vok::engine {

class Plugin {
public:
    virtual ~Plugin();
    virtual QString name() const = 0;
};

// 1. Embedded browser window (used by the SMS verification bridge). Windows are known
// by the id openWindow gives; an id the plugin no longer knows is ignored by every call.
class BrowserWindowPlugin : public Plugin {
public:
    static constexpr const char kName[] = "embedded_browser_window";
    QString name() const override { return kName; }

    struct WindowOptions {
        QString title;
        int width = 520;  // logical pixels; the system places the window
        int height = 820;
        QString userDataFolder;                 // the browser's persistent profile
        QStringList documentCreationScripts;    // run in every document before its own scripts
        // Set: the window's page stays on this origin (scheme, host and port): the main
        // frame's navigations to any other are refused. Frames inside it may come from anywhere.
        QUrl allowedOrigin;
    };
    // Text the page posts with window.chrome.webview.postMessage: a text as is, anything
    // else as its JSON; `origin` is that of the frame that posted it (scheme://host:port),
    // which may be a frame inside the page rather than the page itself.
    using MessageListener = std::function<void(const QString& message, const QUrl& origin)>;
    // ok false: the evaluation failed and `text` says why; else `text` is the result's JSON.
    using EvaluateCallback = std::function<void(bool ok, const QString& text)>;

    // Built with a browser engine that can run on this machine.
    virtual bool isAvailable() const = 0;
    // Opens and shows a top-level window. Returns its id (above 0), or 0 with the reason
    // in `error`. `onClosed` runs once, after the window has closed, however it closed
    // (never from within close()).
    virtual int openWindow(const WindowOptions& options, std::function<void()> onClosed, QString* error) = 0;
    // One listener per window; an empty one removes it.
    virtual void setMessageListener(int windowId, MessageListener listener) = 0;
    // Starts loading the address; the page's own failures show in the window only.
    virtual void navigate(int windowId, const QUrl& url) = 0;
    // The address of the page the window shows now (empty for an unknown window).
    virtual QUrl currentUrl(int windowId) const = 0;
    // Runs a script in the page. `done` is called exactly once, later, also when the
    // window closes first (then with ok false).
    virtual void evaluate(int windowId, const QString& script, EvaluateCallback done) = 0;
    virtual void show(int windowId) = 0;
    // Closes the window without waiting; its onClosed follows.
    virtual void close(int windowId) = 0;
};

// 2. File selection.
class FileSelectorPlugin : public Plugin {
public:
    static constexpr const char kName[] = "file_selector";
    QString name() const override { return kName; }

    struct TypeGroup {
        QString label;
        QStringList extensions;  // without the dot
    };
    virtual QString openFile(const QString& title, const QList<TypeGroup>& groups) = 0;
    virtual QStringList openFiles(const QString& title, const QList<TypeGroup>& groups) = 0;
    virtual QString saveFile(const QString& title, const QString& suggestedName,
                             const QList<TypeGroup>& groups) = 0;
    virtual QString directory(const QString& title) = 0;
};

// 3. Firebase auth: registered, never called by the application.
class FirebaseAuthPlugin : public Plugin {
public:
    static constexpr const char kName[] = "firebase_auth";
    QString name() const override { return kName; }
};

// 4. Firebase core: app initialisation.
class FirebaseCorePlugin : public Plugin {
public:
    static constexpr const char kName[] = "firebase_core";
    QString name() const override { return kName; }

    struct Options {
        QString apiKey, appId, messagingSenderId, projectId, authDomain, storageBucket, measurementId;
    };
    // Returns an empty text on success, else the reason of the failure.
    virtual QString initializeApp(const Options& options) = 0;
    virtual bool isInitialized() const = 0;
};

// 5. Bluetooth LE: registered, never called by the application.
class BluetoothLePlugin : public Plugin {
public:
    static constexpr const char kName[] = "bluetooth_le";
    QString name() const override { return kName; }
};

// 6. Text-to-speech: registered, never called by the application.
class TextToSpeechPlugin : public Plugin {
public:
    static constexpr const char kName[] = "text_to_speech";
    QString name() const override { return kName; }
};

// 7. Printing: PDF documents to the system's printers.
class PrintingPlugin : public Plugin {
public:
    static constexpr const char kName[] = "printing";
    QString name() const override { return kName; }

    struct PrinterInfo {
        QString name;         // the queue name
        QString url;
        QString description;  // what the system shows for the queue; may be empty
        bool isDefault = false;
        bool isAvailable = true;
        QString makeAndModel;  // the queue's driver as the system names it; may be empty
    };
    virtual QList<PrinterInfo> listPrinters() = 0;
    // Sends the PDF straight to the named printer; false when it could not.
    virtual bool directPrintPdf(const QString& printerName, const QByteArray& pdf, const QString& jobName) = 0;
    // Shows the system print dialog for the PDF; false when cancelled or failed.
    virtual bool layoutPdf(const QByteArray& pdf, const QString& jobName, QWidget* parent) = 0;
};

// 8. Sharing: hand a file to the user (save a copy or open it with the default application).
class SharePlugin : public Plugin {
public:
    static constexpr const char kName[] = "share";
    QString name() const override { return kName; }

    enum class Result { Success, Dismissed, Unavailable };
    virtual Result shareFiles(const QStringList& paths, const QString& subject, QWidget* parent) = 0;
    virtual Result shareText(const QString& text, const QString& subject) = 0;
};

// 9. Speech-to-text: registered, never called by the application.
class SpeechToTextPlugin : public Plugin {
public:
    static constexpr const char kName[] = "speech_to_text";
    QString name() const override { return kName; }
};

// 10. URL launching: URLs and files with the default application.
class UrlLauncherPlugin : public Plugin {
public:
    static constexpr const char kName[] = "url_launcher";
    QString name() const override { return kName; }

    virtual bool canLaunch(const QUrl& url) = 0;
    virtual bool launch(const QUrl& url) = 0;
};

}  // namespace vok::engine
