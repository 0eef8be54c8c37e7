// The imvaro executable: start-up lives in app/shell; this only hands over.
#include "app/shell/startup.h"

int main(int argc, char** argv) {
    return imvaro::runApplication(argc, argv);
}
