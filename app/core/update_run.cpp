/*
 * Keeps the turn of the one update: begin() takes it, finish() gives it back, and both progress
 * and end go out as signals.
 */
#include "core/update_run.h"

UpdateRun& UpdateRun::instance() {
    static UpdateRun run;
    return run;
}

bool UpdateRun::begin() {
    if (running_ || !installed_.isEmpty()) return false;
    running_ = true;
    progress_ = 0;
    return true;
}

void UpdateRun::setProgress(double progress) {
    progress_ = progress;
    emit progressChanged(progress);
}

void UpdateRun::finish(const QString& toast, bool error, const QString& installedProgram) {
    // Cleared before the signal, so a directly connected slot already sees running() false.
    running_ = false;
    if (!installedProgram.isEmpty()) installed_ = installedProgram;
    emit finished(toast, error, installedProgram);
}

void UpdateRun::forget() {
    running_ = false;
    progress_ = 0;
    installed_.clear();
    startUpOffered_ = false;
}

#include "moc_update_run.cpp"
