#pragma once

// The one update of the program: at most one runs at a time, whichever screen or start-up
// step asked for it. The updates screen starts it and every updates screen open meanwhile
// shows its progress; the download and install go on when the screen that started them
// closes, and tell their end here.

#include <QObject>
#include <QString>

class UpdateRun : public QObject {
    Q_OBJECT
public:
    static UpdateRun& instance();

    bool running() const { return running_; }
    double progress() const { return progress_; }  // 0…1
    // The program of an update installed by this process, to start on restart; empty: none.
    const QString& installedProgram() const { return installed_; }

    // Takes the turn: false while another update runs or one was installed already.
    bool begin();
    void setProgress(double progress);
    // A step to tell whoever watches (a toast while a screen is open).
    void say(const QString& toast) { emit told(toast); }
    // The end of the run, told to every screen: the toast to show and, after an install,
    // the program that starts the new release.
    void finish(const QString& toast, bool error, const QString& installedProgram = {});

    // The home's start-up offers the updates screen once per run of the program.
    bool startUpOffered() const { return startUpOffered_; }
    void markStartUpOffered() { startUpOffered_ = true; }

    // As a new run of the program would find it (tests).
    void forget();

signals:
    void progressChanged(double progress);
    void told(const QString& toast);
    void finished(const QString& toast, bool error, const QString& installedProgram);

private:
    bool running_ = false;
    double progress_ = 0;
    QString installed_;
    bool startUpOffered_ = false;
};
