// STAND-IN for the batch processing window, holding only what the
// application shell calls: construction (which opens the window) and Show.
// The batch window replaces this file whole, under the same names.
//
// Threads: main thread only.
#pragma once

#include <QMainWindow>

class batchProc : public QMainWindow {
    Q_OBJECT
public:
    // Creates and opens the window. Deleted when closed.
    batchProc();

    // Makes the window visible and brings it to the front.
    void Show();
};
