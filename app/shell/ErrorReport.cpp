// Catching and showing escaped errors. Nothing here may throw: it runs inside
// catch blocks and at the edge of the event loop.
#include "app/shell/ErrorReport.h"

#include "app/shell/MainThread.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <mutex>

namespace imvaro::ErrorReport {

namespace {

// Every report is also logged, so it is kept where no one saw the box.
Q_LOGGING_CATEGORY(lcApp, "imvaro.app", QtWarningMsg)

std::mutex gReporterLock;
std::function<void(const QString&)> gReporter; // guarded by gReporterLock

QPointer<QMessageBox>& openBox() {
    static QPointer<QMessageBox> box; // main thread only
    return box;
}

void showOnMainThread(const QString& message) {
    std::function<void(const QString&)> reporter;
    {
        std::lock_guard guard(gReporterLock);
        reporter = gReporter;
    }
    if (reporter) {
        reporter(message);
        return;
    }
    QPointer<QMessageBox>& box = openBox();
    if (box) {
        box->setText(box->text() + QStringLiteral("\n\n") + message);
        return;
    }
    box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("Imvaro"), message, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace

void report(const QString& message) {
    try {
        qCCritical(lcApp).noquote() << message;
    } catch (...) {
    }
    // Deferred even on the main thread: the report may come from inside a
    // paint or layout handler, where a new window must not be shown.
    MainThread::post([message] {
        try {
            showOnMainThread(message);
        } catch (...) {
            // Logged above; a report that cannot be shown ends here.
        }
    });
}

void reportCurrentException(const char* where) {
    QString what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
        what = QStringLiteral("an unknown exception");
    }
    report(QStringLiteral("An error was not handled in %1 and the command was stopped:\n%2")
               .arg(QString::fromUtf8(where), what));
}

bool guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        reportCurrentException(where);
        return false;
    }
}

void set_reporter(std::function<void(const QString&)> reporter) {
    std::lock_guard guard(gReporterLock);
    gReporter = std::move(reporter);
}

} // namespace imvaro::ErrorReport
