// The progress sheet an editor shows while it loads or exports: one line of
// status text over a progress bar. At most one is open at a time.
//
// Threads: only the main thread creates, shows, changes or closes it. A
// worker gets guarded pointers to it and its two controls (handles()) before
// it starts, and changes them only through ThreadSafeUIAccess; posts that
// arrive after the sheet has closed are dropped.
#pragma once

#include "app/shell/ThreadSafeUIAccess.h"

#include <QDialog>

class QLabel;

namespace imvaro {
class ProgressBar;
}

class statuswindow : public QDialog {
    Q_OBJECT
public:
    // What a worker is handed: the sheet and its two controls, guarded.
    struct Handles {
        ThreadSafeUIAccess::ControlRef window;
        ThreadSafeUIAccess::ControlRef statusText;
        ThreadSafeUIAccess::ControlRef ProgressBar1;
    };

    // The open status window, or a new one when none is open ("Processing...",
    // an empty bar of maximum 100). Main thread only: elsewhere it creates
    // nothing and returns nullptr.
    static statuswindow* instance();

    // The label and the bar, found by their names.
    QLabel* statusText() const;
    imvaro::ProgressBar* ProgressBar1() const;

    Handles handles();

    // Shows the window as a sheet of the parent: modal to that window only.
    void ShowWithin(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape does not dismiss a progress sheet; only the close box or the
    // work that opened it closes it.
    void reject() override {}

private:
    statuswindow();
    void Layout();
    void CreateControls();
    void CreateControls0();

    bool mClosed = false;
};
