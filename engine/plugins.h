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

// 1. Embedded browser window (used by the SMS verification bridge).
class BrowserWindowPlugin : public Plugin {
public:
    static constexpr const char kName[] = "embedded_browser_window";
    QString name() const override { return kName; }

    struct Options {
        QUrl url;
        QString title;
        QString userDataFolder;
        QStringList injectedScripts;  // run at document start
        int width = 480;
        int height = 720;
    };
    struct Callbacks {
        std::function<void(const QString& message)> onWebMessage;
        std::function<void()> onClosed;
    };
    // Opens a window and returns its id, or -1 when no browser is available.
    virtual int openWindow(const Options& options, Callbacks callbacks) = 0;
    virtual void evaluateScript(int windowId, const QString& script) = 0;
    virtual void closeWindow(int windowId) = 0;
    virtual bool isAvailable() const = 0;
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
