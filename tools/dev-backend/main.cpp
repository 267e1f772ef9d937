// vok_dev_backend [--port N] [--fixtures DIR] [--releases DIR]: the fake backend with the demo
// business; --releases names a folder scripts/package wrote, which its update server publishes.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

// Parses the options, fills one in-memory backend with the demo data, and only then opens the
// port, so no client can connect before loading has succeeded. A load or listen failure is printed
// to stderr and exits with 1; otherwise the Qt event loop runs until it quits and its result is
// the exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                               QStringLiteral("8787"));
    QCommandLineOption fixturesOpt(QStringLiteral("fixtures"), QStringLiteral("Fixture folder."), QStringLiteral("dir"),
                                   QStringLiteral(VOK_DEV_FIXTURES_DIR));
    QCommandLineOption releasesOpt(QStringLiteral("releases"), QStringLiteral("Folder of the published release."),
                                   QStringLiteral("dir"));
    parser.addOptions({portOpt, fixturesOpt, releasesOpt});
    // Ends the process itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);
    // Empty without --releases, since that option, unlike the other two, has no default.
    vok::devbackend::setDemoReleaseFolder(parser.value(releasesOpt));

    // Declared after `app`, so it is destroyed first, while the application object still exists.
    vok::test::FakeBackend backend;
    const QString error = vok::devbackend::loadDemoBusiness(backend, parser.value(fixturesOpt));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "dev-backend: %s\n", qPrintable(error));
        return 1;
    }
    if (!backend.start(static_cast<quint16>(parser.value(portOpt).toUInt()))) {
        std::fprintf(stderr, "dev-backend: cannot listen on port %s\n", qPrintable(parser.value(portOpt)));
        return 1;
    }
    std::printf("dev-backend listening on %s\n", qPrintable(backend.baseUrl()));
    // Piped stdout is usually block-buffered and exec() blocks, so without the flush a script
    // waiting for this line might not see it.
    std::fflush(stdout);
    return app.exec();
}
