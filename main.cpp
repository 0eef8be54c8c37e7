// The imvaro executable: start-up lives in app/start; this only hands over.
#include "app/start/Start.h"

int main(int argc, char** argv) {
    return imvaro::runApplication(argc, argv);
}
