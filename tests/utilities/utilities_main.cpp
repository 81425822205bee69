#include "tests/support/CoreTestMain.h"

int main(int argc, char** argv) {
    return test_support::runCoreTests(argc, argv);
}
