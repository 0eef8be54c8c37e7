// The progress sheet an editor shows while it loads or exports: one line of
// status text over a progress bar, and a Cancel button that, like Escape and
// the stop key, asks the work to stop before its next item. At most one is
// open at a time.
//
// Threads: only the main thread creates, shows, changes or closes it. A
// worker gets guarded pointers to it and its two controls (handles()) before
// it starts, and changes them only through ThreadSafeUIAccess; posts that
// arrive after the sheet has closed are dropped.
#pragma once

#include "app/shell/ThreadSafeUIAccess.h"

#include <QDialog>
#include <atomic>
#include <memory>

class QLabel;
class QPushButton;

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
        // Set once Cancel or Escape asked the work to stop; any thread reads it.
        std::shared_ptr<const std::atomic<bool>> stop;

        bool stopRequested() const { return stop && stop->load(); }
    };

    // The open status window, or a new one when none is open ("Processing...",
    // an empty bar of maximum 100). Main thread only: elsewhere it creates
    // nothing and returns nullptr.
    static statuswindow* instance();

    // The label and the bar, found by their names.
    QLabel* statusText() const;
    imvaro::ProgressBar* ProgressBar1() const;
    QPushButton* CancelButton() const;

    // The guarded controls, with the sheet's stop: what Cancel sets unless
    // an export has taken it (below).
    Handles handles();
    // The same with a stop of the caller's own, which from now on is the
    // only one Cancel and Escape set, the button enabled again: an export
    // shown over a loader pass stops alone, and every picture still loads.
    Handles handlesWithOwnStop();

    // Shows the window as a sheet of the parent: modal to that window only.
    void ShowWithin(QWidget* parent);

    // Cancel and Escape: the work that shows the sheet stops before its next
    // item, as it does for the stop key, and closes the sheet itself.
    void CancelButton_Action();
    bool stopRequested() const { return stopAsked()->load(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape stops the work rather than dismissing the sheet: the work
    // closes it once its current item is done.
    void reject() override { CancelButton_Action(); }

private:
    statuswindow();
    void Layout();
    void CreateControls();
    void CreateControls0();

    // The stop Cancel sets: the one handlesWithOwnStop gave last, else the sheet's.
    const std::shared_ptr<std::atomic<bool>>& stopAsked() const {
        return mOwnStop ? mOwnStop : mStop;
    }

    bool mClosed = false;
    std::shared_ptr<std::atomic<bool>> mStop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> mOwnStop;
};
